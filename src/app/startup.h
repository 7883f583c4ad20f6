#pragma once

#include <string>

#include "app/start_options.h"
#include "app/startup_screens.h"
#include "app/system.h"

namespace zarn {

// The desktop program's start: panels, definitions, options, start-up mode,
// the first connection and the first picture, in a fixed order. The program
// around it builds the panels and shows them (StartUpScreens).
class StartUp {
public:
    // The start-up modes kept in the options file.
    static const char* startup_mode_name(int mode);

    StartUp(System& system, StartOptions options, StartUpScreens& screens)
        : s_(system), options_(options), screens_(screens) {}

    // Runs the sequence up to the run loop. 1: run the loop; otherwise the
    // program ends with exit_code() (-1 when a panel could not be built).
    int run();
    int exit_code() const { return exit_code_; }

    // The start-mode panel; from its button the mode applies at the next start.
    void select_start_mode();
    // The step texts shown so far with "sdbg", for anyone who wants to see the order.
    const std::vector<std::string>& step_texts() const { return step_texts_; }

private:
    void step_text(const std::string& text);
    void apply_command_line();
    bool check_files_and_folders();
    void init_subsystems();
    void apply_startup_mode();
    // False when the person chose to end the program.
    bool first_connection();
    bool ask_connection_method();
    bool search_or_offer_choices();
    void after_connection();
    void show_panels();

    System& s_;
    StartOptions options_;
    StartUpScreens& screens_;
    int exit_code_ = 0;
    std::vector<std::string> step_texts_;
};

}  // namespace zarn
