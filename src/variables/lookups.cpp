/*
 * Finds the variable number behind a name or a UI control, over the slots apply_control_bindings
 * filled. A control search starts at variable 1 and returns the first match, with 0 for no match
 * or an unbound control. A name search starts at 0 and returns -1 when nothing matches.
 * find_variable_index tries each control kind in a fixed order and reports which kind matched.
 */
#include "variables/lookups.h"

#include <algorithm>

namespace zarn {

namespace {

bool in(const ControlSlots& slots, ControlRef c) {
    return std::find(slots.begin(), slots.end(), c) != slots.end();
}

template <class Pred>
int first_variable(const VariableTable& vars, Pred&& matches) {
    // Starting at 1 keeps 0 free to mean not found, so variable 0 is never found by a control.
    for (int n = 1; n < kVariableCount; ++n)
        if (matches(*vars.find(n))) return n;
    return 0;
}

}  // namespace

int get_variable_index_from_name(const VariableTable& vars, std::string_view name) {
    for (int n = 0; n < kVariableCount; ++n)
        if (vars.find(n)->defined() && vars.find(n)->name == name) return n;
    return -1;
}

int get_variable_index_short_name(const VariableTable& vars, UserInterface& ui, std::string_view short_name) {
    for (int n = 0; n < kVariableCount; ++n)
        if (vars.find(n)->defined() && vars.find(n)->short_name == short_name) return n;
    // A missed short name shows a message box; a missed full name returns silently.
    ui.message_box("Index not found for", std::string(short_name));
    return -1;
}

int get_variable_index(const VariableTable& vars, ControlRef c) {
    if (!c.bound()) return 0;
    return first_variable(vars, [&](const Variable& v) { return in(v.value_controls, c); });
}

int get_variable_index_ctrl(const VariableTable& vars, ControlRef c) {
    if (!c.bound()) return 0;
    return first_variable(vars, [&](const Variable& v) { return v.main_control == c; });
}

int get_variable_index_ring(const VariableTable& vars, ControlRef c) {
    if (!c.bound()) return 0;
    return first_variable(vars, [&](const Variable& v) { return in(v.ring_controls, c); });
}

int get_variable_index_altring(const VariableTable& vars, ControlRef c) {
    if (!c.bound()) return 0;
    return first_variable(vars, [&](const Variable& v) { return v.alt_control == c; });
}

int get_variable_index_radio(const VariableTable& vars, ControlRef c) {
    if (!c.bound()) return 0;
    return first_variable(vars, [&](const Variable& v) {
        return std::any_of(v.button_pairs.begin(), v.button_pairs.end(), [&](const ButtonPair& b) {
            // Either button of a pair on the same panel matches.
            return b.panel == c.panel && (b.zero_control == c.control || b.one_control == c.control);
        });
    });
}

// Returns 1 only when c is the one-button of one of the variable's pairs; a zero-button, another
// control or an unknown number gives 0.
int get_variable_value_radio(const VariableTable& vars, ControlRef c, int number) {
    const Variable* v = vars.find(number);
    if (!v) return 0;
    for (const ButtonPair& b : v->button_pairs)
        if (b.panel == c.panel && b.one_control == c.control) return 1;
    return 0;
}

int get_variable_index_scaled(const VariableTable& vars, ControlRef c) {
    if (!c.bound()) return 0;
    return first_variable(vars, [&](const Variable& v) { return in(v.scaled_controls, c); });
}

int find_variable_index(const VariableTable& vars, ControlRef c, int& kind) {
    struct Search {
        int (*find)(const VariableTable&, ControlRef);
        int kind;
    };
    // Order decides ties: a control bound both as value and as ring is reported as value, and a
    // main control also reports binding_value.
    static constexpr Search searches[] = {
        {get_variable_index, binding_value},         {get_variable_index_ctrl, binding_value},
        {get_variable_index_ring, binding_ring},     {get_variable_index_altring, binding_alternative},
        {get_variable_index_radio, binding_buttons}, {get_variable_index_scaled, binding_scaled},
    };
    for (const Search& s : searches) {
        if (int n = s.find(vars, c)) {
            kind = s.kind;
            return n;
        }
    }
    // The kind is set even when nothing is found.
    kind = binding_none;
    return 0;
}

}  // namespace zarn
