/*
 * Brings the desktop program up in a fixed order: panels, baseline access, command-line options,
 * required files and folders, subsystems and the options file, an optional start-mode choice, the
 * stored start mode, the first connection and the panels. loading_gui is 2 while building and
 * initialising, 1 while connecting and 0 once ready. run returns -1 when the panels cannot be
 * built, 0 when the program is to end and 1 when it is ready; exit_code_ keeps the code for the
 * ending paths. With sdbg each step is announced and paused on.
 */
#include "app/startup.h"

#include "app/version.h"
#include "production/test_mode_entry.h"
#include "runtime/platform_paths.h"
#include "runtime/text_format.h"
#include "settings/plot_ini.h"
#include "ui/panels.h"

namespace zarn {

namespace {

// The pause after each announced step, passed to clock.delay.
constexpr double kStepPause = 0.5;
constexpr const char* kStepPrefix = "ZARN OLVE GUI\n";

// create_directories also makes missing parent folders, and an existing folder is not an error.
void create_folder(const std::filesystem::path& folder) {
    // A folder that cannot be created shows up later, when a file in it cannot be written.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
}

}  // namespace

// Mode numbers 1 to 5 as the start-mode panel and messages show them; 0, a mode never stored, and
// any other number read NOT SET.
const char* StartUp::startup_mode_name(int mode) {
    switch (mode) {
        case 1:
            return "User mode";
        case 2:
            return "Production TP";
        case 3:
            return "PCB Test";
        case 4:
            return "Demo mode";
        case 5:
            return "Engineering";
        default:
            return "NOT SET";
    }
}

// Without sdbg a step costs nothing; with it the text is kept in step_texts_, replaces the
// progress popup's text and is followed by a pause.
void StartUp::step_text(const std::string& text) {
    if (!options_.sdbg) return;
    step_texts_.push_back(kStepPrefix + text);
    s_.messages.update_progress_popup(kStepPrefix + text, 0);
    s_.clock.delay(kStepPause);
}

int StartUp::run() {
    ProgramFlags& flags = s_.flags;
    flags.initializing = 1;
    flags.loading_gui = 2;

    const std::string banner = strformat("ZARN/OLVE GUI\n%s\n%s", versiontext, part_number);
    s_.messages.show_timed_message(banner, 2);
    s_.messages.show_progress_popup(banner, 0);

    // build_panels reports each panel it loads through the callback, which turns it into a step
    // text.
    const bool built = screens_.build_panels(
        [this](const std::string& panel) { step_text(strformat("loaded %s from UIR", panel.c_str())); });
    if (!built) {
        exit_code_ = -1;
        return exit_code_;
    }
    step_text("All panels loaded UIR file");
    step_text("Tab panels loaded");

    // The baseline the command line and the start mode raise from: level 1, no developer mode, no
    // port.
    s_.access.access_level = 1;
    flags.devmode = 0;
    s_.link.comport = 0;
    step_text("Variable arrays initialized");

    apply_command_line();
    if (!check_files_and_folders()) return 0;
    init_subsystems();
    // init_variables can clear program_running; init_subsystems then stops early and run ends
    // here.
    if (!flags.program_running) return 0;

    // The panel comes after the options file was loaded, so it preselects the stored mode, and
    // before apply_startup_mode, so a new choice takes effect in this run.
    if (options_.startupmode) {
        s_.messages.hide_progress_popup();
        select_start_mode();
        s_.messages.show_timed_message(strformat("ZARN/OLVE GUI Controller Setup\n%s", versiontext), 1);
    }
    apply_startup_mode();

    flags.loading_gui = 1;
    if (!first_connection()) return 0;
    after_connection();
    show_panels();
    flags.loading_gui = 0;
    return 1;
}

// Both flags are reset first so that only an option sets them. dev and eng both give level 5 and
// the engineer panel, but only dev sets developer mode; qzp and varpnl give level 5 alone.
void StartUp::apply_command_line() {
    ProgramFlags& flags = s_.flags;
    Access& access = s_.access;
    flags.get_variables_on_connect = 1;
    flags.production_test_mode = 0;
    if (options_.dev) {
        access.access_level = 5;
        flags.devmode = 1;
        access.access_engpanel = 1;
    }
    if (options_.eng) {
        access.access_level = 5;
        access.access_engpanel = 1;
    }
    if (options_.qzp || options_.varpnl) access.access_level = 5;
    if (options_.nodsp) s_.download.nodsp = 1;
    if (options_.dbg53) s_.calibration.debug_cmd_53_54 = 1;
    if (options_.few_variables) flags.get_variables_on_connect = 0;
    if (options_.ptmode) flags.production_test_mode = 1;
}

// A missing canvars file ends the program with exit code 0. A failure to create the default plot
// files only shows a message, and folders are created without checking the result.
bool StartUp::check_files_and_folders() {
    std::error_code ec;
    const std::filesystem::path& canvars = s_.variables.canvars_filename;
    if (!std::filesystem::is_regular_file(canvars, ec)) {
        s_.messages.hide_progress_popup();
        s_.ui.message_box("FATAL ERROR",
                          strformat("Variiable defintion file was not found\n%s\n\nZARN GUI cannot run",
                                    canvars.string().c_str()));
        s_.flags.program_running = 0;
        exit_code_ = 0;
        return false;
    }
    std::string error;
    if (!create_default_plot_inifiles(s_.options.folder(), &error)) s_.messages.show_timed_message(error, 2);
    create_folder(s_.settings.pump_settings_folder);
    create_folder(s_.tuning.tuning_settings_folder);
    const std::filesystem::path data = platform_data_dir();
    create_folder(data / "Data_Logs");
    create_folder(data / "HiSpeed_Data_Logs");
    s_.ui.set_label(ctrl(devPanel, dev::title), strformat("ZARN/OLVE GUI-Engineer panel %s", versiontext));
    step_text("Folder names initialized");
    return true;
}

// Each step runs its work, when it has any, and then announces its text; the steps with no work
// only announce.
void StartUp::init_subsystems() {
    auto step = [this](const std::function<void()>& work, const char* text) {
        if (work) work();
        step_text(text);
    };
    step([this] { s_.channels.program_dir = s_.program_dir; },
         "init_pump_data_cmd_files() function completed");
    step([this] { s_.access.init_passwords(); }, "init_passwords() function completed");
    step([this] { s_.variables.init_variables(); }, "init_variables() function completed");
    // Skips the rest of initialisation when reading the variables ended the program.
    if (!s_.flags.program_running) return;
    step([this] { s_.status.init_status_code_read_file(s_.program_dir / "canstatus.csv"); },
         "init_status_code_read_file() function completed");
    step([this] { s_.status.init_system_status(); }, "init_system_status() function completed");
    step([this] { s_.access.limit_control_access(); }, "init_access_level_controls() function completed");
    step(nullptr, "init_pcbtest_ctrl_positions() function completed");
    step(nullptr, "init_dsp_sdata() function completed");
    step(nullptr, "init_strip_chart_colors() function completed");
    step(nullptr, "init_log_folder_display() function completed");
    step(nullptr, "init_dsplog_controls() function completed");
    step(nullptr, "download controls dimmed");
    step(nullptr, "GetAndFreePrinters() fucntion completed");
    // The live data definition is block 601 with the use601 option, else 600.
    step([this] { s_.channels.init_pump_data_load_file_cmdval(options_.use601 ? 601 : 600); },
         "init_pump_data_load_file() function completed");
    s_.options.autotune_interval = 5;
    step(
        [this] {
            if (s_.options.options_load_file() < 0)
                s_.messages.show_timed_message(s_.options.last_error(), 2);
            // The stored start mode is copied into the flags, where apply_startup_mode and
            // select_start_mode read it.
            s_.flags.startup_mode = s_.options.startup_mode;
        },
        "options_load_file() function completed");
}

// Runs after apply_command_line, so the stored mode overrides the level: "dev" with mode 3 ends at
// level 3 while developer mode stays on. Mode 1 and any unknown mode leave the command-line
// settings unchanged.
void StartUp::apply_startup_mode() {
    ProgramFlags& flags = s_.flags;
    switch (flags.startup_mode) {
        case 2:
            flags.production_test_mode = 1;
            s_.access.access_level = 4;
            break;
        case 3:
            flags.pcbtest_mode = 1;
            s_.access.access_level = 3;
            break;
        case 4:
            flags.offline_mode = 1;
            break;
        case 5:
            s_.access.access_level = 5;
            break;
        default:
            break;
    }
    s_.options_update_display();
    // exit_click ignores the exit buttons while log_status is 1.
    s_.log.log_status = 0;
}

void StartUp::select_start_mode() {
    const int stored = s_.flags.startup_mode;
    // A stored 0 is preselected and announced as 1, "User mode".
    const int preselected = stored == 0 ? 1 : stored;
    const std::optional<int> chosen = screens_.start_mode_panel(
        preselected, strformat("Startup mode is now set to: %s", startup_mode_name(preselected)));
    // Closing the panel without a choice keeps the stored mode.
    if (!chosen) return;
    const int mode = *chosen;
    bool accepted = false;
    switch (mode) {
        case 1:
            accepted = s_.ui.confirm("CHANGE STARTUP MODE",
                                     strformat("\nStartup mode was %s\n\nChange startup mode to %s?",
                                               startup_mode_name(stored), startup_mode_name(mode)),
                                     2) == 1;
            break;
        // Either test mode starts the program at its level (4 or 3) every time: it takes a code of
        // that level, as entering the test from the start panel does.
        case 2:
            accepted =
                s_.access.enter_pw("ENTER PASSWORD FOR PRODUCTION TP") >= TestModeEntry::kProductionLevel;
            break;
        case 3:
            accepted =
                s_.access.enter_pw("ENTER PASSWORD FOR BOARD TEST MODE") >= TestModeEntry::kBoardTestLevel;
            break;
        case 4:
        case 5:
            accepted = true;
            break;
        default:
            break;
    }
    // An accepted mode goes to the flags, the options and the options file; a refused one changes
    // nothing.
    if (!accepted) return;
    s_.flags.startup_mode = mode;
    s_.options.startup_mode = mode;
    s_.messages.show_timed_message(strformat("Startup mode set to %s", startup_mode_name(mode)), 4);
    if (!s_.options.options_write_file()) s_.messages.show_timed_message(s_.options.last_error(), 2);
}

bool StartUp::first_connection() {
    Connection& connection = s_.connection;
    // With askcon the method is asked for instead of searching; with "-c" no attempt is made, and
    // the program starts offline.
    if (options_.askcon) return ask_connection_method();
    if (!options_.no_connect) {
        // test_for_stdolve is 1 only while searching and reading the variables, and initializing
        // is cleared before any prompt can appear.
        connection.test_for_stdolve = 1;
        s_.flags.initializing = 0;
        if (!search_or_offer_choices()) return false;
        if (s_.link.comport > 0) connection.connect_read_variables();
        connection.test_for_stdolve = 0;
    }
    s_.flags.initializing = 0;
    return s_.flags.program_running != 0;
}

// Asks until a connection is made or the person leaves. AUTO clears askcon, so after_connection
// then reads the version and starts live data; after MANUAL askcon stays set and both are skipped.
// Any other answer, EXIT included, ends the program.
bool StartUp::ask_connection_method() {
    Connection& connection = s_.connection;
    s_.flags.initializing = 0;
    while (s_.flags.program_running) {
        const int choice = s_.ui.four_buttons(
            "SELECT CONNECTION METHOD",
            "AUTO-automatically connect\nMANUAL-manually select com port\nEXIT-end program", "AUTO", "MANUAL",
            "EXIT", "");
        if (choice == 1) {
            // Choosing AUTO takes the connection the normal way from here on.
            options_.askcon = false;
            connection.test_for_stdolve = 1;
            connection.connect_read_variables();
            connection.test_for_stdolve = 0;
            // Asking again after the controller answered would only make the person
            // choose MANUAL or EXIT to go on; the question is for when it did not.
            if (s_.link.comport > 0) return true;
        } else if (choice == 2) {
            // Any result but -1 is taken as connected, without reading the variables.
            if (connection.select_comport("SELECT COM PORT") != -1) {
                connection.connection_status = connected;
                return true;
            }
        } else {
            exit_code_ = 0;
            s_.flags.program_running = 0;
            return false;
        }
    }
    return false;
}

// Searches once, then offers the choices until a port is open, Offline is chosen or the program
// ends. A failed manual port is closed and comport set to -1 so the loop goes on, and the next
// text names that port. Offline sets comport to 0 and leaves the loop with true.
bool StartUp::search_or_offer_choices() {
    Connection& connection = s_.connection;
    connection.open_and_connect32();
    if (!s_.flags.program_running) return false;
    std::string how = " using automatic connection";
    // Listing the ports opens and closes each one, so it is done only while none is in use.
    std::string ports = s_.link.comport > 0 ? std::string() : connection.scan_open_ports();
    while (s_.link.comport <= 0) {
        const std::string text = "Controller was not found " + how + "\n" + "Available Comports: " + ports +
                                 "\n" + "\n" + "Select connection option using buttons:\n" +
                                 "Auto - Automatic connection. All comports scanned for controller.\n" +
                                 "Manual - Select one comport, attempt connection.\n" +
                                 "Offline - Run program disconnected from controller.\n" +
                                 "EXIT - End program now.";
        const int choice = s_.ui.four_buttons("ZARN OLVE GUI", text, "Auto", "Manual", "Offline", "EXIT");
        if (choice == 1) {
            connection.open_and_connect32();
            // An automatic search can end the program, so its result is checked before asking
            // again.
            if (!s_.flags.program_running) return false;
            how = " using automatic connection";
        } else if (choice == 2) {
            const int port = connection.select_comport("SELECT COM PORT");
            if (port != -1) {
                if (connection.is_pump_connected()) {
                    s_.link.set_com_time(Connection::kAnsweredTimeout);
                    s_.messages.show_timed_message(strformat("Controller connected on COM %d", port), 3);
                    break;
                }
                s_.messages.show_timed_message(strformat("Controller was not found on COM %d", port), 3);
                s_.link.close_com(port);
                s_.link.comport = -1;
                how = strformat(" on COM %d", port);
            }
        } else if (choice == 3) {
            s_.link.comport = 0;
            break;
        } else {
            exit_code_ = 0;
            s_.flags.program_running = 0;
            return false;
        }
        // The port list is refreshed for the next prompt only while no port is open.
        if (s_.link.comport <= 0) ports = connection.scan_open_ports();
    }
    return true;
}

void StartUp::after_connection() {
    Connection& connection = s_.connection;
    // Live data stays off unless a port is open and askcon is cleared; the live data switch then
    // shows the result.
    connection.get_data_on = 0;
    if (!options_.askcon && s_.link.comport > 0) {
        s_.tx.read_pump_version();
        // A controller left in the cam calibration mode gets its model code's mode back.
        s_.mode_reset.check_control_mode_11();
        connection.get_data_on = 1;
    }
    s_.ui.set_value(ctrl(comtoolPanel, comtool::live_data_switch), connection.get_data_on);
    // The data log may start once a controller is there.
    s_.log.update_log_controls_dimmed(s_.link.comport > 0);
    s_.log.set_log_buttons_visible();
    s_.live.data_counts = 0;
}

void StartUp::show_panels() {
    // The engineer panel starts with dev or eng and without qzp; the flag passed is true for
    // screens wider than 820.
    if (options_.engineer_panel_at_start()) screens_.show_engineer_panel(screens_.screen_width() > 820);
    if (options_.varpnl) screens_.show_engineer_command_panel();
    screens_.show_main_page();
    // Reloaded after the main page is shown; on a KX07 controller block 700 is loaded last and so
    // wins over 601.
    if (options_.use601) s_.channels.init_pump_data_load_file_cmdval(601);
    if (s_.connection.KX07_controller) s_.channels.init_pump_data_load_file_cmdval(700);
    s_.access.limit_access();
    s_.ui.set_text(ctrl(toolPanel, tool::program_version), strformat("%s  %s", versiontext, part_number));
    s_.messages.hide_progress_popup();
    // Every bound control is refreshed last, after the access rules were applied.
    s_.display.update_all_variable_controls();
}

}  // namespace zarn
