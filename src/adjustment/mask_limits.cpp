#include <vector>

#include "adjustment/setting_adjustment.h"

// An error mask switched on or off moves the fault limits of its sensor: a
// masked sensor gets limits it can never cross, an unmasked one its working
// limits back.
namespace zarn {

namespace {

struct Limit {
    int number;
    int value;
};

struct MaskRule {
    int mask;
    std::vector<Limit> when_set;
    std::vector<Limit> when_clear;
};

const std::vector<MaskRule>& mask_rules() {
    static const std::vector<MaskRule> rules = {
        {281, {{280, 8192}}, {{280, 0}}},
        {282, {{400, 100}, {401, 4000}}, {{400, 0}, {401, 4095}, {280, 0}}},
        {283, {{402, 410}, {403, 4050}}, {{402, 0}, {403, 4095}, {280, 0}}},
        {284, {{404, 410}, {405, 4050}}, {{404, 0}, {405, 4095}, {280, 0}}},
        {286, {{406, 100}, {407, 2400}}, {{406, 0}, {407, 4095}}},
    };
    return rules;
}

struct Lamp {
    int mask;
    int lit_value;
};
constexpr Lamp kLamps[] = {{281, 8192}, {282, 4}, {283, 2}, {284, 8}};

}  // namespace

// The companions are written on their own: the control the mask came from shows the mask.
void SettingAdjustment::set_mask_limits(int number, ControlRef /*source*/) {
    for (const MaskRule& rule : mask_rules()) {
        if (rule.mask != number) continue;
        const bool set = s_.vars.find(number)->value != 0;
        for (const Limit& limit : set ? rule.when_set : rule.when_clear)
            s_.tx.set_variable_int_xctrl(limit.number, limit.value, ControlRef{});
    }
}

void SettingAdjustment::update_mask_controls(int number) {
    for (const Lamp& lamp : kLamps)
        if (lamp.mask == number)
            mask_lamp_changed.raise(number, s_.vars.find(number)->value == lamp.lit_value);
}

}  // namespace zarn
