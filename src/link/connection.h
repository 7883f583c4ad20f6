#pragma once

#include <filesystem>
#include <string>

#include "link/serial_link.h"
#include "link/transactions.h"
#include "runtime/clock.h"
#include "runtime/event_list.h"
#include "runtime/program_flags.h"
#include "ui/messages.h"
#include "ui/status_lines.h"
#include "ui/user_interface.h"
#include "variables/access.h"
#include "variables/variable_display.h"
#include "variables/variable_table.h"

namespace zarn {

// The link's state as the rest of the program sees it.
enum ConnectionStatus : int { not_connected = 0, connected = 1, connection_lost = 3 };

// Finding the controller on the ports, telling the kinds of controller apart,
// bringing the settings up to date after connecting, showing the link state,
// re-establishing a lost link and closing it.
class Connection {
public:
    struct Services {
        SerialLink& link;
        Transactions& tx;
        VariableTable& vars;
        VariableDisplay& display;
        Access& access;
        ProgramFlags& flags;
        UserInterface& ui;
        Clock& clock;
        Messages& msg;
        StatusLines& status_lines;
    };
    explicit Connection(Services s) : s_(s) {}

    std::string scan_open_ports();
    int open_and_connect32();
    int is_pump_connected();
    // The port of an older standard controller answering at 9600 baud, or 0.
    int check_for_stdolve();
    int read_version_stdolve();
    void connect_read_variables();
    int attempt_reconnection();
    void close_comport();
    void disconnect_from_pump();
    // The port-selection panel: the port opened (even when the open failed), or -1.
    int select_comport(const std::string& title);
    void update_com_indicators();
    // The store-settings notice: red while connected with settings changed since the last store.
    void update_savemsg();
    // Reads the controller model (33) and, unless skipped, the pressure range (34).
    void check_ZARN_pump(bool skip_range);
    void connect_sw_action();
    void selport_click();
    void comreseterr();
    void comclearlog();

    int connection_status = not_connected;
    int get_data_on = 0;
    int test_for_stdolve = 0;
    int update_strip_data = 0;
    int changed_connection_status = 0;
    int connect_sw_clicked = 0;
    int online_s = 0, online_m = 0, online_h = 0;
    int ZARN_pump = 0;
    int KX07_controller = 0;
    std::filesystem::path configuration_program;

    // Notices for the layers above the link.
    // The live data definition of this number is the one to load now.
    EventList<int> definition_wanted;
    // Control mode 4, 5 or 10 with its definition: torque scales from the pump size.
    EventList<> torque_mode_entered;
    // The controller turned out to be another kind (ZARN or not) than it was taken for.
    EventList<> controller_kind_changed;
    // The variable definitions were loaded again on connecting (the text list follows).
    EventList<> definitions_reloaded;
    // Connecting is done: the settings are read and the access rules applied.
    EventList<> connected_and_read;
    // The person took the link down.
    EventList<> disconnected;

    // Controls that need a link, dimmed without one.
    std::vector<ControlRef> online_controls;

    static constexpr double kProbeTimeout = 0.5;
    static constexpr double kAnsweredTimeout = 0.2;
    static constexpr double kConnectedTimeout = 0.1;
    static constexpr double kPowerUpWait = 5.0;

    // The live data definition for the control mode and controller kind.
    void choose_data_definition(bool with_variants);
    // Before the link is left (quitting, going offline) with settings changed since the last
    // store: says so and offers to store them. False when the person cancels.
    bool settle_unstored_settings(const std::string& action);
    // A standard controller answered: its configuration program is offered and, when chosen,
    // started and this program ended.
    void hand_off_to_configuration_program();

private:
    void log_error(const std::string& line);
    bool end_requested() const { return s_.flags.program_running == 0; }

    Services s_;
    int shown_port_ = -1;
    int shown_status_ = -1;
    int shown_level_ = -1;
};

}  // namespace zarn
