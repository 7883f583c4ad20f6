#pragma once

#include <QString>

#include "variables/access.h"
#include "variables/variable_table.h"

namespace zarn {

// What the "All settings" table shows of one variable. The cells are kept as
// the texts shown, so a refresh can tell exactly which cells changed and
// repaint nothing else.
struct SettingsRow {
    int number = 0;
    int kind = kind_undefined;
    QString name;
    QString short_name;
    QString value;
    QString unit;
    QString range;
    QString default_value;
    QString tooltip;
    bool differs_from_default = false;
    bool editable = false;
};

SettingsRow settings_row(const VariableTable& vars, const Access& access, const Variable& v);

// Who may change a value from the table: nothing at display access, the
// user settings from basic access, the other settings from level 2, and the
// internal and file-only values only at level 5. A text follows the rule of
// the information page, which edits it.
bool setting_editable(const Variable& v, const Access& access);

}  // namespace zarn
