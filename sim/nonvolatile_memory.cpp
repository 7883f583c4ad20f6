#include "sim/nonvolatile_memory.h"

#include <system_error>

#include "sim/variable_files.h"

namespace zarn::sim {

void NonvolatileMemory::store(const VariableStore& variables) {
    if (file_.empty())
        kept_ = variables;
    else
        save_nonvolatile(file_, variables);
}

bool NonvolatileMemory::recall(VariableStore& variables) const {
    if (!file_.empty()) return load_nonvolatile(file_, variables);
    if (!kept_) return false;
    kept_->for_each([&](int number, bool is_text, int value, const std::string& text) {
        // A variable whose kind changed since the store keeps its new kind, as the file does.
        if (variables.exists(number) && variables.is_text(number) != is_text) return;
        if (is_text)
            variables.set_text(number, text);
        else
            variables.set_value(number, value);
    });
    return true;
}

void NonvolatileMemory::erase() {
    kept_.reset();
    // A file that cannot be removed reads as kept settings at the next power-up; there is
    // nobody here to tell, and a test sees it as settings that survived.
    std::error_code ignored;
    if (!file_.empty()) std::filesystem::remove(file_, ignored);
}

}  // namespace zarn::sim
