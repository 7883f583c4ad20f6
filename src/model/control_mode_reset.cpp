/*
 * Brings the controller's control mode into line with the one its stored model code selects.
 * rstcmd20_click is the button path: it shows both modes and asks twice before resetting.
 * check_control_mode_11 is the start-up path and asks nothing. Both end in reset_control_mode,
 * which does four things in order: writes the mode and, with `full`, the pump configuration from
 * the code; reads every setting back; stores them; and refreshes the cam counts. Its writes are
 * grouped under one "Control mode reset" operation.
 */
#include "model/control_mode_reset.h"

#include "calibration/cam_position.h"
#include "link/transactions.h"
#include "model/model_code.h"
#include "runtime/text_format.h"
#include "ui/messages.h"
#include "ui/user_interface.h"
#include "variables/access.h"
#include "variables/variable_display.h"
#include "variables/variable_numbers.h"
#include "variables/variable_table.h"

namespace zarn {

namespace {

constexpr int kModelCode = 7;
constexpr int kConfigurationFlag = 28;
constexpr int kHandOfRotation = 29;
constexpr int kFeedbackStart = 57;
constexpr int kCamCalibrationMode = 11;
constexpr const char* kConfiguring = "Configuring controller...";

// A missing record reads as 0, which control_mode_name shows as "NOT SET".
int value_of(const VariableTable& vars, int number) {
    const Variable* v = vars.find(number);
    return v ? v->value : 0;
}

}  // namespace

int ControlModeReset::rstcmd20_click() {
    const int pump = value_of(s_.vars, kControlMode);
    const int from_code = control_mode_from_model_number(s_.vars);
    std::string text = strformat("Control Mode Settings:\nPump=%d, %s\n\nModel Code=%d, %s\n\n", pump,
                                 control_mode_name(pump), from_code, control_mode_name(from_code));
    // A code whose control 2 letter is missing or not valid gives 0 here, so nothing is written.
    if (!valid_control_mode(from_code)) {
        s_.ui.confirm("RESET CONTROL MODE - NO CHANGE",
                      text + "The model code selects no control mode. No change is made\n", 1);
        return 0;
    }
    if (from_code == pump) {
        s_.ui.confirm("RESET CONTROL MODE - NO CHANGE", text + "Setting is correct. No change is required\n",
                      1);
        return 0;
    }
    text += "Press OK to reset Control Mode to Model Code setting.\n";
    // Only a return of 1 goes on. The second dialog repeats the whole text with a warning
    // appended, so two separate OKs are needed.
    if (s_.ui.confirm("RESET CONTROL MODE", text, 2) != 1) return 0;
    text += "\nChanging the Control Mode may affect pump operation.\n\nPress OK to change the setting.\n";
    if (s_.ui.confirm("RESET CONTROL MODE - CONFIRM CHANGE", text, 2) != 1) return 0;
    reset_control_mode(from_code, true);
    return 1;
}

void ControlModeReset::reset_control_mode(int mode, bool full) {
    const WriteOperation operation(s_.tx, "Control mode reset");
    s_.msg.show_progress_popup(kConfiguring, 1);
    // The mode is written before the configuration and, when the code is valid, written once more
    // after it.
    s_.tx.set_variable_int(kControlMode, mode);
    if (full) {
        const Variable* code = s_.vars.find(kModelCode);
        const ModelCodeCheck model = pump_model_code_valid(code ? code->text : std::string());
        if (model.valid) {
            s_.tx.set_variable_int(kPumpSize, model.pump_size);
            s_.msg.update_progress_popup(kConfiguring, 25);
            s_.tx.set_variable_int(kOverCenter, model.over_center);
            s_.tx.set_variable_int(kConfigurationFlag, model.configuration_flag);
            s_.tx.set_variable_int(kHandOfRotation, model.ccw);
            s_.msg.update_progress_popup(kConfiguring, 50);
            // Example: an over-center pump (flow letter X) gets 2050, a P pump gets 200.
            s_.tx.set_variable_int(kFeedbackStart, model.over_center ? 2050 : 200);
            s_.tx.set_variable_int(kControlMode, mode);
            s_.msg.update_progress_popup(kConfiguring, 75);
        } else {
            // Only the mode write above has gone out by this point.
            s_.msg.show_timed_message("Model code not valid:\npump configuration not changed", 2);
        }
    }
    s_.display.set_variable_scaled_controls_altvar(kDisplacementCommand);
    // The full read follows the writes, so the store below saves settings the record has just read
    // back.
    s_.tx.read_pump_variables(1);
    s_.display.update_variable_controls(kDisplacementCommand);
    s_.msg.final_progress_popup(std::string(kConfiguring) + "Complete", 2);
    s_.tx.save_to_novram();
    s_.cam_position.read_53_54_update(false);
    s_.access.limit_access();
}

void ControlModeReset::check_control_mode_11() {
    if (value_of(s_.vars, kControlMode) != kCamCalibrationMode) return;
    // Mode 11 is never a valid operating mode. A code selecting no valid mode, or none at all (0),
    // falls back to 1, displacement.
    reset_control_mode(valid_control_mode_from_model_code(control_mode_from_model_number(s_.vars)), true);
}

}  // namespace zarn
