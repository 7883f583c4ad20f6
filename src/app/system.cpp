#include "app/system.h"

#include "runtime/platform_paths.h"
#include "runtime/text_format.h"
#include "ui/panels.h"

namespace zarn {

System::System(UserInterface& ui_, Clock& clock_, PortOpener opener, std::filesystem::path program_dir_)
    : ui(ui_),
      clock(clock_),
      messages(ui_, clock_),
      variables(ui_, clock_),
      display(variables, ui_),
      access(ui_, flags),
      link(ui_, clock_, ports, std::move(opener)),
      tx(link, variables, ui_, clock_, messages),
      connection({link, tx, variables, display, access, flags, ui_, clock_, messages}),
      diagnostics(connection, link, ui_, clock_),
      options(program_dir_, platform_data_dir()),
      program_dir(std::move(program_dir_)) {
    variables.canvars_filename = program_dir / "canvars.csv";
    connection.configuration_program = configuration_program_path();
    wire();
}

void System::wire() {
    variables.request_exit = [this] { flags.program_running = 0; };
    connection.hooks.end_program = [this](int code) {
        exit_code = code;
        flags.program_running = 0;
    };
    tx.update_variable_controls = [this](int number, ControlRef source) {
        display.update_variable_controls(number, source);
    };
    tx.after_settings_read = [this] { display.update_all_variable_controls(); };
    tx.apply_access_rules = [this] { access.limit_access(); };
    access.refresh_link_indicators = [this] { connection.update_com_indicators(); };
    access.update_display_units = [this] { display.update_display_units(); };
    access.update_savemsg = [this] {
        display.update_savemsg(connection.connection_status == connected, tx.setttings_changed);
    };
    access.init_passwords();
    options.set_default_folders((program_dir / "Pump Settings").string(),
                                (platform_data_dir() / "Data_Logs").string());
    options.update_options_display = [this] { options_update_display(); };
}

void System::options_update_display() {
    ui.set_value(ctrl(mainPanel, mainp::access_ring), access.access_level);
    connection.check_ZARN_pump(true);
    variables.display_units = options.display_units;
    ui.set_value(ctrl(mainPanel, mainp::units_ring), variables.display_units);
    display.update_display_units();
    display.update_all_variable_controls();
    ui.set_value(ctrl(toolPanel, tool::startup_mode), flags.startup_mode == 0 ? 1 : flags.startup_mode);
}

void System::set_display_units(int index) {
    if (index != 0 && index != 1) return;
    options.display_units = index;
    options_update_display();
    if (!options.options_write_file()) messages.show_timed_message(options.last_error(), 2);
}

bool System::load_definitions() {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(variables.canvars_filename, ec)) {
        ui.message_box("FATAL ERROR",
                       strformat("Variiable defintion file was not found\n%s\n\nZARN GUI cannot run",
                                 variables.canvars_filename.string().c_str()));
        flags.program_running = 0;
        return false;
    }
    variables.init_variables();
    return flags.program_running != 0;
}

}  // namespace zarn
