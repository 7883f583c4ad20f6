/*
 * Reads and writes the controller's ramp times through Transactions, but decides what to send from
 * the values in VariableTable. The analog ramps compare the split time with the table and send
 * only the parts that differ. Each digital ramp is checked against its partner before both of its
 * parts are written. After a full read, check_rampcmd and init_iminmax_controls each probe one
 * variable to set use_ramp_fraction and current_limits_available, and the analog fields and limit
 * text follow the first of these. Each method that sends a value also sets setttings_changed.
 */
#include "calibration/ramps.h"

#include "runtime/text_format.h"

namespace zarn {

namespace {
constexpr int kUpWhole = 92, kUpFraction = 95, kDownWhole = 94, kDownFraction = 96;
constexpr int kCurrentLimit = 87;
constexpr int kFirstDigitalRamp = 301, kLastDigitalRampRead = 310;
constexpr int kFirstRampCalibration = 311, kLastRampCalibration = 314;
constexpr int kResetSeconds = 10;
}  // namespace

bool Ramps::answers(int number) {
    // The read itself asks a second time when the first reply does not come whole.
    int value = 0;
    return s_.tx.read_pump_setting(number, value) >= 0;
}

void Ramps::check_rampcmd() {
    // Without a port the flag keeps its last value, 0 at the start.
    if (!port_open()) return;
    use_ramp_fraction = answers(kUpFraction) ? 1 : 0;
}

std::string Ramps::analog_limit_text() const {
    return use_ramp_fraction ? "Ramp limit: 0.10 to 200 sec" : "Ramp limit: 1 to 200 sec";
}

void Ramps::init_iminmax_controls() {
    if (!port_open()) return;
    current_limits_available = answers(kCurrentLimit);
}

void Ramps::after_full_read() {
    check_rampcmd();
    init_iminmax_controls();
}

double Ramps::analog_seconds(AnalogRamp ramp) const {
    const int whole = s_.vars.find(ramp == kAnalogUp ? kUpWhole : kDownWhole)->value;
    // With 92 = 12 and 95 = 50 the result is 12.5 with the fraction, and 12 without it.
    if (!use_ramp_fraction) return whole;
    return ramp_seconds(whole, s_.vars.find(ramp == kAnalogUp ? kUpFraction : kDownFraction)->value, 100);
}

std::string Ramps::set_analog_ramp(AnalogRamp ramp, double seconds) {
    // 2.505 s splits to 2 and 50; the old parts come from the table, so a part is sent only where
    // it differs from what the table holds.
    const RampSplit next = analog_ramp_split(seconds);
    const int whole_number = ramp == kAnalogUp ? kUpWhole : kDownWhole;
    const int fraction_number = ramp == kAnalogUp ? kUpFraction : kDownFraction;
    const int old_fraction = s_.vars.find(fraction_number)->value;
    const int old_whole = s_.vars.find(whole_number)->value;
    std::string report = strformat("new f_val=%d old f_val=%d\n", next.fraction, old_fraction);
    report += strformat("new n_val=%d old n_val=%d\n", next.whole, old_whole);
    if (!use_ramp_fraction) {
        report += "\n****FRACTION N/A****";
    } else if (next.fraction == old_fraction) {
        report += "\nFRACTION: SAME VALUE NOT SENT";
    } else {
        s_.tx.set_variable_int(fraction_number, next.fraction);
        report += "\nFRACTION:SENT";
    }
    if (next.whole == old_whole) {
        report += "\nWHOLE #: SAME VALUE NOT SENT";
    } else {
        s_.tx.set_variable_int(whole_number, next.whole);
        report += "\nWHOLE #:SENT";
    }
    // Only the two sent lines contain ":SENT"; the not-sent and N/A lines do not, so the flag is
    // raised only when something went out.
    if (report.find(":SENT") != std::string::npos) s_.tx.setttings_changed = 1;
    return report;
}

const char* Ramps::digital_name(DigitalRamp ramp) {
    static const char* const kNames[] = {"Up Time", "Dwell1 Time", "Dn Time", "Dwell2 Time"};
    // Indexed by the enum's order, so the names must stay in the order of DigitalRamp.
    return kNames[ramp];
}

Ramps::DigitalRamp Ramps::partner(DigitalRamp ramp) {
    switch (ramp) {
        case kUpTime:
            return kDwell1Time;
        case kDwell1Time:
            return kUpTime;
        case kDownTime:
            return kDwell2Time;
        // Only kDwell2Time reaches here.
        default:
            return kDownTime;
    }
}

double Ramps::digital_seconds(DigitalRamp ramp) const {
    const int whole = whole_variable(ramp);
    // The fraction is the variable after the whole: 301 = 2 and 302 = 505 give 2.505 s.
    return ramp_seconds(s_.vars.find(whole)->value, s_.vars.find(whole + 1)->value, 1000);
}

std::string Ramps::digital_pair_text(DigitalRamp ramp, double seconds) {
    const RampSplit split = digital_ramp_split(seconds);
    const int whole = whole_variable(ramp);
    return strformat("cmd %d,val=%d, cmd %d, val=%d", whole, split.whole, whole + 1, split.fraction);
}

bool Ramps::set_digital_ramp(DigitalRamp ramp, double seconds) {
    // Refused with no message while a long procedure holds the input.
    if (s_.flags.trap_input) return false;
    // The partner's time comes from the table: with Dwell1 at 20 s, an Up Time of 45 s makes 65
    // and is refused, while a total of exactly 60 is accepted.
    if (seconds < 0.0 || seconds + digital_seconds(partner(ramp)) > kDigitalPairLimit) {
        s_.msg.show_timed_message(strformat("%s + %s = 60 seconds max\n\nEnter a smaller value",
                                            digital_name(ramp), digital_name(partner(ramp))),
                                  3);
        return false;
    }
    const RampSplit split = digital_ramp_split(seconds);
    const int whole = whole_variable(ramp);
    s_.tx.set_variable_int(whole, split.whole);
    s_.tx.set_variable_int(whole + 1, split.fraction);
    s_.tx.setttings_changed = 1;
    return true;
}

void Ramps::read_digital_ramp_values() {
    if (!port_open()) return;
    s_.msg.show_progress_popup("READING DIGITAL RAMP VALUES...", 1);
    for (int n = kFirstDigitalRamp; n <= kLastDigitalRampRead; ++n) {
        s_.tx.read_pump_variable(n);
        s_.display.update_variable_controls(n);
        // Ten variables at 10 each bring the bar to 100 at 310.
        s_.msg.update_progress_popup("", (n - kFirstDigitalRamp + 1) * 10);
    }
    s_.msg.hide_progress_popup();
}

void Ramps::calibrate_digital_ramps(bool prompt_and_store) {
    if (!port_open()) return;
    if (prompt_and_store)
        s_.ui.message_box(
            "DIGITAL RAMP",
            "\n\nPin 10 must be set LOW for Digital Ramp Calibration. \n\nPress OK to continue.");
    const std::string title = "Calibrating digital ramps...";
    s_.msg.show_progress_popup(title, 1);
    // The reads themselves make the controller calibrate; their controls are not refreshed here.
    for (int n = kFirstRampCalibration; n <= kLastRampCalibration; ++n) {
        s_.tx.read_pump_variable(n);
        s_.msg.update_progress_popup("", (n - kFirstRampCalibration + 1) * 25);
    }
    s_.msg.final_progress_popup(title + "Completed", 1);
    // Only the panel's OK stores to NOVRAM, and only after all four reads.
    if (prompt_and_store) s_.tx.save_to_novram();
}

int Ramps::reset_digital_ramps() {
    const std::string question =
        "\nPress OK to reset digital ramp settings to factory default:\n"
        "\nRamp Up Time = 10.00 sec\nRamp Down Time = 10.00 sec "
        "\nRamp Dwell Time 1 = 10.00 sec\nRamp Dwell Time 2 = 10.00 sec ";
    // Any answer but 1 counts as a cancel, and nothing is sent.
    if (s_.ui.confirm("RESET RAMP", question, 2) != 1) return 0;
    s_.msg.show_timed_message("RESETTING DIGITAL RAMP VALUES...", 1);
    for (DigitalRamp ramp : kDigitalRamps) {
        s_.tx.send_command_value(whole_variable(ramp), kResetSeconds);
        // 10 s whole and 0 thousandths for each pair, 301/302 through 307/308.
        s_.tx.send_command_value(whole_variable(ramp) + 1, 0);
    }
    s_.tx.setttings_changed = 1;
    // Read back so the table and the controls hold what the controller now has.
    read_digital_ramp_values();
    return 1;
}

}  // namespace zarn
