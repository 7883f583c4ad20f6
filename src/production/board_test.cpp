/*
 * Steps through the production board test: step 0 is the selection and 1 up to kMaxStep the test
 * steps, each with a title and a set of buttons. press carries out a button only when enabled
 * allows it on the current step, doing its confirmed writes or opening a calibration dialog. next,
 * back and end_of_test move between steps. show_step reads the controller model on every move,
 * which switches labels and variable ranges between the ZARN controller and the other kind. end
 * clears the test mode flags and limits access.
 */
#include "production/board_test.h"

#include <algorithm>

#include "link/connection.h"
#include "link/serial_link.h"
#include "link/transactions.h"
#include "production/final_settings_file.h"
#include "runtime/clock.h"
#include "runtime/program_flags.h"
#include "runtime/text_format.h"
#include "settings/pump_settings.h"
#include "ui/messages.h"
#include "ui/user_interface.h"
#include "variables/access.h"
#include "variables/variable_display.h"
#include "variables/variable_numbers.h"
#include "variables/variable_table.h"

namespace zarn {

namespace {

// The value written to variables 130 to 135.
constexpr int kPotValue = 128;

// numerator_volts times factor over a minus b; none when a equals b, which would divide by zero.
std::optional<double> ratio_gain(double numerator_volts, double factor, double a, double b) {
    if (a == b) return std::nullopt;
    return numerator_volts * factor / (a - b);
}

}  // namespace

// For example, with 4.5 V and 0.5 V, ZARN gives 4.5*2.7/(4.5-0.5) = 3.0375. The other kind, with
// v1 0.5 and v2 4.5, gives 4.5*1.35/(4.5-0.5) = 1.51875.
std::optional<double> system_pressure_gain(double v1, double v2, bool zarn) {
    return zarn ? ratio_gain(v1, 2.7, v1, v2) : ratio_gain(v2, 1.35, v2, v1);
}
// Load gain follows the non-ZARN pressure formula and displacement gain the ZARN one.
std::optional<double> load_gain(double v1, double v2) { return ratio_gain(v2, 1.35, v2, v1); }
std::optional<double> displacement_gain(double v1, double v2) { return ratio_gain(v1, 2.7, v1, v2); }

const char* BoardTest::step_title(int step) {
    static const char* const titles[] = {"BOARD TEST",
                                         "RS232 CONNECTION",
                                         "DISPLACEMENT COMMAND CALIBRATION",
                                         "PRESSURE COMMAND CALIBRATION",
                                         "PRESSURE TRANSDUCER CALIBRATION",
                                         "DISPLACEMENT TRANSDUCER CALIBRATION",
                                         "VALVE COIL DRIVER CKT. CALIBRATION",
                                         "TEMPERATURE AND SPEED TRANSDUCER VERIFICATION"};
    // Step 0 has the selection's title; steps outside 0 to kMaxStep have none.
    return step >= 0 && step <= kMaxStep ? titles[step] : "";
}

const std::vector<BoardTest::Button>& BoardTest::step_buttons(int step) {
    using B = Button;
    static const std::vector<Button> none;
    static const std::vector<std::vector<Button>> steps = {
        {},
        {B::connect, B::set_zarn_control},
        {B::mode_1, B::calibrate_displacement_command},
        {B::mode_2, B::calibrate_pressure_command, B::calibrate_load_sense_command,
         B::calibrate_torque_command},
        {B::mode_31, B::set_130_133},
        {B::mode_1, B::set_134_135, B::calibrate_cam_position},
        {B::set_43_45_zero, B::reset_43_45},
        {},
    };
    // The selection step and any step out of range offer no buttons.
    return step >= 1 && step <= kMaxStep ? steps[step] : none;
}

void BoardTest::start() {
    s_.flags.pcbtest_mode = 1;
    step_ = 0;
}

void BoardTest::end() {
    s_.flags.pcbtest_mode = 0;
    s_.flags.production_test_mode = 0;
    step_ = 0;
    s_.access.limit_access();
}

bool BoardTest::active() const { return s_.flags.pcbtest_mode != 0; }

bool BoardTest::go_to_user_mode() {
    if (!s_.ui.yes_no("USER MODE", "Exit Test, Go to User Mode?")) return false;
    end();
    return true;
}

std::vector<std::string> BoardTest::voltage_labels() const {
    if (zarn_) return {"voltage at 4.5V", "voltage at 0.5V", "voltage at 4.5V", "voltage at 0.5V"};
    return {"voltage @0 PSI", "voltage @2900 PSI", "voltage at +18 deg.", "voltage at -18 deg."};
}

bool BoardTest::enabled(Button b) const {
    const std::vector<Button>& shown = step_buttons(step_);
    if (std::find(shown.begin(), shown.end(), b) == shown.end()) return false;
    // On step 1, connect is enabled only while no port is open, and set_zarn_control only once one
    // is.
    if (step_ == 1) return (b == Button::connect) == (s_.link.comport == 0);
    return true;
}

// Next is not offered on the selection step, and on step 1 only after connecting.
bool BoardTest::next_enabled() const { return step_ >= 1 && (step_ != 1 || s_.link.comport != 0); }

void BoardTest::show_step(int step) {
    // The model is read after check_ZARN_pump; a missing model variable counts as not ZARN.
    s_.connection.check_ZARN_pump(false);
    const Variable* model = s_.vars.find(kControllerModel);
    zarn_ = model && model->value == 1;
    step_ = step;
}

void BoardTest::open_step(int step) {
    // Only test steps can be opened directly; the selection step is reached through back or
    // return.
    if (step < 1 || step > kMaxStep) return;
    show_step(step);
}

void BoardTest::next() {
    if (!next_enabled()) return;
    if (step_ < kMaxStep) {
        show_step(step_ + 1);
        return;
    }
    end_of_test();
}

void BoardTest::back() {
    // Back from step 1 goes to the selection without reading the model again.
    if (step_ <= 1) {
        step_ = 0;
        return;
    }
    show_step(step_ - 1);
}

void BoardTest::return_to_selection() {
    // Result 1 is the OK button here, which stays on the current step; anything else goes to the
    // selection.
    if (s_.ui.confirm("RETURN BUTTON PRESSED", "\nTEST MAY NOT BE COMPLETE\n\nPress OK to continue test",
                      2) == 1)
        return;
    step_ = 0;
}

void BoardTest::exit_button(bool right_click) {
    // A left click ends the program. A right click can leave test mode, and only at access level
    // 5.
    if (!right_click) {
        s_.flags.end_program(0);
        return;
    }
    if (s_.access.access_level != 5) return;
    if (s_.ui.yes_no("EXIT MODE", "Exit Production TP mode, go to User Mode?")) end();
}

void BoardTest::end_of_test() {
    // Cancelling goes back to the last step, reading the model again.
    if (s_.ui.confirm("END OF PCB TEST",
                      "\n\nClick OK to end PCB test\n\nCLick CANCEL to return to last step", 2) != 1) {
        show_step(kMaxStep);
        return;
    }
    // The pressure command source is reset and stored in the controller before the file question,
    // so the settings stay stored even if no file is saved.
    s_.tx.set_variable_int(kPressureCommandSource, 0);
    s_.tx.save_to_novram();
    // Declining the file ends the test all the same.
    if (s_.ui.confirm("PCB TEST COMPLETE", "\n\nPress OK to save settings to file", 2) == 1) {
        s_.msg.show_timed_message("PCB TEST Final step - Save settings to a file", 3);
        if (!save_final_settings_file(s_.settings, s_.ui)) {
            // The board is not finished without its file: the last step stays for another try.
            s_.ui.message_box("PCB TEST NOT COMPLETED",
                              "The settings are stored in the controller but no settings file was written.");
            show_step(kMaxStep);
            return;
        }
    }
    // Step 0 returns to the selection; the test mode flags stay set until end.
    step_ = 0;
}

// One write, with no confirmation and no message.
void BoardTest::write_quietly(int number, int value) { s_.tx.set_variable_int(number, value); }

bool BoardTest::press(Button b) {
    // enabled covers both whether the button belongs to the current step and step 1's connection
    // rule.
    if (!enabled(b)) return false;
    switch (b) {
        case Button::connect:
            connect();
            break;
        case Button::set_zarn_control:
            set_zarn_control();
            break;
        case Button::mode_1:
        case Button::mode_2:
        case Button::mode_31: {
            const int mode = b == Button::mode_1 ? 1 : b == Button::mode_2 ? 2 : 31;
            write_quietly(kControlMode, mode);
            break;
        }
        case Button::set_130_133: {
            // The progress is (n - 129) * 100 / (last - 129). With last 133 it runs 25, 50, 75,
            // 100; with last 131 it runs 50, 100.
            const int last = zarn_ ? 131 : 133;
            const std::string question = zarn_
                                             ? "Press OK to set variable 130 and 131 to 128"
                                             : "Press OK to set variables 130,131,132,133 to a value of 128";
            if (s_.ui.confirm(zarn_ ? "SET VARS 130-131" : "SET VARS 130-133 to 128", question, 2) != 1)
                break;
            s_.msg.show_progress_popup("Setting variable 130...", 1);
            for (int n = 130; n <= last; ++n) {
                s_.msg.update_progress_popup(strformat("Setting variable %d...", n),
                                             (n - 129) * 100 / (last - 129));
                write_quietly(n, kPotValue);
            }
            s_.msg.hide_progress_popup();
            break;
        }
        case Button::set_134_135:
            // Both controller kinds get 128, and the question says so.
            if (s_.ui.confirm("SET VARS 134,135 to 128",
                              "Press OK to set variables 134,135 to a value of 128", 2) != 1)
                break;
            s_.msg.show_progress_popup("Setting variable 134...", 1);
            write_quietly(134, kPotValue);
            s_.msg.update_progress_popup("Setting variable 135...", 50);
            write_quietly(135, kPotValue);
            s_.msg.hide_progress_popup();
            break;
        case Button::set_43_45_zero:
            if (s_.ui.confirm("SET VARS 43-45 to 0", "Press OK to set variables 43,44,45 to a value of 0",
                              2) != 1)
                break;
            // The same confirmation also covers variables 400 to 403, where 401 and 403 get 4096,
            // and 280 and 281.
            for (auto [n, v] : {std::pair{43, 0},
                                {44, 0},
                                {45, 0},
                                {400, 0},
                                {401, 4096},
                                {402, 0},
                                {403, 4096},
                                {280, 0},
                                {281, 0}})
                write_quietly(n, v);
            break;
        case Button::reset_43_45:
            if (s_.ui.confirm("RESET VARS 43,44,45", "Press OK to reset variables 43,44,45 to default values",
                              2) != 1)
                break;
            write_quietly(43, 25000);
            write_quietly(44, 500);
            write_quietly(45, 8);
            break;
        case Button::calibrate_displacement_command:
            // The dialog runs on its own; press returns as soon as it is open.
            s_.dialog.open(AnalogCalibration::kDisplacementCommand);
            break;
        case Button::calibrate_pressure_command:
            s_.dialog.open(AnalogCalibration::kPressureCommand);
            break;
        case Button::calibrate_load_sense_command:
            s_.dialog.open(AnalogCalibration::kLoadSenseCommand);
            break;
        case Button::calibrate_torque_command:
            s_.dialog.open(AnalogCalibration::kTorqueCommand);
            break;
        case Button::calibrate_cam_position:
            s_.dialog.open(AnalogCalibration::kCamPosition);
            break;
    }
    return true;
}

void BoardTest::connect() {
    s_.connection.open_and_connect32();
    // A port number of 0 after connecting means no controller answered.
    if (s_.link.comport == 0) {
        s_.msg.show_timed_message("ZARN GUI - Controller was not found.", 3);
        return;
    }
    s_.connection.get_data_on = 0;
    s_.access.limit_access();
    s_.msg.show_timed_message("ZARN GUI - Controller is connected.", 3);
    // Showing step 1 again reads the connected controller's model and swaps the enabled buttons.
    show_step(1);
}

void BoardTest::set_zarn_control() {
    if (s_.ui.confirm(
            "SET ZARN CONTROL",
            "\n\nThe OLVE CANBUS Control is mounted directly to the pump\nZARN is a controller mounted "
            "remotely to the pump\n\nPress OK to configure the controller as ZARN",
            2) != 1)
        return;
    const char* title = "Configuring ZARN controller...";
    s_.msg.show_progress_popup(title, 1);
    // Model 1 is what show_step takes as ZARN. The pressure range is written after a one-second
    // pause, with another pause following it.
    s_.tx.set_variable_int(kControllerModel, 1);
    s_.tx.set_variable_int(kPressureCommandSource, 1);
    s_.msg.update_progress_popup(title, 33);
    s_.clock.delay(1.0);
    s_.tx.set_variable_int(kPressureRange, 500);
    s_.msg.update_progress_popup(title, 66);
    s_.clock.delay(1.0);
    s_.access.limit_access();
    // Showing the same step again reads the new model, so the labels switch to the ZARN ones.
    show_step(step_);
    s_.msg.final_progress_popup("Configuring ZARN controller...Complete", 3);
}

}  // namespace zarn
