// The link as the person sees and changes it: indicators, the connect switch,
// the port-selection panel and the diagnostics panel's counters.
#include "link/connection.h"
#include "runtime/text_format.h"
#include "ui/panels.h"

namespace zarn {

namespace {
// RGB lamp colour while the connection is lost.
constexpr int kYellow = 0xFFFF00;
// RGB lamp colour while connected.
constexpr int kGreen = 0x00D900;
}  // namespace

// The notice depends on the connected state (not a lost link) and on the transactions'
// changed-settings flag.
void Connection::update_savemsg() {
    s_.display.update_savemsg(connection_status == connected, s_.tx.setttings_changed);
}

// The lost and connected branches redraw only when the status, port or access level differs from
// what was last shown; the not-connected branch and the panel values below run on every call.
// Storing the shown values at the end makes the next call see no change.
void Connection::update_com_indicators() {
    UserInterface& ui = s_.ui;
    StatusLines& lines = s_.status_lines;
    auto at = [](int control) { return ctrl(mainPanel, control); };
    const bool changed = connection_status != shown_status_ || s_.link.comport != shown_port_ ||
                         s_.access.access_level != shown_level_;
    if (connection_status == not_connected) {
        lines.set_lamp_on(false);
        ui.set_value(at(mainp::connect_switch), 0);
        ui.set_value(ctrl(comtoolPanel, comtool::live_data_switch), 0);
        lines.set_line(1, "Pump not connected");
        lines.set_line(2, "");
        lines.set_line(3, "");
        update_strip_data = 0;
    } else if (connection_status == connection_lost && changed) {
        lines.set_lamp_color(kYellow);
        lines.set_lamp_on(true);
        ui.set_value(ctrl(comtoolPanel, comtool::live_data_switch), 0);
        lines.set_line(1, "Connection LOST");
        lines.set_line(2, "Polling for reconnect...");
        lines.set_line(3, "*-*-*-CHECK CONNECTION*-*-*-");
    } else if (connection_status == connected && changed) {
        lines.set_lamp_color(kGreen);
        lines.set_lamp_on(true);
        ui.set_value(at(mainp::connect_switch), 1);
        lines.set_line(1, strformat("Pump connected on COM %d", s_.link.comport));
        lines.set_line(2, "Controller status:OK");
        lines.set_line(3, "");
        // What closing the port wrote beside the port button is no longer true.
        ui.set_text(at(mainp::port_status), "");
        // The short connected timeout is set once each time the connected state is first shown.
        s_.link.set_com_time(kConnectedTimeout);
    }

    const bool port_open = s_.link.comport > 0;
    ui.set_value(ctrl(diagcomPanel, diagcom::port), s_.link.comport);
    ui.set_value(ctrl(diagcomPanel, diagcom::baud), SerialLink::comspeed[s_.link.baud_rate_index]);
    ui.set_value(ctrl(diagcomPanel, diagcom::status), connection_status);
    for (ControlRef c : online_controls) s_.access.set_online_control_access(c, port_open);
    ui.set_dimmed(ctrl(comtoolPanel, comtool::live_data_switch), !port_open);
    ui.set_value(ctrl(devPanel, dev::port_number), s_.link.comport);
    shown_port_ = s_.link.comport;
    shown_status_ = connection_status;
    shown_level_ = s_.access.access_level;
}

// Lists the ports that open now. Cancelling returns -1; otherwise comport is set and the port
// returned even if opening it failed, with the probe timeout set only after a successful open.
int Connection::select_comport(const std::string& title) {
    const std::string full_title = "SELECT PORT - " + title;
    std::vector<int> ports;
    for (int port = 1; port <= SerialLink::kMaxPort; ++port) {
        if (s_.link.open_com(port) >= 0) ports.push_back(port);
        s_.link.close_com(port);
    }
    const std::string message = ports.empty() ? "NO PORTS AVAILABLE!" : "Select port to use";
    std::optional<UserInterface::PortChoice> choice = s_.ui.select_port(full_title, message, ports);
    if (!choice) return -1;
    s_.link.comport = choice->port;
    if (s_.link.open_com_config(choice->port, choice->baud) >= 0) s_.link.set_com_time(kProbeTimeout);
    return choice->port;
}

void Connection::connect_sw_action() {
    // Input is ignored while trapped; demo mode puts the switch back off.
    if (s_.flags.trap_input) return;
    if (s_.flags.offline_mode == 1) {
        s_.msg.show_timed_message("Comport disabled in demo mode", 2);
        s_.ui.set_value(ctrl(mainPanel, mainp::connect_switch), 0);
        return;
    }
    if (connection_status != not_connected) {
        const char* question = connection_status == connected ? "Pump is connected. Go offline?"
                                                              : "Comport is open. Go offline?";
        // Going offline needs a yes and a settled store question; otherwise the switch is set back
        // to connection_status.
        if (s_.ui.yes_no("ZARN/OLVE GUI", question) && settle_unstored_settings("go offline")) {
            disconnect_from_pump();
            connection_status = not_connected;
            changed_connection_status = connect_sw_clicked = 1;
        } else {
            s_.ui.set_value(ctrl(mainPanel, mainp::connect_switch), connection_status);
        }
    } else {
        // The standard-controller fallback runs only for a connect started from this switch.
        test_for_stdolve = 1;
        connect_read_variables();
        test_for_stdolve = 0;
        if (connection_status == connected) changed_connection_status = connect_sw_clicked = 1;
    }
    // changed_connection_status is not cleared here, so once set it keeps access limited on later
    // calls.
    if (changed_connection_status) s_.access.limit_access();
}

// With a port open this works as go-offline. Otherwise the chosen port is marked connected without
// probing the controller, and live data stays off.
void Connection::selport_click() {
    if (s_.link.comport > 0) {
        if (s_.ui.yes_no("ZARN/OLVE GUI", "Comport is open. Go offline?") &&
            settle_unstored_settings("go offline")) {
            disconnect_from_pump();
            s_.ui.set_value(ctrl(mainPanel, mainp::connect_switch), 0);
            s_.access.limit_access();
        }
        return;
    }
    s_.link.comport = select_comport("SELECT COM PORT");
    if (s_.link.comport > 0) {
        connection_status = connected;
        get_data_on = 0;
        s_.ui.set_value(ctrl(comtoolPanel, comtool::live_data_switch), 0);
        s_.access.limit_access();
    } else {
        s_.link.comport = 0;
    }
}

bool Connection::settle_unstored_settings(const std::string& action) {
    // No question when nothing changed or no port is open.
    if (!s_.tx.setttings_changed || s_.link.comport <= 0) return true;
    const int choice =
        s_.ui.four_buttons("SETTINGS NOT STORED",
                           "Settings have changed since they were last stored in the controller.\n"
                           "Unless they are stored, the controller loses them when it is switched off.",
                           "Store, then " + action, "Do not store, " + action, "Cancel", "");
    // Choice 1 stores and proceeds, 2 proceeds without storing; Cancel or any other answer returns
    // false.
    if (choice == 1) s_.tx.save_to_novram();
    return choice == 1 || choice == 2;
}

void Connection::comreseterr() {
    // Clears the error count and list on the diagnostics panel.
    s_.ui.set_value(ctrl(diagcomPanel, diagcom::data_errors), 0);
    s_.ui.set_text(ctrl(diagcomPanel, diagcom::error_list), "");
}

void Connection::comclearlog() { s_.ui.set_text(ctrl(diagcomPanel, diagcom::connection_log), ""); }

}  // namespace zarn
