#include "calibration/ramp_times.h"

#include <cmath>

namespace zarn {

RampSplit analog_ramp_split(double seconds) {
    int whole = static_cast<int>(seconds);
    const int thousandths = static_cast<int>(std::ceil((seconds - whole) * 1000.0));
    int hundredths = thousandths * 100 / 1000;
    // Just below a whole second the rounding up reaches the next one: 100 hundredths are no
    // fraction the controller takes.
    if (hundredths >= 100) {
        ++whole;
        hundredths -= 100;
    }
    return {whole, hundredths};
}

RampSplit digital_ramp_split(double seconds) {
    int whole = static_cast<int>(seconds);
    // The entered decimals are what the person meant: 2.505 is 2 and 505, not the 504.999...
    // that the nearest double gives.
    auto thousandths = static_cast<int>(std::lround((seconds - whole) * 1000.0));
    if (thousandths >= 1000) {
        ++whole;
        thousandths -= 1000;
    }
    return {whole, thousandths};
}

double ramp_seconds(int whole, int fraction, int per_second) {
    return whole + static_cast<double>(fraction) / per_second;
}

}  // namespace zarn
