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
    int exit_code = 0;   // the program's exit code once it ends

    // The program ends with the code after the turn of the run loop in progress.
    void end_program(int code) {
        exit_code = code;
        program_running = 0;
    }
};

}  // namespace zarn
