#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/start_options.h"
#include "app/system.h"

namespace zarn {

// The desktop program's start: panels, definitions, options, start-up mode,
// the first connection and the first picture, in a fixed order. The program
// around it builds the panels and shows them through the hooks.
class StartUp {
public:
    // The start-up modes kept in the options file.
    static const char* startup_mode_name(int mode);

    struct Hooks {
        // Builds every panel, calling `loaded` with each panel's name; false when one failed.
        std::function<bool(const std::function<void(const std::string&)>& loaded)> build_panels;
        // The start-mode panel: the mode chosen on OK, nothing on Cancel.
        std::function<std::optional<int>(int preselected, const std::string& message)> start_mode_panel;
        std::function<void(bool side_by_side)> show_engineer_panel;
        std::function<void()> show_engineer_command_panel;
        std::function<void()> show_main_page;
        std::function<void()> set_engineer_panel_title;
        int screen_width = 1366;
    } hooks;

    StartUp(System& system, StartOptions options) : s_(system), options_(options) {}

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
    int exit_code_ = 0;
    std::vector<std::string> step_texts_;
};

}  // namespace zarn
