#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zarn {

// One value of the live data block as a data definition file describes it:
// its 19 columns in file order.
struct ChannelLine {
    int number = 0;
    std::string name;
    std::string unit0;
    std::string unit1;
    int precision = 0;
    int range_min0 = 0;
    int range_max0 = 0;
    int range_min1 = 0;
    int range_max1 = 0;
    int eng_min = 0;
    int eng_max = 0;
    int count_min = 0;
    int count_max = 0;
    int eng_offset = 0;
    int percent_offset = 0;
    double unit_factor = 1.0;
    int unit_offset = 0;
    int trace_on = 0;
    int enabled = 0;
};

// Nothing unless all 19 columns are there and the channel number is below 41.
std::optional<ChannelLine> parse_channel_line(std::string_view text);

}  // namespace zarn
