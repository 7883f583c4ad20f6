/*
 * Converts function generator settings between the controller's units and the entry units: counts
 * against percent of the span the amplitude type picks, and a period in milliseconds against a
 * frequency in hertz.
 */
#include "dsplog/funcgen_conversions.h"

#include <algorithm>
#include <cmath>

namespace zarn {

FuncgenSpan funcgen_span(int amplitude_type_index, bool zarn_controller) {
    if (amplitude_type_index == 0) return {100, 4000};
    return {410, zarn_controller ? 2473 : 2990};
}

const char* function_type_name(int type) {
    return type >= 0 && type < kFunctionTypeCount ? kFunctionTypeNames[type] : "";
}

int amplitude_type_index(int variable_124) { return variable_124 > 1 ? 1 : 0; }

int funcgen_counts(double percent, FuncgenSpan span) {
    // On the displacement span, 50 % gives 100 + 50 x 3900 / 100 = 2050.
    return static_cast<int>(span.lo + percent * (span.hi - span.lo) / 100.0);
}

double funcgen_percent(int counts, FuncgenSpan span) {
    return (counts - span.lo) * 100.0 / (span.hi - span.lo);
}

int period_ms_for_frequency(double hertz) {
    double period = 1000.0 * (1.0 / hertz);
    // A whole period that the division leaves a hair off stays whole.
    const double whole = std::round(period);
    if (std::fabs(period - whole) < 1e-9 * std::max(1.0, whole)) period = whole;
    // 3 Hz gives 333.33 and floors to 333; 0.3 Hz gives 3333.33 and rounds up to 3334.
    return static_cast<int>(period <= 1000.0 ? std::floor(period) : std::ceil(period));
}

double frequency_for_period(int period_ms) { return period_ms > 0 ? 1000.0 / period_ms : 0.0; }

}  // namespace zarn
