#include "gui/widgets/setting_entry.h"

#include <QLocale>

#include "gui/widgets/control_registry.h"
#include "variables/engineering_text.h"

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

}  // namespace

SettingEntryResult commit_setting_entry(const SettingServices& services, int number, const QString& typed) {
    Variable* found = services.variables.find(number);
    if (!found || !found->defined() || found->kind == kind_text) return {SettingEntryResult::refused, {}};
    // A long procedure is running: no setting is changed under it.
    if (services.flags.trap_input) return {SettingEntryResult::refused, {}};
    const Variable& v = *found;
    const QString text = typed.trimmed();
    if (text.isEmpty()) return not_understood(QString("Variable %1: no value entered").arg(number));

    int raw = 0;
    if (v.kind == kind_scaled) {
        double entered = 0.0;
        if (!parse_real(text, entered))
            return not_understood(QString("Variable %1: \"%2\" is not a number").arg(number).arg(text));
        raw = counts_as_read(services.variables, v, entered);
    } else if (!parse_whole(text, raw)) {
        return not_understood(QString("Variable %1: \"%2\" is not a whole number").arg(number).arg(text));
    }
    // Nothing to send, even for a value the controller holds outside the range.
    if (raw == v.value) return {SettingEntryResult::unchanged, {}};
    if (!within_range(v, raw))
        return {SettingEntryResult::refused,
                to_qstring(outside_range_text(services.variables, v, from_qstring(text)))};

    switch (services.adjust.adjust_variable(number, raw, ControlRef{})) {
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
