#include "cli/command_link.h"

#include <ostream>

#include "cli/link_reports.h"
#include "variables/variable_numbers.h"

namespace zarn::cli {

namespace {

// Finds the controller as the program does at start and checks it answers.
bool find_controller(CommandContext& c) {
    System& s = c.system;
    if (s.connection.open_and_connect32()) return true;
    bool any_port = false;
    for (int port = 1; port <= SerialLink::kMaxPort; ++port) any_port = any_port || s.link.portarray[port];
    // The search has already said "CONTROLLER NOT FOUND"; say why when no port opened at all.
    if (!any_port)
        c.err << "No serial port could be opened" << (c.port_device.empty() ? "" : ": " + c.port_device)
              << "\n";
    return false;
}

bool find_controller_or_standard(CommandContext& c) {
    Connection& connection = c.system.connection;
    connection.test_for_stdolve = 1;
    const bool found = find_controller(c);
    connection.test_for_stdolve = 0;
    return found;
}

bool open_session(CommandContext& c) {
    if (!c.system.connection.open_and_connect32()) return false;
    c.system.connection.connection_status = connected;
    return true;
}

// True only when every setting came whole; otherwise the read has named what it could not read.
bool read_settings(CommandContext& c) {
    if (!open_session(c)) return false;
    const int result = c.system.tx.read_pump_variables(1);
    if (result == Transactions::kLinkLost) report_lost_link(c);
    return result == Transactions::kReadComplete;
}

// Reads what decides the data definition and loads it, as the program does after
// connecting, without reading every setting.
bool start_live_data(CommandContext& c) {
    System& s = c.system;
    if (!s.connection.open_and_connect32()) return false;
    // The data definition and its scales follow these settings: without them the numbers would lie.
    const int read = s.tx.read_pump_variables(0);
    if (read == Transactions::kLinkLost) report_lost_link(c);
    if (read != Transactions::kReadComplete) return false;
    s.connection.check_ZARN_pump(false);
    s.connection.choose_data_definition(true);
    s.connection.connection_status = connected;
    s.connection.get_data_on = 1;
    return s.channels.atod_data_points > 0;
}

bool connect_fully(CommandContext& c) {
    c.system.connection.connect_read_variables();
    return c.system.connection.connection_status == connected;
}

bool open_loader_port(CommandContext& c) {
    System& s = c.system;
    s.connection.scan_open_ports();
    for (int port = 1; port <= SerialLink::kMaxPort && s.link.comport == 0; ++port) {
        if (!s.link.portarray[port]) continue;
        if (s.link.open_com_config(port, SerialLink::comspeed[s.link.baud_rate_index]) >= 0) {
            s.link.comport = port;
            s.link.set_com_time(Connection::kAnsweredTimeout);
        }
    }
    if (s.link.comport != 0) return true;
    c.err << "No serial port could be opened\n";
    return false;
}

// The serial number names the service record the command's writes go to; the links that read every
// setting read it with them.
bool with_serial_number(CommandContext& c, bool linked) {
    if (linked) c.system.tx.read_pump_variable(kSerialNumber);
    return linked;
}

}  // namespace

bool make_link(CommandContext& c, Link link) {
    switch (link) {
        case Link::none:
            return true;
        case Link::controller:
            return with_serial_number(c, find_controller(c));
        case Link::controller_or_standard:
            return find_controller_or_standard(c);
        case Link::session:
            return with_serial_number(c, open_session(c));
        case Link::settings:
            return read_settings(c);
        case Link::live:
            return with_serial_number(c, start_live_data(c));
        case Link::full:
            return connect_fully(c);
        case Link::loader:
            return open_loader_port(c);
    }
    return false;
}

}  // namespace zarn::cli
