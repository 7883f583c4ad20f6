#include "adjustment/adjustment_numbers.h"
#include "adjustment/setting_adjustment.h"
#include "runtime/text_format.h"
#include "variables/lookups.h"
#include "variables/scaling.h"

// The entries refused because of other settings: the two ramps exclude each
// other, each limit pair keeps its maximum above its minimum, and the commands
// stay under their maxima.
namespace zarn {

using namespace adjustment;

namespace {

constexpr int kRefusalSeconds = 2;

const char* const kLeaveDigitalRamp =
    "\nDigital Ramp is enabled."
    "\n\nTo disable digital ramp, Command Type"
    "\nwill be set to 0-5V Analog"
    "\n\nContinue and disable Digital Ramp?";

struct LimitPair {
    int number;
    int other;
    bool is_maximum;  // the number is the upper end of the pair
};
constexpr LimitPair kLimitPairs[] = {
    {81, 82, true},
    {82, 81, false},
    {87, 88, true},
    {88, 87, false},
};

}  // namespace

bool SettingAdjustment::refuse(int number, const std::string& why) {
    restore_controls(number);
    s_.msg.show_timed_message(why, kRefusalSeconds);
    return true;
}

bool SettingAdjustment::refused_outside_frame(int number, int raw) {
    if (raw >= 0 && raw <= kFrameValueMax) return false;
    return refuse(number, strformat("Entered value %d is outside 0 to %d", raw, kFrameValueMax));
}

bool SettingAdjustment::refused_before_comparing(int number, int raw, ControlRef source) {
    if (refused_outside_frame(number, raw)) return true;
    const int command_source = s_.vars.find(kCommandSource)->value;
    if (number == kAnalogRamp && raw != 0 && command_source == kDigitalRampSource)
        return refuse(number, "Digital Ramp is Enabled\nCannot enable Analog Ramp");
    if (number == kCommandSource && raw == kDigitalRampSource && s_.vars.find(kAnalogRamp)->value == 1)
        return refuse(number, "Analog Ramp is Enabled\nCannot enable Digital Ramp");
    if (source == digital_ramp_switch() && raw != kDigitalRampSource &&
        command_source == kDigitalRampSource && s_.ui.confirm("DIGITAL RAMP", kLeaveDigitalRamp, 2) != 1) {
        restore_controls(kCommandSource);
        return true;
    }
    return false;
}

bool SettingAdjustment::refused_by_limits(int number, int raw, ControlRef source) {
    for (const LimitPair& pair : kLimitPairs) {
        if (pair.number != number) continue;
        const int other = s_.vars.find(pair.other)->value;
        if (pair.is_maximum && raw <= other)
            return refuse(number, strformat("Entered valued %d is less than min value %d", raw, other));
        if (!pair.is_maximum && raw >= other)
            return refuse(number, strformat("Entered valued %d is greater than max value %d", raw, other));
    }
    if (number == kPressureCommand && raw > s_.vars.find(kMaxPressure)->value)
        return refuse(number, "Pressure command setting\nexceeds Max Pressure limit");
    // Counts typed by an engineer are taken as they are; a percentage, from a scaled field or
    // from a page without controls of its own, is held to the maximum displacement.
    if (number == kDisplacementCommand && !shows_raw_value(source) && raw > max_displacement_counts())
        return refuse(number, "Displacement command setting\nexceeds Max Displacement limit");
    return false;
}

// The displacement command counts that the maximum displacement percentage stands for.
int SettingAdjustment::max_displacement_counts() {
    const Variable& v = *s_.vars.find(kMaxDisplacement);
    return get_qcmd_counts(s_.vars, scale_count(s_.vars, v, v.value).value[0]);
}

}  // namespace zarn
