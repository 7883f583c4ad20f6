#pragma once

#include <filesystem>
#include <optional>
#include <utility>

#include "sim/variable_store.h"

namespace zarn::sim {

// The controller's non-volatile memory: what a store on variable 70 keeps and a power-up
// brings back. With a file it outlives the program; without one it outlives only restarts of
// the simulated controller.
class NonvolatileMemory {
public:
    // An empty path keeps the memory in this object.
    explicit NonvolatileMemory(std::filesystem::path file) : file_(std::move(file)) {}

    void store(const VariableStore& variables);
    // Puts back every kept variable whose kind still matches; false when nothing was ever kept.
    bool recall(VariableStore& variables) const;
    // Forgets everything kept, as the loader's flash erase does to the stored settings.
    void erase();

private:
    std::filesystem::path file_;
    std::optional<VariableStore> kept_;
};

}  // namespace zarn::sim
