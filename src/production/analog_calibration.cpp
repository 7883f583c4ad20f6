/*
 * Runs the analog calibration dialog as a small state machine. open picks the kind and sets the
 * first title, text and button label. Each press_action raises state_ by one and sends that step's
 * command. complete closes the dialog, refreshes the affected values and shows a timed message.
 * Cam position has its own four steps, while the four command kinds share one three-step path
 * driven by a table of their texts and command numbers.
 */
#include "production/analog_calibration.h"

#include "calibration/cam_position.h"
#include "link/transactions.h"
#include "runtime/clock.h"
#include "ui/messages.h"
#include "variables/variable_display.h"
#include "variables/variable_numbers.h"
#include "variables/variable_table.h"

namespace zarn {

namespace {

constexpr int kCamCalibrationMode = 11;
constexpr int kStoreMinimum = 53;
constexpr int kMoveToMaximum = 65;
constexpr int kStoreMaximum = 54;
constexpr const char* kSending = "\nSending command to pump...";

// The command calibrations differ only in their words and the two commands they write.
struct CommandKind {
    // The kind number, matching AnalogCalibration::Kind.
    int kind;
    const char* title;
    const char* what;  // "displacement", "pressure", ...
    // The write commands sent at SET 0V (low) and SET 5V (high).
    int low;
    int high;
    const char* done;
    const char* cancel_text;
};
// Kind 3, cam position, has no entry here: its steps are handled on their own.
constexpr CommandKind kCommandKinds[] = {
    {1, "Calibrating Displacement Command", "displacement", 55, 56, "Displacement Command Calibrated",
     "\nClick CANCEL to abort\nAll other controls are disabled"},
    {2, "Calibrating Pressure Command", "pressure", 155, 156, "Pressure Command Calibrated",
     "\nClick CANCEL to abort\nAll other controls are disabled"},
    {5, "Calibrating Load Sense Command", "load sense", 196, 197, "Load Sense Command Calibrated",
     "\nClick CANCEL to return\nAll other controls are disabled"},
    {6, "Calibrating Torque Command", "torque", 244, 245, "Torque Command Calibrated",
     "\nClick CANCEL to return\nAll other controls are disabled"},
};

// Returns null for cam position and for any unknown kind.
const CommandKind* command_kind(int kind) {
    for (const CommandKind& k : kCommandKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

}  // namespace

bool AnalogCalibration::open(int kind) {
    if (kind < 0) kind = -kind;
    const CommandKind* command = command_kind(kind);
    // A rejected kind leaves the dialog's earlier state untouched.
    if (!command && kind != kCamPosition) return false;
    kind_ = kind;
    state_ = 0;
    open_ = true;
    label_ = "BEGIN";
    if (kind == kCamPosition) {
        // An over-center configuration makes the first setting -100% instead of 0%.
        over_center_ = s_.cam_position.configuration().over_center;
        title_ = "Calibrating Displacement Sensor";
        text_ =
            "To calibrate the Cam Position in analog mode:\nClick BEGIN.\nThe controller will enter "
            "calibration "
            "mode\nClick CANCEL to abort.\nAll other controls are disabled";
    } else {
        title_ = command->title;
        text_ = std::string("To calibrate ") + command->what + " command min and max settings,\nClick BEGIN" +
                "\nThe controller will enter calibration mode" + command->cancel_text;
    }
    return true;
}

// wait is in seconds and is handed to the clock's delay; zero or less skips the pause.
void AnalogCalibration::write_command(int number, double wait) {
    text_ += kSending;
    s_.tx.send_write_command(number);
    if (wait > 0) s_.clock.delay(wait);
}

AnalogCalibration::Result AnalogCalibration::complete() {
    text_ = "Calibration complete";
    open_ = false;
    // Cam position re-reads its stored settings through read_53_54_update before the message.
    if (kind_ == kCamPosition) s_.cam_position.read_53_54_update(false);
    const CommandKind* command = command_kind(kind_);
    s_.msg.show_timed_message(command ? command->done : "Analog Cam Position Calibrated", 3);
    s_.display.update_all_variable_controls();
    return Result::completed;
}

AnalogCalibration::Result AnalogCalibration::press_action() {
    // A press after cancel or completion writes nothing.
    if (!open_) return Result::cancelled;
    ++state_;
    if (kind_ == kCamPosition) {
        switch (state_) {
            case 1:
                text_ += kSending;
                // The first press switches the controller into calibration mode by setting two
                // variables, not by a write command.
                s_.tx.set_variable_int(kCalibrationSwitch, 0);
                s_.tx.set_variable_int(kControlMode, kCamCalibrationMode);
                label_ = over_center_ ? "SET -100%" : "SET 0%";
                text_ = "Controller is in calibration mode\nAdjust displacement to minimum.\nClick " +
                        label_ + "\nThe controller will read and store the minimum displacement setting";
                return Result::open;
            case 2:
                write_command(kStoreMinimum, 1.0);
                label_ = "OK";
                text_ =
                    "Min cal setting entered.\nPump will go to max disp when OK is clicked\nWaiting for user "
                    "input....\n\nClick OK to proceed";
                return Result::open;
            case 3:
                write_command(kMoveToMaximum, 1.0);
                label_ = "SET 100%";
                text_ =
                    "Minimum displacement set\nAdjust displacement to 100%.\nClick SET 100%\nController will "
                    "read "
                    "and store the max displacement setting";
                return Result::open;
            // State 4 and any later press store the maximum and close the dialog.
            default:
                write_command(kStoreMaximum, 0);
                return complete();
        }
    }
    // kind_ here is always a table kind, since open only accepts those and cam position. For these
    // kinds the first press changes only the text and label.
    const CommandKind& command = *command_kind(kind_);
    const std::string what = command.what;
    switch (state_) {
        case 1:
            label_ = "SET 0V";
            text_ = "Controller is in calibration mode\nAdjust " + what +
                    " to 0V.\nClick SET 0V\nThe controller " + "will read and store the 0V " + what +
                    " command setting.";
            return Result::open;
        case 2:
            write_command(command.low, 0);
            label_ = "SET 5V";
            text_ = "0 volt " + what + " command setting read.\nAdjust " + what +
                    " to 5V.\nClick SET 5V.\nThe controller will read and store the 5V " + what +
                    " command setting.";
            return Result::open;
        default:
            write_command(command.high, 0);
            return complete();
    }
}

AnalogCalibration::Result AnalogCalibration::cancel() {
    open_ = false;
    return Result::cancelled;
}

}  // namespace zarn
