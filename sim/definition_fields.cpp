/*
 * Parses the comma-separated lines of the definition files with strict number rules. split_fields
 * cuts a line at every comma and trims spaces and tabs, whole_number and decimal_number accept a
 * field only when all of it parses, and read_channel_line and read_variable_line check the column
 * count, then read the numbered columns through whole_columns and give up on the first failure.
 * Columns that are checked but not kept are read into locals and dropped.
 */
#include "sim/definition_fields.h"

#include <charconv>

namespace zarn::sim {

namespace {

constexpr size_t kChannelColumns = 19;
constexpr size_t kVariableColumns = 11;
constexpr int kLastPosition = 40;

// Only spaces and tabs are trimmed; any other white space, such as a carriage return, stays in the
// field.
std::string_view trimmed(std::string_view field) {
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
    return field;
}

// Whatever the locale: the files write a decimal point.
bool decimal_number(std::string_view field) {
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // An empty field fails, as does one with anything after the number: "1.5x" stops at 'x'.
    return !field.empty() && error == std::errc() && end == field.data() + field.size();
}

// Reads the numbered columns into `out`, in the order given; false when any is not whole.
bool whole_columns(const std::vector<std::string_view>& fields,
                   std::initializer_list<std::pair<size_t, int*>> out) {
    // Columns are read in the list's order and the first failure stops the loop, leaving earlier
    // targets written; the callers then drop the whole object. Every column must be below
    // fields.size(), which the callers' count checks ensure.
    for (auto [column, target] : out) {
        std::optional<int> n = whole_number(fields[column]);
        if (!n) return false;
        *target = *n;
    }
    return true;
}

}  // namespace

std::vector<std::string_view> split_fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        // A line without commas gives one field, and a trailing comma gives an empty last field:
        // "a,b," yields three fields.
        const size_t comma = line.find(',', start);
        fields.push_back(
            trimmed(line.substr(start, comma == std::string_view::npos ? line.npos : comma - start)));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

std::optional<int> whole_number(std::string_view field) {
    // from_chars does not take a leading '+', so it is dropped here: "+5" reads as 5, while "+"
    // alone becomes empty and fails.
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // A value outside int fails with result_out_of_range, so "99999999999" gives nothing rather
    // than a wrapped number.
    if (field.empty() || error != std::errc() || end != field.data() + field.size()) return std::nullopt;
    return value;
}

std::optional<ChannelLine> read_channel_line(std::string_view line) {
    const std::vector<std::string_view> f = split_fields(line);
    // Fewer than 19 columns fail before any is indexed; extra columns are ignored.
    if (f.size() < kChannelColumns) return std::nullopt;
    ChannelLine c;
    int precision = 0, range_min1 = 0, range_max1 = 0, percent_offset = 0, unit_offset = 0;
    if (!whole_columns(f, {{0, &c.number},
                           {4, &precision},
                           {5, &c.range_min0},
                           {6, &c.range_max0},
                           {7, &range_min1},
                           {8, &range_max1},
                           {9, &c.eng_min},
                           {10, &c.eng_max},
                           {11, &c.count_min},
                           {12, &c.count_max},
                           {13, &c.eng_offset},
                           {14, &percent_offset},
                           {16, &unit_offset},
                           {17, &c.trace_on},
                           {18, &c.enabled}}))
        return std::nullopt;
    // Column 15, the unit factor, may hold a decimal and is only checked; the position must lie
    // between 0 and 40.
    if (!decimal_number(f[15]) || c.number < 0 || c.number > kLastPosition) return std::nullopt;
    // The name in column 1 is kept as trimmed, with no check, so it may be empty.
    c.name = std::string(f[1]);
    return c;
}

std::optional<VariableLine> read_variable_line(std::string_view line) {
    const std::vector<std::string_view> f = split_fields(line);
    // Column 2, the short name, is neither read nor checked; only the name in column 1 is kept.
    if (f.size() < kVariableColumns) return std::nullopt;
    VariableLine v;
    int view_level = 0, min_value = 0, tuning_mode = 0, user_setting = 0;
    if (!whole_columns(f, {{0, &v.number},
                           {3, &v.kind},
                           {4, &view_level},
                           {5, &min_value},
                           {6, &v.max_value},
                           {7, &v.default_value},
                           {8, &tuning_mode},
                           {9, &user_setting},
                           {10, &v.scale_type}}))
        return std::nullopt;
    v.name = std::string(f[1]);
    return v;
}

}  // namespace zarn::sim
