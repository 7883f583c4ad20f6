#pragma once

#include <vector>

#include "ui/user_interface.h"
#include "variables/variable_table.h"

namespace zarn {

// Where a variable is shown: one entry of the table that the desktop
// program's panels declare as they are built.
struct ControlBinding {
    enum Slot { value, raw, readback, main, ring, alternative, buttons, scaled, unit_label };
    int number = 0;
    Slot slot = value;
    ControlRef control;
    // A ring's position among the variable's rings (1 on): the rings'
    // items depend on it. 0 takes the first free position.
    int ring_position = 0;
    int alt_on_value = 0;  // what the alternative control writes when switched on
    int one_control = 0;   // a button pair: `control` is the zero-button, this the one-button
};

// The settings whose writes are read back (the write with read-back): after a write of
// one of them the controller's value is read again and shown in its read-back control on the
// engineer panel. The commands and limits a controller may hold otherwise than they were sent.
const std::vector<int>& readback_variables();

// Puts every binding into its variable's record, in the first free slot of
// its kind. Bindings of undefined variables or beyond the slots are dropped.
void apply_control_bindings(VariableTable& vars, const std::vector<ControlBinding>& bindings);

// The items of the enumerated variables' rings, by variable and ring position.
std::vector<std::pair<int, std::string>> ring_items(int number, int ring_position);
// Fills each bound ring with its items, and labels each main control "%d-%s".
void fill_bound_rings_and_labels(const VariableTable& vars, UserInterface& ui);

}  // namespace zarn
