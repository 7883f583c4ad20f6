/*
 * Converts lines of the variable definition file into DefinitionLine and ScaleLine records and
 * reports the one range problem each may have.
 */
#include "variables/definition_line.h"

#include "runtime/text_format.h"

namespace zarn {

std::optional<DefinitionLine> parse_definition_line(std::string_view line) {
    DefinitionLine d;
    int fields = scan(line, "%d,%s[t44],%s[t44],%d,%d,%d,%d,%d,%d,%d,%d", d.number, d.name, d.short_name,
                      d.kind, d.view_level, d.min_value, d.max_value, d.default_value, d.tuning_mode,
                      d.user_setting, d.scale_type);
    // The count is the number of converted fields, so a line with 11 or more passes.
    if (fields < 11) return std::nullopt;
    return d;
}

std::optional<ScaleLine> parse_scale_line(std::string_view line) {
    ScaleLine s;
    int fields =
        scan(line, "%s[t44],%s[t44],%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", s.unit_name[0], s.unit_name[1],
             s.precision, s.eng_min[0], s.eng_max[0], s.eng_min[1], s.eng_max[1], s.count_min, s.count_max,
             s.alt_eng_min, s.alt_eng_max, s.alt_count_min, s.alt_count_max, s.alt_var);
    // Exactly 14 fields are accepted.
    if (fields != 14) return std::nullopt;
    return s;
}

const char* definition_line_problem(const DefinitionLine& d) {
    // Equal min and max are accepted.
    if (d.min_value > d.max_value) return "min_value above max_value";
    return nullptr;
}

const char* scale_line_problem(const ScaleLine& s) {
    if (s.precision < 0 || s.precision > kMaxPrecision) return "precision outside 0 to 6";
    return nullptr;
}

}  // namespace zarn
