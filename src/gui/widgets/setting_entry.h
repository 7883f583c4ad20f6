#pragma once

#include <QString>

#include "gui/widgets/setting_services.h"

namespace zarn {

// How a value typed into a setting's field or into the "All settings" table ended.
struct SettingEntryResult {
    enum Outcome { written, unchanged, refused, not_understood };
    Outcome outcome = refused;
    // Why the entry was not taken, when the person has no other way to learn it.
    QString why;
};

// Takes a typed value through the same write path as every other control:
// an engineering value for a scaled variable, the raw value for the others.
// A value entered as the stored value is shown sends nothing, and entries
// outside the variable's range never reach the controller.
SettingEntryResult commit_setting_entry(const SettingServices& services, int number, const QString& typed);

}  // namespace zarn
