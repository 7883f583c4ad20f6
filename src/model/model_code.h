#pragma once

#include <string>
#include <string_view>

// The pump model code: what each position selects, and the control mode it gives the controller.
// Pure: nothing here reads or writes the controller; the model panel shows what the check finds.
namespace zarn {

class VariableTable;

// The panel's selector of the command input: its first or its third entry.
enum class CommandPanelEntry { none, first, third };

// What the check of one model code found. The texts are those of the model panel: text 1 holds the
// size, flow and rotation, text 2 the controls.
struct ModelCodeCheck {
    bool valid = false;
    std::string size_text;
    std::string control_text;
    std::string stripped;        // the code with every "-" removed
    int pump_size = 0;           // cc; 0 when the size is not a listed one
    int over_center = 0;         // variable 27, from the flow letter
    int ccw = 0;                 // variable 29, from the hand of rotation
    int configuration_flag = 1;  // variable 28
    int option_flag = 0;         // variable 33; the dependent option fields are enabled only when 1
    int can_control = 0;         // the flow command comes over the CAN bus
    CommandPanelEntry command_entry = CommandPanelEntry::none;
    int control_mode = 0;         // variable 20; 0 when control 2 is missing or not valid
    char control[3] = {0, 0, 0};  // the three control letters, 0 where the code ends before them
};

// Checks a model code (upper-case it first, as the entry field does) position by position.
ModelCodeCheck pump_model_code_valid(std::string_view code);

// The pump sizes a model code may name, in cc.
bool listed_pump_size(int cc);

// The operating modes a pump may run in; 11 (the cam calibration) is never one of them.
bool valid_control_mode(int mode);
// `mode`, or 1 (displacement) when it is not a valid operating mode.
int valid_control_mode_from_model_code(int mode);
// The name of a control mode, "NOT SET" for any mode without one.
const char* control_mode_name(int mode);

// The control mode the controller's stored model code (variable 7) selects; 0 when none.
int control_mode_from_model_number(const VariableTable& variables);
// The name of `mode`, or of the current control mode (variable 20) when `mode` is 0.
std::string get_control_mode_desc_text(const VariableTable& variables, int mode);

// Whether a stored model code is complete in its long form: at least 27 characters, a listed size,
// "P" or "X" flow, "R" or "L" rotation and one of the production control pairs at 17 and 18.
bool pump_model_code_set(std::string_view code);

}  // namespace zarn
