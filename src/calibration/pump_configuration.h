#pragma once

#include <string>

// The pump's configuration as the cam calibration sees it (over-center or not, turning which
// way) and the feedback counts that follow from it. Pure: nothing here talks to the controller.
namespace zarn {

struct PumpConfiguration {
    bool over_center = false;
    bool ccw = false;
};

// The feedback counts at 0 % (variable 53) and 100 % (variable 54) displacement.
struct CamCounts {
    int min53 = 0;
    int max54 = 0;
    bool operator==(const CamCounts&) const = default;
};

// From variable 27 (1: over-center) and variable 29 (1: left hand, CCW).
PumpConfiguration configuration_of(int var27, int var29);
// "Pump configuration: CW Standard", ... "Pump configuration: CCW Overcenter".
std::string configuration_text(PumpConfiguration c);
// The controller configuration's defaults.
CamCounts default_counts(PumpConfiguration c);
// The defaults of a pump model: as above, but a 45 cc pump that is not over-center has its own.
CamCounts model_default_counts(PumpConfiguration c, int pump_size_cc);
// The configuration text with the defaults, as the calibration panels show it; the
// scaled-displacement view puts each default on its own line.
std::string defaults_message(PumpConfiguration c, bool one_per_line = false);

// The user displacement calibration from voltages measured at pin 9 of the ZARN connector.
constexpr double kDefaultPin9Volts = 2.5;
constexpr double kDefaultOffsetVolts = 0.0;
// Pin 9 within 0.5 to 5.0 V, not below the offset, and the offset at most 2.5 V.
bool calibration_voltages_valid(double pin9, double offset);
// The feedback counts the sensor gives at `volts`, truncated.
int counts_for_volts(double volts);
CamCounts user_calibration_counts(PumpConfiguration c, double pin9, double offset);

}  // namespace zarn
