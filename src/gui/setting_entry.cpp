#include "gui/setting_entry.h"

#include <QLocale>

#include "gui/settings_row.h"
#include "runtime/text_format.h"
#include "variables/scaling.h"

namespace zarn {

namespace {

// Written with a point as the program's files are, or with a comma as a person on a German
// keyboard types it; no field has thousands separators, so a comma can mean nothing else.
bool parse_real(QString text, double& out) {
    bool ok = false;
    out = QLocale::c().toDouble(text.replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    return ok;
}

bool parse_whole(const QString& text, int& out) {
    bool ok = false;
    out = QLocale::c().toInt(text, &ok);
    return ok;
}

SettingEntryResult not_understood(const QString& why) { return {SettingEntryResult::not_understood, why}; }

// The number the person reads for a count of the variable, at the precision it is shown with.
double shown_number(VariableTable& vars, const Variable& v, int raw) {
    double shown = 0.0;
    parse_real(QString::fromStdString(format_real(engineering_at_count(vars, v.number, raw), v.precision)),
               shown);
    return shown;
}

// What the person reads is what counts: a value entered as the stored value is shown is no
// change, and one entered as an end of the range is shown is that end, whatever count the
// conversion back would give (341 bar shown for 2420 counts converts back to 2419).
int raw_of_engineering_entry(System& system, const Variable& v, double entered) {
    VariableTable& vars = system.variables;
    if (entered == shown_number(vars, v, v.value)) return v.value;
    if (entered == shown_number(vars, v, v.min_value)) return v.min_value;
    if (entered == shown_number(vars, v, v.max_value)) return v.max_value;
    return system.adjust.raw_from_engineering(v.number, entered);
}

}  // namespace

SettingEntryResult commit_setting_entry(System& system, int number, const QString& typed) {
    Variable* found = system.variables.find(number);
    if (!found || !found->defined() || found->kind == kind_text) return {SettingEntryResult::refused, {}};
    // A long procedure is running: no setting is changed under it.
    if (system.flags.trap_input) return {SettingEntryResult::refused, {}};
    const Variable& v = *found;
    const QString text = typed.trimmed();
    if (text.isEmpty()) return not_understood(QString("Variable %1: no value entered").arg(number));

    int raw = 0;
    if (v.kind == kind_scaled) {
        double entered = 0.0;
        if (!parse_real(text, entered))
            return not_understood(QString("Variable %1: \"%2\" is not a number").arg(number).arg(text));
        raw = raw_of_engineering_entry(system, v, entered);
    } else if (!parse_whole(text, raw)) {
        return not_understood(QString("Variable %1: \"%2\" is not a whole number").arg(number).arg(text));
    }
    // Nothing to send, even for a value the controller holds outside the range.
    if (raw == v.value) return {SettingEntryResult::unchanged, {}};
    if (raw < v.min_value || raw > v.max_value) {
        return {
            SettingEntryResult::refused,
            QString("Variable %1: %2 is outside %3").arg(number).arg(text, range_text(system.variables, v))};
    }

    switch (system.adjust.adjust_variable(number, raw, ControlRef{})) {
        case 1:
            return {SettingEntryResult::written, {}};
        case 0:
            return {SettingEntryResult::unchanged, {}};
        default:
            // The write path has told the person why.
            return {SettingEntryResult::refused, {}};
    }
}

}  // namespace zarn
