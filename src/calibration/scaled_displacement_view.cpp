/*
 * Runs the scaled-displacement view. open reads 53 and 54 into the fields and sets the mode flag
 * in VariableTable::disp_cal, edits are checked and written through CamCalibration, and close
 * reads both back and clears the flag. The scaled minimum count, the adjust switch and the offset
 * percentage live in disp_cal, so they outlast the view. Each change to the scaled calibration
 * raises command_scale_changed, and a failed write during an edit or a switch ends in
 * leave_scaled_off.
 */
#include "calibration/scaled_displacement_view.h"

#include "runtime/text_format.h"
#include "variables/variable_numbers.h"

namespace zarn {

ScaledDisplay scaled_display(int scaled53, int field53, bool over_center, double eng_max) {
    ScaledDisplay d;
    // Worked: m = 2000 and s = 1800 give 100 - 90 = 10 %; m = 0 gives 0 instead of dividing by
    // zero.
    d.percent = field53 != 0 ? 100.0 - static_cast<double>(scaled53) / field53 * 100.0 : 0.0;
    // With 10 %, over-center gives -110 and standard gives -10; the range text truncates both ends
    // to whole numbers.
    d.low_end = (over_center ? -100.0 : 0.0) - d.percent;
    d.range_text = strformat("Scaled Displacement Cmd:\n%d to %d", static_cast<int>(d.low_end),
                             static_cast<int>(eng_max));
    d.entry_text =
        strformat("Enter counts for scaled displacement\nValue entered must be less than %d", field53);
    return d;
}

bool ScaledDisplacementView::open() {
    if (s_.link.comport == 0) return false;
    s_.vars.disp_cal.user_disp_cal_mode = 1;
    for (int n : {kMinDisplacementCounts, kMaxDisplacementCounts}) s_.tx.read_pump_variable(n);
    field53_ = s_.vars.find(kMinDisplacementCounts)->value;
    field54_ = s_.vars.find(kMaxDisplacementCounts)->value;
    int& scaled = s_.vars.disp_cal.last_cmd53_s;
    // A scaled count never set (below 1) starts at 90 % of 53, so 2000 gives 1800, below 53 as
    // switch_scaled requires; otherwise the count from the last opening is kept.
    if (scaled < 1) scaled = static_cast<int>(0.9 * field53_);
    return true;
}

void ScaledDisplacementView::close() {
    for (int n : {kMinDisplacementCounts, kMaxDisplacementCounts}) {
        s_.tx.read_pump_variable(n);
        s_.display.update_variable_controls(n);
    }
    s_.vars.disp_cal.user_disp_cal_mode = 0;
}

bool ScaledDisplacementView::write(int value53, int value54, const char* done) {
    s_.msg.show_progress_popup("Displacement calibration...Sending cal settings", 1);
    const bool written = s_.calibration.set_cmd_53_54(value53, value54, 0);
    if (!written) {
        // On failure the popup is hidden rather than completed, and setttings_changed is not
        // touched.
        s_.msg.hide_progress_popup();
        return false;
    }
    s_.tx.setttings_changed = 1;
    s_.msg.final_progress_popup(std::string("Displacement calibration...") + done, 1);
    return true;
}

bool ScaledDisplacementView::edit_counts(int field53, int field54, bool edited_min) {
    const auto within = [](int v) { return v >= 0 && v <= kMaxCounts; };
    if (!within(field53) || !within(field54)) {
        s_.msg.show_timed_message(strformat(edited_min ? "Entered Min FB counts = %d\nOut of range"
                                                       : "Entered Max FB counts = %d\nOut of range",
                                            edited_min ? field53 : field54),
                                  3);
        // Both fields go back to the table's values, including the one not edited.
        field53_ = s_.vars.find(kMinDisplacementCounts)->value;
        field54_ = s_.vars.find(kMaxDisplacementCounts)->value;
        return false;
    }
    field53_ = field53;
    field54_ = field54;
    // Both counts are written together, even when only one was edited.
    return write(field53, field54, "Complete");
}

bool ScaledDisplacementView::edit_scaled(int scaled) {
    if (scaled < 0 || scaled > kMaxCounts) {
        s_.msg.show_timed_message(strformat("Entered Scaled Min FB counts = %d\nOut of range", scaled), 3);
        return false;
    }
    // Stored before the switch is checked, so while the switch is off the count is only kept for
    // later.
    s_.vars.disp_cal.last_cmd53_s = scaled;
    if (!scaled_on()) return true;
    // eng_max does not matter here: only the percentage is used, as the new offset.
    const ScaledDisplay d = scaled_display(scaled, field53_, s_.vars.find(kOverCenter)->value == 1, 100.0);
    s_.vars.disp_cal.offset = d.percent;
    if (!write(scaled, field54_, "Updating controls")) {
        leave_scaled_off();
        return false;
    }
    command_scale_changed.raise();
    return true;
}

bool ScaledDisplacementView::switch_scaled(bool on, double eng_max) {
    const int scaled = scaled53();
    const ScaledDisplay d = scaled_display(scaled, field53_, s_.vars.find(kOverCenter)->value == 1, eng_max);
    if (on) {
        // The scaled count must be below 53: with 53 = 2000, a scaled count of 2000 is refused.
        if (field53_ <= scaled) {
            s_.ui.message_box(
                "User Calibration",
                strformat("\nCannot set scaled displacement\nPump 53 value = %d\nScaled 53 Value = "
                          "%d\nEnter a number less than %d",
                          field53_, scaled, field53_));
            return false;
        }
        if (s_.ui.confirm("User Calibration", "\n" + d.range_text + "\n\nApply Scaled Calibration?", 2) != 1)
            return false;
        // adjust and offset are set before the write, so a failed write finds the switch on and
        // leave_scaled_off raises the event.
        s_.vars.disp_cal.adjust = true;
        s_.vars.disp_cal.offset = d.percent;
        if (!write(scaled, field54_, "Updating controls")) {
            leave_scaled_off();
            return false;
        }
    } else {
        if (s_.ui.confirm("User Calibration", "\n\nSet Calibration to Pump Feedback Counts?", 2) != 1)
            return true;
        s_.vars.disp_cal.adjust = false;
        // Switching off writes the pump's own counts from the fields back to 53 and 54.
        if (!write(field53_, field54_, "Updating controls")) {
            leave_scaled_off();
            return false;
        }
    }
    command_scale_changed.raise();
    return scaled_on();
}

void ScaledDisplacementView::leave_scaled_off() {
    // The controller may hold the scaled count, the pump's own or part of either: spreading the
    // commands over a span it may not have would be a guess, and while the scaled calibration is
    // on the view cannot be closed. The commands keep the whole span until the counts are
    // written again.
    const bool was_on = s_.vars.disp_cal.adjust;
    s_.vars.disp_cal.adjust = false;
    s_.vars.disp_cal.offset = 0.0;
    s_.ui.message_box("User Calibration",
                      "\nThe scaled calibration is off: the new counts did not reach the controller.\n"
                      "The displacement commands use the pump's whole span.\n\n"
                      "Reconnect and write the counts again.");
    // The event is raised only when the switch was on, since only then does the commands' span
    // change.
    if (was_on) command_scale_changed.raise();
}

}  // namespace zarn
