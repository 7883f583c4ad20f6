/*
 * Keeps each variable in a map keyed by number, so unknown numbers read as 0 or empty and for_each
 * visits numbers in ascending order. An entry's kind is fixed when it is created; the setters
 * refuse the other kind rather than convert it.
 */
#include "sim/variable_store.h"

#include <utility>

namespace zarn::sim {

// Defining a number again replaces its entry, resetting value, text and length.
void VariableStore::define_number(int number) { entries_[number] = Entry{}; }

void VariableStore::define_text(int number, int longest) {
    // A negative length is kept as 0, the value for not known.
    entries_[number] = Entry{.is_text = true, .value = 0, .text = {}, .longest = longest > 0 ? longest : 0};
}

bool VariableStore::is_text(int number) const {
    auto it = entries_.find(number);
    return it != entries_.end() && it->second.is_text;
}

int VariableStore::value(int number) const {
    auto it = entries_.find(number);
    return it == entries_.end() ? 0 : it->second.value;
}

std::string VariableStore::text(int number) const {
    auto it = entries_.find(number);
    return it == entries_.end() ? std::string() : it->second.text;
}

int VariableStore::longest_text(int number) const {
    auto it = entries_.find(number);
    return it == entries_.end() ? 0 : it->second.longest;
}

void VariableStore::set_value(int number, int value) {
    auto [it, added] = entries_.try_emplace(number);
    // try_emplace creates a numeric entry for an unknown number; beyond the existing comment's
    // case, 70000 is kept as 4464.
    if (it->second.is_text) return;
    // A negative default such as -1 is what the register holds as 65535.
    it->second.value = value & 0xFFFF;
}

void VariableStore::set_text(int number, std::string text) {
    auto [it, added] =
        entries_.try_emplace(number, Entry{.is_text = true, .value = 0, .text = {}, .longest = 0});
    if (!it->second.is_text) return;
    it->second.text = std::move(text);
}

void VariableStore::for_each(
    const std::function<void(int number, bool is_text, int value, const std::string& text)>& visit) const {
    for (const auto& [number, entry] : entries_) visit(number, entry.is_text, entry.value, entry.text);
}

}  // namespace zarn::sim
