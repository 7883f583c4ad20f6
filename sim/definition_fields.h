#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The simulator reads the lines of the definition files with its own few rules rather than the
// program's readers, so that a fault in the program's reading shows as a disagreement between
// the two ends instead of being shared by them.
namespace zarn::sim {

// The comma-separated fields of a line, spaces around each one removed.
std::vector<std::string_view> split_fields(std::string_view line);

// A field holding a whole decimal number (an optional sign and digits only), else nothing.
std::optional<int> whole_number(std::string_view field);

// One line of a data definition file: the columns the simulated controller uses to put a value
// into the block.
struct ChannelLine {
    int number = 0;
    std::string name;
    int range_min0 = 0;
    int range_max0 = 0;
    int eng_min = 0;
    int eng_max = 0;
    int count_min = 0;
    int count_max = 0;
    int eng_offset = 0;
    int trace_on = 0;
    int enabled = 0;
};

// Nothing unless the line has the 19 columns of a channel (number, name, two units, precision,
// four range ends, engineering and count ends, two offsets, unit factor and offset, trace and
// enabled switches) with whole numbers where numbers belong and a position of 0 to 40.
std::optional<ChannelLine> read_channel_line(std::string_view line);

// The first columns of a variable definition line that a controller needs.
struct VariableLine {
    int number = 0;
    std::string name;
    int kind = 0;
    int max_value = 0;
    int default_value = 0;
    int scale_type = 0;
};

// Nothing unless the line has at least the 11 columns of a variable definition (number, name,
// short name, kind, view level, lowest, highest and default value, tuning mode, user setting,
// scale type) with whole numbers where numbers belong.
std::optional<VariableLine> read_variable_line(std::string_view line);

}  // namespace zarn::sim
