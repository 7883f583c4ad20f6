// A settings file beside the controller's values: what sending it would change.
#include "settings/settings_difference.h"

#include "runtime/line_reader.h"
#include "runtime/text_format.h"
#include "runtime/text_utils.h"
#include "settings/pump_settings.h"
#include "variables/engineering_text.h"
#include "variables/scaling.h"

namespace zarn {

namespace {

// Variables not shown in engineering units come back as their raw count. Otherwise the unit is
// appended after a space when it is non-empty. The number must be one the table holds, since find
// is dereferenced.
std::string in_units(const VariableTable& vars, int number, int raw) {
    const Variable& v = *vars.find(number);
    if (!shown_in_engineering_units(v)) return std::to_string(raw);
    const int u = unit_index(vars);
    const std::string unit = shown_unit(v, u);
    const std::string value = engineering_text(vars, v, raw, u);
    return unit.empty() ? value : value + " " + unit;
}

}  // namespace

// Reads every line of the file in order. A number appearing twice yields two entries, which
// changes_to_send collapses.
std::vector<SettingDifference> settings_difference(const VariableTable& vars,
                                                   const std::filesystem::path& path) {
    std::vector<SettingDifference> differences;
    LineReader reader{path};
    std::string line;
    while (ini_read_line(reader, line) > 0) {
        // Lines starting with ':' carry comments or the description, not entries.
        if (line.empty() || line[0] == ':') continue;
        SettingsEntry entry;
        if (!parse_settings_entry(line, entry) || entry.number < 1 || entry.number >= kVariableCount)
            continue;
        const Variable& v = *vars.find(entry.number);
        SettingDifference d;
        d.number = entry.number;
        if (v.kind == kind_text) {
            d.is_text = true;
            // The controller's text loses its line end so that it compares equal to the file's
            // bare value.
            d.controller_text = without_line_end(v.text);
            d.file_text = entry.value;
            if (d.controller_text == d.file_text) continue;
        } else {
            // A value that does not scan leaves file_value at its default 0, so it compares as 0.
            scan(entry.value, "%d", d.file_value);
            d.controller_value = v.value;
            if (d.file_value == d.controller_value) continue;
        }
        differences.push_back(std::move(d));
    }
    return differences;
}

std::string file_value_text(const VariableTable& vars, const SettingDifference& d) {
    return d.is_text ? d.file_text : in_units(vars, d.number, d.file_value);
}

std::string controller_value_text(const VariableTable& vars, const SettingDifference& d) {
    return d.is_text ? d.controller_text : in_units(vars, d.number, d.controller_value);
}

}  // namespace zarn
