#pragma once

#include "runtime/clock.h"
#include "settings/pump_settings.h"
#include "ui/user_interface.h"

namespace zarn {

class SettingsFilesPage;

// The page's printing group: the installed printers, printing the settings list through the
// print dialog (which also saves as PDF), and a preview of the pages.
void add_printing(SettingsFilesPage& page, const PumpSettings& settings, Clock& clock, UserInterface& ui);

}  // namespace zarn
