/*
 * Opens the production test and the board test from the start panel, each behind an access level;
 * below that level a password is asked for, and a lower code refuses entry without changing the
 * level.
 */
#include "production/test_mode_entry.h"

#include <algorithm>

#include "link/connection.h"
#include "link/serial_link.h"
#include "production/board_test.h"
#include "production/production_test.h"
#include "runtime/program_flags.h"
#include "ui/messages.h"
#include "variables/access.h"

namespace zarn {

bool TestModeEntry::enter_production_test() {
    Access& access = s_.access;
    if (access.access_level < kProductionLevel) {
        // A customer's code does not open the factory's procedures.
        const int level = access.enter_pw("ENTER PASSWORD FOR PRODUCTION TP");
        if (level < kProductionLevel) return false;
        // The level taken from a code is capped at 5: a code of level 7 opens the test at level 5.
        access.access_level = std::min(level, 5);
    }
    s_.flags.offline_mode = 0;
    // A failed connection only shows a message; the test starts anyway.
    if (s_.link.comport == 0 && s_.flags.devmode != 1 && s_.connection.open_and_connect32() != 1)
        s_.msg.show_timed_message("PUMP NOT CONNECTED TO PC", 4);
    s_.production.start();
    access.limit_access();
    return true;
}

bool TestModeEntry::enter_board_test() {
    Access& access = s_.access;
    if (access.access_level < kBoardTestLevel) {
        const int level = access.enter_pw("ENTER PASSWORD FOR BOARD TEST");
        if (level < kBoardTestLevel) return false;
        access.access_level = std::min(level, 5);
    }
    s_.flags.offline_mode = 0;
    s_.board_test.start();
    access.limit_access();
    return true;
}

}  // namespace zarn
