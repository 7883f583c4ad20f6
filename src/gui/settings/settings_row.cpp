/*
 * Turns one variable into the texts of its table row and decides whether the current access level
 * may change it. Values and defaults are formatted in engineering units when the variable is shown
 * that way, and as raw counts otherwise.
 */
#include "gui/settings/settings_row.h"

#include "adjustment/setting_adjustment.h"
#include "gui/widgets/control_registry.h"
#include "variables/engineering_text.h"
#include "variables/scaling.h"

namespace zarn {

namespace {

QString count_text(const VariableTable& vars, const Variable& v, int raw) {
    // The value and the default both go through this, so the two cells read alike.
    if (shown_in_engineering_units(v)) return to_qstring(engineering_text(vars, v, raw, unit_index(vars)));
    return QString::number(raw);
}

QString value_text(const VariableTable& vars, const Variable& v) {
    // A text read from the controller keeps the line end of the reply, which a cell cannot show.
    if (v.kind == kind_text) {
        QString text = to_qstring(v.text);
        while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
        return text;
    }
    return count_text(vars, v, v.value);
}

QString kind_description(int kind) {
    switch (kind) {
        case kind_unlisted:
            return "internal";
        case kind_integer:
            return "integer";
        case kind_text:
            return "text";
        case kind_file_only:
            return "integer, kept in settings files only";
        case kind_scaled:
            return "scaled integer";
        default:
            return "undefined";
    }
}

}  // namespace

bool setting_editable(const Variable& v, const Access& access) {
    const int level = access.access_level;
    // A level of zero or below is display access: nothing is editable, whatever the kind.
    if (level <= 0) return false;
    switch (v.kind) {
        case kind_text:
            // Texts are edited through the information page's prompt, which keeps the test records out.
            return access.text_editable(v) && SettingAdjustment::listed_on_info_page(v);
        case kind_unlisted:
        case kind_file_only:
            return level >= 5;
        case kind_integer:
        case kind_scaled:
            // Example: at level 1 a variable with user_setting 1 is editable and one with 0 is
            // not; from level 2 both are.
            return v.user_setting == 1 || level >= 2;
        default:
            return false;
    }
}

SettingsRow settings_row(const VariableTable& vars, const Access& access, const Variable& v) {
    SettingsRow row;
    row.number = v.number;
    row.kind = v.kind;
    row.name = to_qstring(v.name);
    row.short_name = to_qstring(v.short_name);
    row.value = value_text(vars, v);
    row.unit = to_qstring(shown_unit(v, unit_index(vars)));
    row.range = to_qstring(range_text(vars, v));
    // A text leaves the default cell empty and never counts as differing.
    if (v.kind != kind_text) {
        row.default_value = count_text(vars, v, v.default_value);
        // A text has no factory default to differ from.
        row.differs_from_default = v.value != v.default_value;
    }
    // The first arg puts the number in %1; the three-string arg then fills %2, %3 and %4 in order.
    row.tooltip = QString("Variable %1: %2\n%3\nRange %4")
                      .arg(v.number)
                      .arg(row.short_name, kind_description(v.kind), row.range);
    row.editable = setting_editable(v, access);
    return row;
}

}  // namespace zarn
