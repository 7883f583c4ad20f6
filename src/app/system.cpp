/*
 * Builds every subsystem of one running program, points them at their files and connects their
 * events so that one subsystem's news drives work in the others. The constructor hands each
 * subsystem the services and earlier subsystems it reaches, then sets paths, then calls wire().
 * The wire functions subscribe lambdas that capture this, so a definition load, a connection, a
 * sent write or a refresh of one variable pulls the matching updates elsewhere. load_definitions
 * reads the variable table, then the status codes, then the channel definition, stopping as soon
 * as program_running is cleared.
 */
#include "app/system.h"

#include "app/version.h"
#include "runtime/platform_paths.h"
#include "runtime/text_format.h"
#include "ui/panels.h"
#include "variables/scaling.h"
#include "variables/variable_numbers.h"

namespace zarn {

// Members are built in their declaration order in system.h, and the list follows it; a subsystem
// can only be given members declared above it. Moving program_dir_ in the last initializer works
// because program_dir is declared after options, which reads the parameter first.
System::System(UserInterface& ui_, Clock& clock_, PortOpener opener, std::filesystem::path program_dir_)
    : ui(ui_),
      clock(clock_),
      messages(ui_, clock_),
      status_lines(ui_),
      variables(ui_, clock_),
      display(variables, ui_),
      access(ui_, flags, display),
      link(ui_, clock_, ports, std::move(opener)),
      tx(link, variables, display, access, ui_, clock_, messages),
      connection({link, tx, variables, display, access, flags, ui_, clock_, messages, status_lines}),
      diagnostics(connection, link, ui_, clock_),
      options(program_dir_, platform_data_dir()),
      channels(ui_, clock_, variables, access, flags, connection.ZARN_pump),
      status(ui_, clock_, messages, flags, status_lines),
      log(ui_, clock_, messages, channels.pump_data),
      live({link, tx, connection, variables, channels, status, log, ui_, clock_}),
      dsp(link, tx, connection, variables, live, ui_, clock_, messages),
      plots(channels, options, messages, ui_),
      calibration(link, tx, ui_, clock_, messages),
      settings({variables, tx, connection, link, display, access, calibration, ui_, clock_, messages,
                status_lines}),
      tuning(settings, {variables, tx, connection, link, display, access, calibration, ui_, clock_, messages,
                        status_lines}),
      download({link, tx, connection, variables, access, settings, tuning, flags, ui_, clock_, messages}),
      engineer({link, tx, connection, display, variables, ui_, clock_}),
      comm_tool({connection, live, ui_}),
      adjust({variables, tx, display, access, connection, engineer, link, flags, ui_, clock_, messages}),
      cam_position({link, tx, variables, display, connection, calibration, ui_, clock_, messages}),
      scaled_view({link, tx, variables, display, calibration, ui_, messages}),
      vbias({link, tx, variables, display, ui_, clock_, messages}),
      ramps({link, tx, variables, display, flags, ui_, clock_, messages}),
      board_calibration({link, tx, variables, display}),
      tuning_mode({tx, variables, access, flags, ui_, messages}),
      masks({variables, tx, display, adjust, messages, ui_, clock_}),
      mode_reset({variables, tx, display, access, cam_position, messages, ui_}),
      configurator(
          {variables, tx, display, access, adjust, calibration, cam_position, masks, messages, clock_}),
      analog_calibration({variables, tx, display, cam_position, messages, clock_}),
      production({variables, tx, link, connection, display, access, adjust, settings, configurator,
                  analog_calibration, flags, messages, ui_, clock_}),
      board_test({variables, tx, link, connection, display, access, settings, analog_calibration, flags,
                  messages, ui_, clock_}),
      test_modes({access, connection, link, flags, messages, production, board_test}),
      model_entry({variables, display, access, connection, settings, configurator, flags, ui_}),
      journal(variables, clock_),
      program_dir(std::move(program_dir_)) {
    // load_definitions refuses to start when this file is not there.
    variables.canvars_filename = program_dir / "canvars.csv";
    channels.program_dir = program_dir;
    // The person's own folders come from the options' folder; factory and definition files sit
    // under program_dir, and logs and download status under the platform data folder.
    const std::filesystem::path own_files = options.folder().dir();
    settings.pump_settings_folder = own_files / "Pump Settings";
    settings.temp_settings_filename = own_files / "temp_pump_settings";
    tuning.tuning_settings_folder = own_files / "Tuning Parameters";
    tuning.factory_default_file = program_dir / "FWX-00017-P";
    // The production test starts from the same factory default file as the tuning defaults.
    production.default_settings_file = tuning.factory_default_file;
    download.hexfile_folder = program_dir / "hexfiles";
    download.preset_hex_filename = download.hexfile_folder / "FWX-10006-B_Rev_D.hex";
    download.dlstatusfile = platform_data_dir() / "dlstatus.txt";
    dsp.log.hs_log_data_folder = platform_data_dir() / "HiSpeed_Data_Logs";
    journal.folder = platform_data_dir() / "history";
    journal.version = versiontext;
    connection.configuration_program = configuration_program_path();
    // Runs after the paths are set, because wire() passes settings.pump_settings_folder to the
    // options as a default straight away.
    wire();
}

// Only subscribes and sets defaults; nothing here reads the controller.
void System::wire() {
    // load_definitions checks program_running right after init_variables, so a request to exit
    // raised there ends the start.
    variables.exit_requested.subscribe([this] { flags.program_running = 0; });
    // Each time records load, the bindings the panels declared are applied and the bound rings and
    // labels are filled.
    variables.records_loaded.subscribe([this] {
        apply_control_bindings(variables, control_bindings);
        fill_bound_rings_and_labels(variables, ui);
    });
    variables.factory_defaults_wanted.subscribe(
        [this] { settings.get_pump_parameter(tuning.factory_default_file, -1, false); });
    access.applied.subscribe([this] {
        connection.update_com_indicators();
        connection.update_savemsg();
    });
    // Passwords are set up here, before any options or connection event can ask access.applied to
    // run.
    access.init_passwords();
    // Reads settings.pump_settings_folder as the constructor set it; the data logs default goes
    // under the platform data folder.
    options.set_default_folders(settings.pump_settings_folder.string(),
                                (platform_data_dir() / "Data_Logs").string());
    // A folder loaded from the options file replaces the constructor's pump settings folder.
    options.folders_loaded.subscribe(
        [this] { settings.pump_settings_folder = options.pump_settings_folder; });
    options.display_wanted.subscribe([this] { options_update_display(); });
    // One flag per channel, 0 to kChannelCount - 1, switches that channel's plot on or off.
    options.showplot_loaded.subscribe([this](const PlotFlags& flags_of_file) {
        for (int i = 0; i < kChannelCount; ++i) plots.update_plot_on_off(i, flags_of_file[i]);
    });

    channels.cleared.subscribe([this] { log.clear_columns(); });
    // The channel table's cmdval is copied first so the options load the plot selection that goes
    // with the loaded definition.
    channels.plot_selection_wanted.subscribe([this] {
        options.loaded_data_cmdval = channels.loaded_data_cmdval;
        options.options_load_showplot();
    });
    // A freshly loaded channel definition is handed to the live data, and get_data_on is set to 1.
    channels.loaded.subscribe([this] {
        live.definition_loaded();
        connection.get_data_on = 1;
    });
    connection.definition_wanted.subscribe(
        [this](int cmdval) { channels.init_pump_data_load_file_cmdval(cmdval); });
    // The channel definition is reloaded with cmdval -1 and the scales of the pressure command,
    // maximum and margin pressure are recalculated.
    connection.controller_kind_changed.subscribe([this] {
        channels.init_pump_data_load_file_cmdval(-1);
        for (int v : {kPressureCommand, kMaxPressure, kMarginPressure}) variables.calc_scale(v);
    });
    connection.torque_mode_entered.subscribe([this] { channels.torque_mode_setup(); });
    connection.definitions_reloaded.subscribe([this] { adjust.update_text_list(); });
    // connected_and_read also has subscribers in wire_journal and wire_calibration; each one runs
    // its own part after a full read.
    connection.connected_and_read.subscribe([this] {
        engineer.refresh_dev_displays();
        engineer.set_zarn_model_ring();
        dsp.generator.update_dsplog_controls(0);
    });
    display.before_refresh[kControllerModel].subscribe([this](int) { engineer.set_zarn_model_ring(); });
    // Every live pass is appended to the chart history together with the current channel table.
    live.pass_read.subscribe([this](const std::array<double, kChannelCount>& plotted) {
        live_history.record(plotted, channels.pump_data);
    });
    // A lost link resets the system status, stops the data log and empties the chart history.
    connection.disconnected.subscribe([this] {
        status.reset_system_status();
        log.stop_datalog();
        live_history.clear();
    });
    wire_adjustment();
    wire_calibration();
    wire_journal();
}

// Every write is recorded before the frame that makes the controller take it; what the person
// must know about the record goes to the status line that says what to look at.
void System::wire_journal() {
    // Each write the transactions announce goes into the journal.
    tx.write_sent.subscribe([this](const ControllerWrite& write) { journal.record(write); });
    connection.connected_and_read.subscribe([this] { journal.visit_started(); });
    journal.problem.subscribe([this](const std::string& text) { status_lines.set_line(3, text); });
}

// The vbias tune follows every live pass and keeps its times in the options file; what the
// ramps and current limits need is learnt after every full read.
void System::wire_calibration() {
    // Passes are only evaluated while the vbias tune is open, using the live displacement percent.
    live.pass_read.subscribe([this](const std::array<double, kChannelCount>&) {
        if (vbias.is_open()) vbias.evaluate(live.pump_displacement_percent);
    });
    options.autotune_values_loaded.subscribe(
        [this] { vbias.load_timing(options.autotune_interval, options.autotune_holdtime); });
    // The new interval and hold time go into the options and the file is written at once; a failed
    // write is shown for 2 seconds.
    vbias.timing_changed.subscribe([this] {
        options.autotune_interval = vbias.interval();
        options.autotune_holdtime = vbias.hold_time();
        if (!options.options_write_file()) messages.show_timed_message(options.last_error(), 2);
    });
    connection.connected_and_read.subscribe([this] { ramps.after_full_read(); });
    // Channel definitions are reloaded with cmdval 601 and the displacement command's controls are
    // redrawn.
    scaled_view.command_scale_changed.subscribe([this] {
        channels.init_pump_data_load_file_cmdval(601);
        display.update_variable_controls(kDisplacementCommand);
    });
}

// What a change of one setting pulls along in the other subsystems, and the
// refreshes that show the control mode's command groups and the texts.
void System::wire_adjustment() {
    // A changed command setup redraws the high-speed log controls with 0.
    adjust.command_setup_changed.subscribe([this] { dsp.generator.update_dsplog_controls(0); });
    adjust.pressure_range_changed.subscribe([this] { channels.init_pump_data_load_file_cmdval(-1); });
    // The pump mode is redrawn before the control mode's controls are.
    display.before_refresh[kControlMode].subscribe([this](int) { adjust.show_pump_mode(); });
    // An over-center pump's displacement runs from -100 to 100 %, on the charts and in the high-speed log.
    display.before_refresh[kOverCenter].subscribe(
        [this](int number) { live.displacement_adj_style = variables.find(number)->value != 0 ? 1 : 0; });
    // Each of the four listed variable numbers refreshes its mask controls before its own controls
    // are redrawn.
    for (int mask : {281, 282, 283, 284})
        display.before_refresh[mask].subscribe([this](int number) { adjust.update_mask_controls(number); });
    // find may give null; only a known text-kind variable rebuilds the text list.
    display.variable_refreshed.subscribe([this](int number) {
        const Variable* v = variables.find(number);
        if (v && v->kind == kind_text) adjust.update_text_list();
    });
    // A new access level redraws the pump mode controls and marks which texts can be edited.
    access.applied.subscribe([this] {
        adjust.show_pump_mode_controls();
        adjust.mark_editable_texts();
    });
}

// The units go from the options to the variable table, then to every channel, then the display, so
// each redraw uses the new units.
void System::options_update_display() {
    ui.set_value(ctrl(mainPanel, mainp::access_ring), access.access_level);
    connection.check_ZARN_pump(true);
    variables.display_units = options.display_units;
    for (PumpChannel& ch : channels.pump_data) ch.unit_system = variables.display_units;
    ui.set_value(ctrl(mainPanel, mainp::units_ring), variables.display_units);
    display.update_display_units();
    display.update_all_variable_controls();
    // A start-up mode of 0 is shown on the ring as 1.
    ui.set_value(ctrl(toolPanel, tool::startup_mode), flags.startup_mode == 0 ? 1 : flags.startup_mode);
}

void System::set_display_units(int index) {
    // Any index other than 0 or 1 returns before the options or the file are touched.
    if (index != 0 && index != 1) return;
    options.display_units = index;
    options_update_display();
    // The display is already updated; a failed write of the options file only shows a 2-second
    // message.
    if (!options.options_write_file()) messages.show_timed_message(options.last_error(), 2);
}

bool System::load_definitions() {
    std::error_code ec;
    // The error_code overload makes a path that cannot be checked count as missing instead of
    // throwing.
    if (!std::filesystem::is_regular_file(variables.canvars_filename, ec)) {
        ui.message_box("FATAL ERROR",
                       strformat("Variiable defintion file was not found\n%s\n\nZARN GUI cannot run",
                                 variables.canvars_filename.string().c_str()));
        flags.program_running = 0;
        return false;
    }
    // The check after it catches a clear of program_running during the load.
    variables.init_variables();
    if (!flags.program_running) return false;
    status.init_status_code_read_file(program_dir / "canstatus.csv");
    status.init_system_status();
    // Status codes and system status come first, then the channel definition with cmdval 600; the
    // result is whatever program_running is after all three.
    channels.init_pump_data_load_file_cmdval(600);
    return flags.program_running != 0;
}

}  // namespace zarn
