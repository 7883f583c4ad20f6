#pragma once

#include <optional>
#include <string>
#include <string_view>

// The two line kinds of the variable definition file, as read from the text.
namespace zarn {

struct DefinitionLine {
    int number = 0;
    std::string name;
    std::string short_name;
    int kind = 0;
    int view_level = 0;
    int min_value = 0;
    int max_value = 0;
    int default_value = 0;
    int tuning_mode = 0;
    int user_setting = 0;
    int scale_type = 0;

    // Scale types 1 and 2 are followed by their scale line.
    bool has_scale_line() const { return scale_type == 1 || scale_type == 2; }
};

struct ScaleLine {
    std::string unit_name[2];
    int precision = 0;
    int eng_min[2] = {0, 0};
    int eng_max[2] = {0, 0};
    int count_min = 0;
    int count_max = 0;
    int alt_eng_min = 0;
    int alt_eng_max = 0;
    int alt_count_min = 0;
    int alt_count_max = 0;
    int alt_var = 0;
};

// Nothing when fewer than its 11 fields convert; fields after them are ignored.
std::optional<DefinitionLine> parse_definition_line(std::string_view line);
// Nothing unless exactly its 14 fields convert.
std::optional<ScaleLine> parse_scale_line(std::string_view line);

// The greatest number of decimals a scaled value is shown with.
inline constexpr int kMaxPrecision = 6;

// Why a definition line that converted cannot be used (its min_value above its
// max_value), or nullptr when it can.
const char* definition_line_problem(const DefinitionLine& d);
// Why a scale line that converted cannot be used (a precision outside 0 to 6),
// or nullptr when it can.
const char* scale_line_problem(const ScaleLine& s);

}  // namespace zarn
