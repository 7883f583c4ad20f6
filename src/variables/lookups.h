#pragma once

#include <string_view>

#include "ui/user_interface.h"
#include "variables/variable_table.h"

// Finding a variable by its names or by a control that shows it. Searches by
// control return 0 for none, searches by name -1.
namespace zarn {

// How a control is bound to the variable it shows.
enum BindingKind : int {
    binding_none = 0,
    binding_value = 1,  // a value control or the main control
    binding_ring = 2,
    binding_buttons = 3,
    binding_scaled = 4,
    binding_alternative = 5,
};

int get_variable_index_from_name(const VariableTable& vars, std::string_view name);
// Tells the user when nothing has that short name.
int get_variable_index_short_name(const VariableTable& vars, UserInterface& ui, std::string_view short_name);
int get_variable_index(const VariableTable& vars, ControlRef control);
int get_variable_index_ctrl(const VariableTable& vars, ControlRef control);
int get_variable_index_ring(const VariableTable& vars, ControlRef control);
int get_variable_index_altring(const VariableTable& vars, ControlRef control);
int get_variable_index_radio(const VariableTable& vars, ControlRef control);
// 0 for a zero-control of the variable, 1 for a one-control.
int get_variable_value_radio(const VariableTable& vars, ControlRef control, int number);
int get_variable_index_scaled(const VariableTable& vars, ControlRef control);
int find_variable_index(const VariableTable& vars, ControlRef control, int& kind);

}  // namespace zarn
