/*
 * Reads, resets and adjusts the cam position counts in variables 53 and 54 for the calibration
 * panels and procedures. Every write goes through CamCalibration's sequence; the direction of a
 * change comes from the pump configuration, variables 27 and 29. A minimum-position adjustment
 * keeps its start and current counts in minimum_ between open, adjust, reset and close, and is
 * limited to kMinimumReach either side of where it started. The user calibration computes both
 * counts from the two measured voltages and writes them in its own timed sequence.
 */
#include "calibration/cam_position.h"

#include "runtime/text_format.h"
#include "variables/variable_numbers.h"

namespace zarn {

namespace {
constexpr int kHandOfRotation = 29;
// A maximum above this is a CCW pump's: its minimum moves the other way.
constexpr int kCcwMaximumAbove = 3000;
constexpr double kMinimumWait = 0.5;
constexpr double kPanelWait = 0.2;
constexpr int kMaxStep = 100;
}  // namespace

// Uses the values in the table, not a fresh read; callers read 27 and 29 first where it matters.
PumpConfiguration CamPosition::configuration() const {
    return configuration_of(s_.vars.find(kOverCenter)->value, s_.vars.find(kHandOfRotation)->value);
}

CamCounts CamPosition::current() const {
    return {s_.vars.find(kMinDisplacementCounts)->value, s_.vars.find(kMaxDisplacementCounts)->value};
}

// Reads both from the controller, refreshes their fields and returns what the table then holds.
CamCounts CamPosition::read_53_54_update(bool show) {
    for (int n : {kMinDisplacementCounts, kMaxDisplacementCounts}) {
        s_.tx.read_pump_variable(n);
        s_.display.update_variable_controls(n);
    }
    const CamCounts now = current();
    if (show) s_.ui.message_box("Var 53,54", strformat("53=%d,54=%d", now.min53, now.max54));
    return now;
}

// Writes with no popup, with the given wait between steps.
bool CamPosition::write_pair(CamCounts counts, double wait) {
    return s_.calibration.set_cmd_53_54(counts.min53, counts.max54, 0, wait);
}

// 27 and 29 are read first so the defaults follow the controller's real configuration; true only
// when the read-back equals them.
bool CamPosition::write_configuration_defaults() {
    if (!port_open()) return false;
    for (int n : {kOverCenter, kHandOfRotation}) s_.tx.read_pump_variable(n);
    const CamCounts d = default_counts(configuration());
    if (!s_.calibration.set_cmd_53_54(d.min53, d.max54, 1)) return false;
    s_.tx.setttings_changed = 1;
    read_53_54_update(false);
    return current() == d;
}

// Returns 0 when nothing needs changing, -1 on either Cancel or a failed write, and 1 after
// writing and saving to NOVRAM. A pump size that atoi cannot read counts as 0.
int CamPosition::reset_to_model_defaults(const std::string& pump_size, bool over_center, bool ccw) {
    const PumpConfiguration c{over_center, ccw};
    const CamCounts d = model_default_counts(c, std::atoi(pump_size.c_str()));
    const CamCounts now = current();
    std::string text = configuration_text(c) + " " + pump_size + "cc\n";
    text += "Cam position calibration variables:\n";
    text += strformat("Current var 53 = %d  var 54 = %d\n", now.min53, now.max54);
    text += strformat("Default var 53 = %d  Default var 54 = %d\n", d.min53, d.max54);
    if (now == d) {
        s_.ui.message_box("RESET CAM POSITION - NO CHANGE",
                          text + "Cam position variables are correct. No change is required\n");
        return 0;
    }
    text += "Click OK to reset calibration variables to default.\n";
    if (s_.ui.confirm("RESET CAM POSITION CALIBRATION", text, 2) != 1) return -1;
    text += "Changing the Cam Position setting may affect pump operation.\n\n";
    text += "Press OK to change the Cam Position.\n";
    if (s_.ui.confirm("RESET CAM POSITION CALIBRATION - CONFIRM", text, 2) != 1) return -1;
    if (!s_.calibration.set_cmd_53_54(d.min53, d.max54, 1)) return -1;
    s_.tx.save_to_novram();
    return 1;
}

bool CamPosition::open_digital_calibration() {
    if (!port_open()) return false;
    read_53_54_update(false);
    return true;
}

bool CamPosition::commit_fields(int value53, int value54) {
    if (!port_open()) return false;
    s_.ui.set_wait_cursor(true);
    const bool written = write_pair({value53, value54}, kPanelWait);
    s_.ui.set_wait_cursor(false);
    if (written) s_.tx.setttings_changed = 1;
    return written;
}

// Returns 0 for a step outside 1 to 100 or no port, -1 for a failed write and 1 when written.
int CamPosition::tweak(StepButton button, int step) {
    if (step < 1 || step > kMaxStep || !port_open()) return 0;
    const CamCounts now = read_53_54_update(false);
    // An over-center pump turns the direction round: on an over-center pump Down with step 5 makes
    // 53 grow by 5.
    const bool down = (button == kStepDown) != configuration().over_center;
    const int value53 = down ? now.min53 - step : now.min53 + step;
    if (!write_pair({value53, now.max54}, kPanelWait)) return -1;
    s_.tx.setttings_changed = 1;
    read_53_54_update(false);
    return 1;
}

bool CamPosition::open_minimum_adjustment() {
    if (!port_open()) return false;
    const PumpConfiguration c = configuration();
    if (c.ccw && c.over_center) {
        s_.ui.message_box("DISPL MIN POS ADJ", "Pump configuration: CCW Overcenter\nAdjustment not allowed");
        return false;
    }
    // Starting from an empty adjustment drops whatever status or counts a previous one left.
    minimum_ = {};
    minimum_.start = minimum_.current = read_53_54_update(false);
    // Only the shown step is negative for a CCW pump; the step used comes from 54 in
    // adjust_minimum.
    minimum_.shown_step = c.ccw ? -kMinimumStep : kMinimumStep;
    minimum_.open = true;
    return true;
}

namespace {
// Writes `next` for the minimum-position adjustment when it differs from what the controller has.
int write_minimum(CamPosition::MinimumAdjustment& m, CamCounts next, const std::string& status,
                  CamCalibration& calibration, Transactions& tx, Clock& clock) {
    // Returns 0 without writing when the counts are already the controller's, -1 when the write
    // failed, 1 when written.
    if (next == m.current) return 0;
    m.status = status;
    const bool written = calibration.set_cmd_53_54(next.min53, next.max54, 0, kMinimumWait);
    m.status.clear();
    if (!written) return -1;
    // The switch is written off again after the sequence and followed by a 1-second wait.
    tx.set_variable_int(kCalibrationSwitch, 0);
    clock.delay(1.0);
    tx.setttings_changed = 1;
    return 1;
}
}  // namespace

int CamPosition::adjust_minimum() {
    if (!minimum_.open || !port_open()) return 0;
    // The direction follows 54: with 54 at 3500 the step is -kMinimumStep, at 3000 or below it is
    // kMinimumStep.
    const int step = minimum_.current.max54 > kCcwMaximumAbove ? -kMinimumStep : kMinimumStep;
    const int next53 = minimum_.current.min53 + step;
    // The new 53 must stay within kMinimumReach of the count read when the adjustment opened; past
    // it nothing is written.
    if (next53 < minimum_.start.min53 - kMinimumReach || next53 > minimum_.start.min53 + kMinimumReach) {
        s_.msg.show_timed_message("MAX ADJUSTMENT REACHED", 2);
        return 0;
    }
    const int result =
        write_minimum(minimum_, {next53, minimum_.current.max54},
                      "Sending cal data...Adjusting zero position", s_.calibration, s_.tx, s_.clock);
    // Whether written or unchanged, the counts are read back so the next step starts from the
    // controller's values.
    if (result >= 0) minimum_.current = read_53_54_update(false);
    return result;
}

// Writes back the counts read at opening, after the person answers yes.
int CamPosition::reset_minimum() {
    if (!minimum_.open || !port_open()) return 0;
    if (!s_.ui.yes_no("DISPL MIN POS ADJ", "RESET CALIBRATION?")) return 0;
    const int result = write_minimum(minimum_, minimum_.start, "Sending cal data...Reset calibration",
                                     s_.calibration, s_.tx, s_.clock);
    if (result >= 0) minimum_.current = read_53_54_update(false);
    return result;
}

void CamPosition::close_minimum_adjustment() {
    minimum_.open = false;
    // Closing without a port only clears the flag.
    if (port_open()) read_53_54_update(false);
}

bool CamPosition::begin_user_calibration() {
    if (!port_open()) return false;
    s_.connection.check_ZARN_pump(true);
    if (!s_.connection.ZARN_pump) {
        s_.ui.message_box("ERROR", "This procedure is only for ZARN controller");
        return false;
    }
    read_53_54_update(false);
    for (int n : {kOverCenter, kHandOfRotation}) s_.tx.read_pump_variable(n);
    const int v27 = s_.vars.find(kOverCenter)->value;
    const int v29 = s_.vars.find(kHandOfRotation)->value;
    // Each of 27 and 29 must be 0 or 1; any other value stops the procedure with both values
    // shown.
    if (v27 >= 2 || v29 >= 2 || v27 < 0 || v29 < 0) {
        s_.ui.message_box("ERROR",
                          strformat("Pump configuration could not be determined\nThe settings below should "
                                    "have a value of 0 or 1\n27-Overcenter pump value=%d\n29-Right/Left hand "
                                    "pump value=%d\n",
                                    v27, v29));
        return false;
    }
    const std::string question = strformat("Pump Type: %s %s\n\n", v27 ? "Overcenter" : "Non Overcenter",
                                           v29 ? "Left Hand" : "Right Hand") +
                                 "User Displacement Calibration requires measurement of voltage\n"
                                 "at pin 9 of the ZARN Controller 12 pin connector\n\n"
                                 "When ready, press OK to continue with calibration procedure";
    return s_.ui.confirm("BEGIN USER DISPLACEMENT CALIBRATION", question, 2) == 1;
}

// Valid voltages pass with no message; invalid ones are shown back to the person.
bool CamPosition::voltages_accepted(double pin9, double offset) {
    if (calibration_voltages_valid(pin9, offset)) return true;
    s_.ui.message_box(
        "USER DISPLACEMENT CALIBRATION",
        strformat("Entered voltage values are invalid\nEntered pin 9 voltage = %f\nEntered offset "
                  "voltage = %f",
                  pin9, offset));
    return false;
}

bool CamPosition::apply_user_calibration(double pin9, double offset) {
    if (!port_open()) return false;
    const CamCounts next = user_calibration_counts(configuration(), pin9, offset);
    const std::string title = "Calibrating Displacement Sensor...";
    const WriteOperation operation(s_.tx, "Calibration");
    s_.msg.show_progress_popup(title, 1);
    // Each write and what follows it; a link that went away ends the sequence.
    const auto step = [&](int number, int value, double wait_after) {
        if (s_.calibration.link_failed()) return false;
        s_.tx.set_variable_int(number, value);
        if (s_.calibration.link_failed()) return false;
        s_.clock.delay(wait_after);
        return true;
    };
    bool whole = step(kCalibrationSwitch, 1, 0.2);
    if (whole) whole = step(kControlMode, 11, 0.0);
    if (whole) {
        s_.msg.update_progress_popup("", 25);
        s_.clock.delay(0.2);
        whole = step(kMinDisplacementCounts, next.min53, 2.0);
    }
    if (whole) {
        s_.msg.update_progress_popup("", 50);
        whole = step(kMaxDisplacementCounts, next.max54, 0.0);
    }
    if (whole) {
        s_.msg.update_progress_popup("", 75);
        s_.clock.delay(1.0);
        whole = step(kCalibrationSwitch, 0, 1.0);
    }
    if (!whole) {
        s_.msg.hide_progress_popup();
        s_.calibration.report_failed_write();
        return false;
    }
    // Both values are read back before the popup says complete, then their fields are refreshed.
    for (int n : {kMinDisplacementCounts, kMaxDisplacementCounts}) {
        s_.tx.read_pump_variable(n);
        s_.clock.delay(0.2);
    }
    s_.msg.update_progress_popup(title + "Complete", 100);
    for (int n : {kMinDisplacementCounts, kMaxDisplacementCounts}) {
        s_.display.update_variable_controls(n);
        s_.clock.delay(0.2);
    }
    s_.clock.delay(2.0);
    s_.msg.hide_progress_popup();
    s_.clock.delay(0.2);
    s_.tx.setttings_changed = 1;
    return true;
}

}  // namespace zarn
