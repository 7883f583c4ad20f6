#pragma once

#include <filesystem>
#include <string>

#include "adjustment/setting_adjustment.h"
#include "app/plot_choices.h"
#include "calibration/board_calibration.h"
#include "calibration/cam_calibration.h"
#include "calibration/cam_position.h"
#include "calibration/ramps.h"
#include "calibration/scaled_displacement_view.h"
#include "calibration/tuning_mode.h"
#include "calibration/vbias_autotune.h"
#include "download/hex_download.h"
#include "dsplog/high_speed_log.h"
#include "journal/service_journal.h"
#include "link/connection.h"
#include "link/diagnostics.h"
#include "link/engineer_commands.h"
#include "link/serial_link.h"
#include "link/transactions.h"
#include "model/control_mode_reset.h"
#include "model/error_masks.h"
#include "monitor/channel_table.h"
#include "monitor/comm_tool.h"
#include "monitor/data_log.h"
#include "monitor/live_data.h"
#include "monitor/live_history.h"
#include "monitor/status_codes.h"
#include "production/analog_calibration.h"
#include "production/board_test.h"
#include "production/direct_model_entry.h"
#include "production/production_test.h"
#include "production/pump_configurator.h"
#include "production/test_mode_entry.h"
#include "runtime/clock.h"
#include "runtime/port_map.h"
#include "runtime/program_flags.h"
#include "settings/options.h"
#include "settings/pump_settings.h"
#include "settings/tuning_defaults.h"
#include "ui/messages.h"
#include "ui/status_lines.h"
#include "ui/user_interface.h"
#include "variables/access.h"
#include "variables/control_binding.h"
#include "variables/variable_display.h"
#include "variables/variable_table.h"

namespace zarn {

// Owns every subsystem of one running program and the services they reach
// the world through. A test builds a fresh System and throws it away.
class System {
public:
    System(UserInterface& ui, Clock& clock, PortOpener opener, std::filesystem::path program_dir);

    // Loads the definition files. False, after the fatal message, when the
    // variable definition file is missing.
    bool load_definitions();
    // The units ring: 0 bar and Nm, 1 psi and lbf.in; anything else is ignored.
    void set_display_units(int index);
    // Shows what the options say: the units everywhere, the start-up mode.
    void options_update_display();

    UserInterface& ui;
    Clock& clock;
    ProgramFlags flags;
    Messages messages;
    // The main window's status lamp and lines, which the link and the status codes set.
    StatusLines status_lines;
    PortMap ports;
    VariableTable variables;
    VariableDisplay display;
    Access access;
    SerialLink link;
    Transactions tx;
    Connection connection;
    PortDiagnostics diagnostics;
    Options options;
    ChannelTable channels;
    StatusCodes status;
    DataLog log;
    LiveData live;
    // What both strip charts draw: every pass read, until the link is taken down.
    LiveHistory live_history;
    // The controller's high-speed log and the function generator that drives it.
    HighSpeedLog dsp;
    PlotChoices plots;
    CamCalibration calibration;
    PumpSettings settings;
    TuningDefaults tuning;
    HexDownload download;
    EngineerCommands engineer;
    CommTool comm_tool;
    SettingAdjustment adjust;
    // The calibration procedures a person runs, and tuning mode.
    CamPosition cam_position;
    ScaledDisplacementView scaled_view;
    VbiasAutotune vbias;
    Ramps ramps;
    BoardCalibration board_calibration;
    TuningMode tuning_mode;
    // The model code's buttons, the configuration from a model code and the two test procedures.
    ErrorMasks masks;
    ControlModeReset mode_reset;
    PumpConfigurator configurator;
    AnalogCalibration analog_calibration;
    ProductionTest production;
    BoardTest board_test;
    // The start panel's way into either test, and a model code entered outside the production test.
    TestModeEntry test_modes;
    DirectModelEntry model_entry;
    // The service record of every write to a controller.
    ServiceJournal journal;

    std::filesystem::path program_dir;
    // Which control shows which variable; the panels declare it as they are built.
    std::vector<ControlBinding> control_bindings;

private:
    void wire();
    void wire_adjustment();
    void wire_calibration();
    void wire_journal();
};

}  // namespace zarn
