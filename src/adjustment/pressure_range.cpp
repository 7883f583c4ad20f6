#include <algorithm>
#include <array>
#include <cmath>

#include "adjustment/adjustment_numbers.h"
#include "adjustment/setting_adjustment.h"
#include "variables/scaling.h"

// A new pressure range changes the scales of the pressure channels; the
// pressure settings are written again so that they keep their engineering
// values, and the maximum pressure never lies beyond the range.
namespace zarn {

using namespace adjustment;

namespace {
// Engineering values closer than this are the same value seen through rounding.
constexpr double kSameEngineering = 1e-6;
}  // namespace

double SettingAdjustment::engineering_value(int number) {
    const Variable& v = *s_.vars.find(number);
    return scale_count(s_.vars, v, v.value).value[unit_index(s_.vars)];
}

// The count held already when it still stands for the value: converting back
// truncates, and a rewrite under an unchanged scale must not lose a count.
int SettingAdjustment::raw_keeping_engineering(int number, double engineering) {
    if (std::abs(engineering_value(number) - engineering) <= kSameEngineering)
        return s_.vars.find(number)->value;
    return counts_for_engineering(s_.vars, *s_.vars.find(number), engineering, unit_index(s_.vars));
}

void SettingAdjustment::follow_pressure_range() {
    struct Kept {
        int number;
        double engineering;
    };
    std::array<Kept, 3> kept{{{kPressureCommand, 0.0}, {kMaxPressure, 0.0}, {kMarginPressure, 0.0}}};
    for (Kept& k : kept) k.engineering = engineering_value(k.number);

    pressure_range_changed.raise();
    rescale_pressure_settings();

    const double range = engineering_value(kPressureRange);
    for (const Kept& k : kept) {
        // A pressure the controller was not heard to hold is not rewritten from a guess.
        if (!s_.vars.find(k.number)->from_controller) continue;
        double target = k.engineering;
        if (k.number == kMaxPressure && target > range + kSameEngineering) target = range;
        s_.tx.set_variable_int_xctrl(k.number, raw_keeping_engineering(k.number, target), ControlRef{});
    }
}

}  // namespace zarn
