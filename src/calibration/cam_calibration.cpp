/*
 * Writes variables 53 and 54 inside a calibration sequence: switch 64 on, control mode 11, 53, 54,
 * switch off, with a wait between steps. A progress popup follows the steps when asked for, and
 * any lost link stops the sequence and shows the failure message.
 */
#include "calibration/cam_calibration.h"

#include "variables/variable_numbers.h"

namespace zarn {

namespace {
// The control mode of the calibration.
constexpr int kCalibrationMode = 11;
}  // namespace

bool CamCalibration::set_cmd_53_54(int value53, int value54, int progress_mode, double wait) {
    const WriteOperation operation(tx_, "Calibration");
    // Modes 1 and 2 show a popup; 0 and any other value show none.
    const bool popup = progress_mode == 1 || progress_mode == 2;
    const char* title =
        progress_mode == 2 ? "Adjusting Cmd 53 for CW-CCW..." : "Setting calibration variables...";
    if (popup) msg_.show_progress_popup(title, 1);
    // Each step is a write and what follows it; a link that went away ends the sequence.
    const auto write = [&](int number, int value) {
        // The link is checked before and after each write, so a write made while the port went
        // away counts as failed.
        if (link_failed()) return false;
        tx_.set_variable_int(number, value);
        return !link_failed();
    };
    // Each step runs only when every one before it came whole, so the switch is turned off only
    // after both values went in.
    bool whole = write(kCalibrationSwitch, 1);
    if (whole) {
        clock_.delay(wait);
        if (popup) msg_.update_progress_popup("", 25);
        whole = write(kControlMode, kCalibrationMode);
    }
    if (whole) {
        clock_.delay(wait);
        if (popup) msg_.update_progress_popup("", 50);
        whole = write(kMinDisplacementCounts, value53);
    }
    if (whole) {
        if (popup) msg_.update_progress_popup("", 75);
        clock_.delay(wait);
        whole = write(kMaxDisplacementCounts, value54);
    }
    if (whole) {
        clock_.delay(wait);
        whole = write(kCalibrationSwitch, 0);
    }
    // On any failure the popup is hidden and the person is told the controller may be left in
    // calibration state.
    if (!whole) {
        if (popup) msg_.hide_progress_popup();
        report_failed_write();
        return false;
    }
    // The title already ends with "...", so the popup reads, for example, "Setting calibration
    // variables...Complete".
    if (popup) msg_.final_progress_popup(std::string(title) + "Complete", 1);
    return true;
}

void CamCalibration::report_failed_write() {
    ui_.message_box("CALIBRATION ERROR",
                    "The link to the controller was lost while the calibration was written.\n"
                    "The controller may be left in calibration mode (control mode 11) with the\n"
                    "calibration switch (64) on and only part of the new values.\n\n"
                    "Reconnect and write the calibration again.");
}

}  // namespace zarn
