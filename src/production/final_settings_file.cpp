/*
 * Keeps offering the save dialog for all pump settings until save_all_settings_as reports 1; any
 * answer but OK to the retry prompt returns false.
 */
#include "production/final_settings_file.h"

#include "settings/pump_settings.h"
#include "ui/user_interface.h"

namespace zarn {

bool save_final_settings_file(PumpSettings& settings, UserInterface& ui) {
    while (settings.save_all_settings_as(0) != 1) {
        if (ui.confirm("WRITE FILE CANCELLED",
                       "\n\nThe test procedure requires saving pump settings\n\nPress OK to try again",
                       2) != 1)
            return false;
    }
    return true;
}

}  // namespace zarn
