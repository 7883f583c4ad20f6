/*
 * Turns variables 27 and 29 into a pump configuration, then derives from it the default feedback
 * counts for 53 and 54, a pump model's own defaults, the panels' text and the counts of a user
 * calibration from measured voltages. Each default is one of three sensor positions, chosen by the
 * turning direction and by whether the pump goes over center.
 */
#include "calibration/pump_configuration.h"

#include "runtime/text_format.h"

namespace zarn {

namespace {
// The sensor's counts at the three positions the defaults are made of.
constexpr int kLowEnd = 778;
constexpr int kMiddle = 2252;
constexpr int kHighEnd = 3726;
// A 45 cc standard pump's own counts.
constexpr int kSmallPumpMin = 2210;
constexpr int kSmallPumpMax = 830;
constexpr int kSmallPumpSize = 45;

// The sensor voltages the same positions stand for.
constexpr double kMiddleVolts = 2.5;
constexpr double kLowEndVolts = 0.79;
constexpr double kHighEndVolts = 4.1;
}  // namespace

// Only a value of exactly 1 sets a flag; 0, 2 or -1 all read as false.
PumpConfiguration configuration_of(int var27, int var29) { return {var27 == 1, var29 == 1}; }

std::string configuration_text(PumpConfiguration c) {
    return std::string("Pump configuration: ") + (c.ccw ? "CCW" : "CW") +
           (c.over_center ? " Overcenter" : " Standard");
}

CamCounts default_counts(PumpConfiguration c) {
    // CW puts 54 at the low end and 53 at the middle, or at the high end over-center; CCW mirrors
    // this, so CCW over-center gives {778, 3726}.
    if (!c.ccw) return {c.over_center ? kHighEnd : kMiddle, kLowEnd};
    return {c.over_center ? kLowEnd : kMiddle, kHighEnd};
}

CamCounts model_default_counts(PumpConfiguration c, int pump_size_cc) {
    // Any other size, and a 45 cc over-center pump, fall through to the configuration's defaults.
    if (pump_size_cc == kSmallPumpSize && !c.over_center)
        return {kSmallPumpMin, c.ccw ? kHighEnd : kSmallPumpMax};
    return default_counts(c);
}

std::string defaults_message(PumpConfiguration c, bool one_per_line) {
    const CamCounts d = default_counts(c);
    const char* format = one_per_line ? "%s\n Default Cmd 53=%d\nDefault Cmd 54=%d"
                                      : "%s\n Default Cmd 53=%d, Default Cmd 54=%d";
    return strformat(format, configuration_text(c).c_str(), d.min53, d.max54);
}

bool calibration_voltages_valid(double pin9, double offset) {
    return pin9 >= offset && pin9 >= 0.5 && pin9 <= 5.0 && offset <= 2.5;
}

// Worked: 2.5 V gives (1.6875 - 0.0375) x 1365 = 2252.25, truncated to 2252.
int counts_for_volts(double volts) { return static_cast<int>((-0.0375 + 0.675 * volts) * 4095.0 / 3.0); }

CamCounts user_calibration_counts(PumpConfiguration c, double pin9, double offset) {
    // Every point moves by the same shift: pin 9 at 3.0 V with an offset of 0.2 V gives 0.3 V, so
    // the middle becomes counts_for_volts(2.8) = 2528.
    const double d = (pin9 - kMiddleVolts) - offset;
    const auto at = [d](double volts) { return counts_for_volts(volts + d); };
    if (!c.ccw) return {at(c.over_center ? kHighEndVolts : kMiddleVolts), at(kLowEndVolts)};
    return {at(c.over_center ? kLowEndVolts : kMiddleVolts), at(kHighEndVolts)};
}

}  // namespace zarn
