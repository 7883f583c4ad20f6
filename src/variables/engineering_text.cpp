/*
 * Formats a variable's raw counts as engineering text with the scaling conversions, builds the
 * range and out-of-range messages, and maps an entered engineering value back to counts.
 */
#include "variables/engineering_text.h"

#include "runtime/text_format.h"
#include "variables/scaling.h"

namespace zarn {

namespace {

bool linear_or_pressure(const Variable& v) { return v.scale_type == 1 || v.scale_type == 2; }

}  // namespace

bool shown_in_engineering_units(const Variable& v) {
    // A signed offset (scale type -1) is shown in engineering units but gets no unit from
    // shown_unit.
    return v.kind == kind_scaled && (linear_or_pressure(v) || v.scale_type == -1);
}

int shown_precision(const Variable& v) { return coil_current_in_amps(v) ? 2 : v.precision; }

std::string shown_unit(const Variable& v, int u) {
    if (v.kind != kind_scaled || !linear_or_pressure(v)) return {};
    if (coil_current_in_amps(v)) return "Amps";
    // Unit system 1 takes the second unit name; any other value takes the first.
    return v.unit_name[u == 1 ? 1 : 0];
}

std::string engineering_text(const VariableTable& vars, const Variable& v, int raw, int u) {
    return format_real(shown_engineering(vars, v, raw, u), shown_precision(v));
}

int counts_as_read(const VariableTable& vars, const Variable& v, double entered) {
    const int u = unit_index(vars);
    // The held value is tried first, then min, then max. An entry equal to one of their shown
    // texts returns that count exactly, so reading a shown value back cannot shift it by a count.
    for (int raw : {v.value, v.min_value, v.max_value}) {
        double shown = 0.0;
        // The shown text is parsed again, so both sides carry the same rounding to precision.
        if (parse_real_text(engineering_text(vars, v, raw, u), shown) && entered == shown) return raw;
    }
    return counts_of_entry(vars, v, entered);
}

bool within_range(const Variable& v, int raw) { return raw >= v.min_value && raw <= v.max_value; }

std::string range_text(const VariableTable& vars, const Variable& v) {
    // For a text variable, max_value is the character limit.
    if (v.kind == kind_text) return strformat("up to %d characters", v.max_value);
    std::string text = strformat("%d..%d", v.min_value, v.max_value);
    if (!shown_in_engineering_units(v)) return text;
    const int u = unit_index(vars);
    text +=
        " (" + engineering_text(vars, v, v.min_value, u) + ".." + engineering_text(vars, v, v.max_value, u);
    const std::string unit = shown_unit(v, u);
    if (!unit.empty()) text += " " + unit;
    return text + ")";
}

std::string outside_range_text(const VariableTable& vars, const Variable& v, const std::string& typed) {
    return strformat("Variable %d: %s is outside %s", v.number, typed.c_str(), range_text(vars, v).c_str());
}

}  // namespace zarn
