#pragma once

#include <string>

namespace zarn {

// The command-line options of the desktop program. Each is recognised by a
// case-insensitive search for its letters anywhere in the command line, so
// "DEVICE" selects "dev" as surely as "-dev" does; service engineers have
// long started the program with whatever spelling their shortcut holds.
struct StartOptions {
    bool sdbg = false;           // every start-up step shows its text and pauses
    bool dev = false;            // level 5, developer mode, engineer panel at start
    bool eng = false;            // level 5, engineer panel at start
    bool qzp = false;            // level 5 without the engineer panel at start
    bool varpnl = false;         // level 5, engineer command panel at start
    bool nodsp = false;          // software download without the DSP step
    bool use601 = false;         // live data block 601 instead of 600
    bool askcon = false;         // ask how to connect instead of searching
    bool no_connect = false;     // "-c": no connection attempt at start
    bool dbg53 = false;          // cam calibration debugging
    bool few_variables = false;  // "-v" with "dev": connecting reads only the key variables
    bool ptmode = false;         // production-test mode
    bool startupmode = false;    // the start-mode panel during start-up

    // The engineer panel is shown at start.
    bool engineer_panel_at_start() const { return (dev || eng) && !qzp; }
};

// `command_line` is everything after the program's own name.
StartOptions parse_command_line(const std::string& command_line);

}  // namespace zarn
