#pragma once

// Ramp times are seconds the controller keeps as a whole-seconds variable and a fraction
// variable: hundredths for the analog ramps, thousandths for the digital ones. Pure.
namespace zarn {

struct RampSplit {
    int whole = 0;
    int fraction = 0;
    bool operator==(const RampSplit&) const = default;
};

// The analog ramps: the fraction's thousandths rounded up, then cut to hundredths
// (2.505 s: 2 and 50).
RampSplit analog_ramp_split(double seconds);
// The digital ramps: whole seconds and the nearest thousandth (2.505 s: 2 and 505).
RampSplit digital_ramp_split(double seconds);
// whole + fraction / per_second.
double ramp_seconds(int whole, int fraction, int per_second);

// Partners of the digital ramp (up time and dwell time 1, down time and dwell time 2) take at
// most this much together.
constexpr double kDigitalPairLimit = 60.0;

}  // namespace zarn
