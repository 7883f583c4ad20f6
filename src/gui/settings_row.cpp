/*
 * Builds the texts of a settings-table row from a variable: value, unit, range, default and
 * tooltip, plus whether the current access level may edit it. Scaled variables of scale type 1 or
 * 2 show their values in the unit set chosen by display_units. Type -1 shows the raw value minus
 * the signed offset, and every other variable shows raw counts. Ranges and defaults of these
 * scaled variables go through engineering_at_count.
 */
#include "gui/settings_row.h"

#include "adjustment/setting_adjustment.h"
#include "gui/control_registry.h"
#include "runtime/text_format.h"
#include "variables/scaling.h"

namespace zarn {

namespace {

// A signed-offset variable holds value + 32767 so that the frame stays unsigned.
constexpr int kSignedOffset = 32767;

// Picks the second unit set only when display_units is exactly 1; any other value picks the first.
int unit_index(const VariableTable& vars) { return vars.display_units == 1 ? 1 : 0; }

bool linear_or_pressure(const Variable& v) { return v.scale_type == 1 || v.scale_type == 2; }

// Scale types 1, 2 and -1 get engineering text in the range and the default; other scaled types
// show raw counts just as integers do.
bool shown_scaled(const Variable& v) {
    return v.kind == kind_scaled && (linear_or_pressure(v) || v.scale_type == -1);
}

QString engineering_text(VariableTable& vars, const Variable& v, int raw) {
    return QString::fromStdString(format_real(engineering_at_count(vars, v.number, raw), v.precision));
}

QString value_text(const VariableTable& vars, const Variable& v) {
    // A text read from the controller keeps the line end of the reply, which a cell cannot show.
    if (v.kind == kind_text) {
        QString text = to_qstring(v.text);
        while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
        return text;
    }
    // Example: a stored 32767 shows 0, 32770 shows 3, and 0 shows -32767.
    if (v.kind == kind_scaled && v.scale_type == -1) return QString::number(v.value - kSignedOffset);
    if (v.kind == kind_scaled && linear_or_pressure(v))
        return QString::fromStdString(format_real(v.scaled_value[unit_index(vars)], v.precision));
    return QString::number(v.value);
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

QString range_text(VariableTable& vars, const Variable& v) {
    // For a text, max_value is its length limit, for example "up to 20 characters".
    if (v.kind == kind_text) return QString("up to %1 characters").arg(v.max_value);
    QString text = QString("%1..%2").arg(v.min_value).arg(v.max_value);
    // Without engineering text the range stays in raw counts, for example "0..1000".
    if (!shown_scaled(v)) return text;
    text += QString(" (%1..%2")
                .arg(engineering_text(vars, v, v.min_value), engineering_text(vars, v, v.max_value));
    // The unit name is added only for linear or pressure types and only when it is not empty, so a
    // signed-offset range shows numbers alone.
    if (linear_or_pressure(v) && !v.unit_name[unit_index(vars)].empty())
        text += " " + to_qstring(v.unit_name[unit_index(vars)]);
    return text + ")";
}

bool setting_editable(const Variable& v, const Access& access) {
    const int level = access.access_level;
    // A level of zero or below is display access, at which nothing is editable.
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
            // A user setting is editable from level 1; the other integer and scaled values need
            // level 2.
            return v.user_setting == 1 || level >= 2;
        default:
            return false;
    }
}

SettingsRow settings_row(VariableTable& vars, const Access& access, const Variable& v) {
    SettingsRow row;
    row.number = v.number;
    row.kind = v.kind;
    row.name = to_qstring(v.name);
    row.short_name = to_qstring(v.short_name);
    row.value = value_text(vars, v);
    // Every other kind leaves the unit cell empty.
    if (v.kind == kind_scaled && linear_or_pressure(v)) row.unit = to_qstring(v.unit_name[unit_index(vars)]);
    row.range = range_text(vars, v);
    if (v.kind != kind_text) {
        // Defaults follow the same rule as the range: engineering text for shown_scaled variables,
        // a raw count otherwise.
        row.default_value =
            shown_scaled(v) ? engineering_text(vars, v, v.default_value) : QString::number(v.default_value);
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
