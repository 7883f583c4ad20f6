#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::sim {

// The bits of the controller's status word as canstatus.csv names them: bit n is the n-th code
// line. The controller and the program read the same file, so a fault is switched by its name.
class StatusBits {
public:
    static constexpr int kWordBits = 16;

    struct Bit {
        std::string name;
        bool inverted = false;
    };

    // An unreadable file gives no bits; a malformed line still takes its bit, nameless.
    static StatusBits load(const std::filesystem::path& path);

    // The bit of that name, ignoring case; -1 when the status word has none.
    int bit_of(std::string_view name) const;
    // The bits that stand at 1 while their condition is absent.
    std::uint16_t inverted_mask() const;
    const std::vector<Bit>& bits() const { return bits_; }

private:
    std::vector<Bit> bits_;
};

}  // namespace zarn::sim
