#pragma once

namespace zarn {

// The lifecycle and mode flags of the running program, read by every
// subsystem and set by the start-up sequence and the run loop.
struct ProgramFlags {
    int program_running = 1;
    int initializing = 1;
    int loading_gui = 1;
    int startup_mode = 0;
    int offline_mode = 0;  // working without a controller
    int production_test_mode = 0;
    int pcbtest_mode = 0;
    int devmode = 0;
    int get_variables_on_connect = 1;
    int trap_input = 0;  // a long procedure runs: setting callbacks ignore commits
};

}  // namespace zarn
