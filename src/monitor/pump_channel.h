#pragma once

#include <array>
#include <string>

#include "ui/control_ref.h"

namespace zarn {

constexpr int kChannelCount = 41;  // channel indices 0 to 40
constexpr int kNoChannel = 40;     // a torque index of 40 means "no such channel"

// One live data channel: where its value sits in the controller's data block,
// how counts become engineering units in both unit systems, and the latest
// value with the range seen since the definition was loaded.
struct PumpChannel {
    int trace_on = 1;
    int trace_color = 0;
    int raw = 0;
    int count_offset = 0;
    int percent_int = 0;
    double percent = 0.0;
    double slope = 1.0;
    double percent_slope = 1.0;
    int eng_offset = 0;
    int percent_offset = 0;
    int precision = 0;
    double scaled_value[2] = {0.0, 0.0};
    double max_seen_value[2] = {0.0, 0.0};
    double min_seen_value[2] = {0.0, 0.0};
    // False until the first value was shown: the extremes start from it.
    bool extremes_seen = false;
    double unit_factor = 1.0;
    int unit_offset = 0;
    int unit_system = 0;
    std::string unit_name[2];
    int range_max[2] = {4000, 4000};
    int range_min[2] = {0, 0};
    int max_count = 0;
    int min_count = 4095;
    std::string name;
    int data_position = 0;
    int trace_number = 1;
    int enabled = 0;
    int shown = 0;
    int eng_max = 0;
    int eng_min = 0;
    int count_max = 0;
    int count_min = 0;
    // Set by the live cycle for a channel read as a signed 16-bit number.
    bool signed16 = false;
    // Numeric places on the panels that show the value in the current unit system.
    std::array<ControlRef, 12> value_places{};

    // The value in the unit system the channel shows.
    double shown_value() const { return scaled_value[unit_system == 1 ? 1 : 0]; }
    const std::string& shown_unit() const { return unit_name[unit_system == 1 ? 1 : 0]; }
};

}  // namespace zarn
