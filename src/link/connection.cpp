/*
 * Finds the controller on the serial ports, checks what kind it is, and brings its settings into
 * the variable table. scan_open_ports fills portarray, and only the ports marked there are probed
 * by open_and_connect32, or at 9600 baud by check_for_stdolve for an older standard controller.
 * connect_read_variables runs the whole sequence: search if no port is chosen, read settings,
 * classify the model, confirm the link, then raise events so the layers above load definitions and
 * react. The state shared by every method is s_.link.comport: 0 when no port is chosen, -1 after a
 * failed probe or a cancelled selection, positive for an open port.
 */
#include "link/connection.h"

#include "runtime/text_format.h"
#include "runtime/text_utils.h"
#include "ui/panels.h"
#include "variables/variable_numbers.h"

namespace zarn {

namespace {
// Speed of the older standard controller, used whatever baud rate is selected.
constexpr int kStandardBaud = 9600;
// Caps the version read at 51 bytes however large the variable's max_value is.
constexpr int kMaxStandardText = 50;

// Control modes served by the torque data definition (603).
bool torque_mode(int mode) { return mode == 4 || mode == 5 || mode == 10; }
}  // namespace

// Each port is opened and closed again at once; portarray keeps the result so the probes try only
// these ports. The list reads e.g. "1,3", or "NONE".
std::string Connection::scan_open_ports() {
    std::string list;
    for (int port = 1; port <= SerialLink::kMaxPort; ++port) {
        const bool opens = s_.link.open_com(port) >= 0;
        s_.link.portarray[port] = opens ? 1 : 0;
        if (opens) list += (list.empty() ? "" : ",") + std::to_string(port);
        s_.link.close_com(port);
    }
    if (list.empty()) list = "NONE";
    s_.ui.set_text(ctrl(diagcomPanel, diagcom::port_list), list);
    return list;
}

// Two acknowledge attempts; the 50 ms pause follows either way. Only a version read returning 1
// then counts as a connected pump.
int Connection::is_pump_connected() {
    if (s_.link.comport <= 0) return 0;
    int ack = s_.link.send_ack();
    if (!ack) ack = s_.link.send_ack();
    s_.clock.delay(0.05);
    if (!ack) return 0;
    return s_.tx.read_pump_version() == 1 ? 1 : 0;
}

// Two passes over the ports found by the scan, stopping at the first that answers. A port that
// stays silent is closed and comport set to -1. The answering port stays open with the shorter
// answered timeout.
int Connection::open_and_connect32() {
    s_.msg.first_timed_message("Connecting...", 0);
    scan_open_ports();
    const int baud = SerialLink::comspeed[s_.link.baud_rate_index];
    int found = 0;
    for (int pass = 0; pass < 2 && !found; ++pass) {
        for (int port = 1; port <= SerialLink::kMaxPort && !found; ++port) {
            if (!s_.link.portarray[port]) continue;
            s_.link.comport = port;
            s_.link.open_com_config(port, baud);
            s_.link.set_com_time(kProbeTimeout);
            s_.msg.update_timed_message(strformat("Connecting...COM %d...", port), 0);
            if (is_pump_connected()) {
                s_.msg.update_timed_message(strformat("Connected on COM %d", port), 0);
                s_.link.set_com_time(kAnsweredTimeout);
                found = port;
            } else {
                s_.link.comport = -1;
                s_.link.close_com(port);
            }
        }
    }
    // Formatted even when found is 0; the not-found branch replaces it.
    std::string message = strformat("Connected on COM %d", found);
    if (found) {
        s_.ui.append_line(ctrl(diagcomPanel, diagcom::connection_log),
                          strformat("Connected at %s %s", s_.clock.get_date_now().c_str(),
                                    s_.clock.get_time_now().c_str()));
    } else {
        s_.link.comport = 0;
        message = "CONTROLLER NOT FOUND";
        // The standard-controller search runs only when the connect switch set test_for_stdolve.
        // After the hand-off this returns 0 without the final timed message, and shows its own
        // notice only if the program was not ended.
        if (test_for_stdolve == 1 && check_for_stdolve() > 0) {
            hand_off_to_configuration_program();
            if (!end_requested())
                s_.msg.show_timed_message("ZARN/OLVE CONTROLLER NOT FOUND\nSTANDARD OLVE CONNECTED", 2);
            return 0;
        }
    }
    s_.msg.last_timed_message(message, 2);
    return found ? 1 : 0;
}

// With the configuration program present, OK (1) starts it and this program ends only if it
// started. Without it, an answer of 0 ends this program.
void Connection::hand_off_to_configuration_program() {
    s_.ui.set_wait_cursor(false);
    const char* title = "STANDARD OLVE CONNECTED";
    std::error_code ec;
    if (std::filesystem::is_regular_file(configuration_program, ec)) {
        if (s_.ui.confirm(title,
                          "\nStandard OLVE controller connected, requires OLVEGUI"
                          "\n\nOLVEGUI program was found on this PC.\n\nPress OK to run OLVEGUI",
                          2) == 1) {
            if (s_.ui.start_program(configuration_program)) {
                s_.flags.end_program(0);
            } else {
                s_.ui.message_box("ZARN/OLVE GUI", "Could not start " + configuration_program.string());
            }
        }
    } else if (s_.ui.confirm(
                   title,
                   "Standard OLVE controller connected, requires OLVEGUI"
                   "\n\nOLVE GUI was not found on this PC\n\nInstall P/N PNX-10001-A OLVEGUI for standard "
                   "OLVE\n\nPress CANCEL to exit program.",
                   2) == 0) {
        s_.flags.end_program(0);
    }
}

// Sends the version read frame and waits 20 ms. It then reads the clamped length plus one and
// drops the first reply entry, keeping the rest as text. The text length is returned, and
// check_for_stdolve takes 2 or more as an answer. kVersion must be in the table.
int Connection::read_version_stdolve() {
    s_.link.comwritebuf(stdolve_read_frame(kVersion));
    s_.clock.delay(0.02);
    Variable& version = *s_.vars.find(kVersion);
    int length = version.max_value;
    if (length > kMaxStandardText) length = kMaxStandardText;
    if (length < 0) length = 0;
    IntBuffer reply;
    s_.link.comreadbytes_stdolve(length + 1, reply);
    version.text = copy_intbuf_charbuf(std::span<const int>(reply).subspan(1));
    return static_cast<int>(version.text.size());
}

// Every probed port is closed again and comport left at 0, so a standard controller is only
// reported, never kept as the link.
int Connection::check_for_stdolve() {
    s_.msg.first_timed_message("Connecting...", 0);
    int found = 0;
    for (int port = 1; port <= SerialLink::kMaxPort && !found; ++port) {
        if (!s_.link.portarray[port]) continue;
        s_.link.comport = port;
        s_.link.open_com_config(port, kStandardBaud);
        s_.link.set_com_time(kProbeTimeout);
        if (read_version_stdolve() >= 2) found = port;
        s_.link.close_com(port);
    }
    if (found) s_.msg.last_timed_message(strformat("Standard OLVE controller connected on Com %d", found), 2);
    s_.link.comport = 0;
    return found;
}

// A torque mode gets 603 and the torque notice and nothing else. Otherwise 600 is raised first,
// then with variants 605 for mode 48 and 700 for a KX07 controller, each in turn.
void Connection::choose_data_definition(bool with_variants) {
    const int mode = s_.vars.pump_control_mode();
    if (torque_mode(mode)) {
        definition_wanted.raise(603);
        torque_mode_entered.raise();
        return;
    }
    definition_wanted.raise(600);
    if (!with_variants) return;
    if (mode == 48) definition_wanted.raise(605);
    if (KX07_controller) definition_wanted.raise(700);
}

// Newest error first.
void Connection::log_error(const std::string& line) {
    s_.ui.insert_line_top(ctrl(diagcomPanel, diagcom::error_list), line);
}

void Connection::connect_read_variables() {
    s_.ui.set_wait_cursor(true);
    // A port already chosen, e.g. in the selection panel, is used as it is without a search.
    if (s_.link.comport == 0) open_and_connect32();
    if (s_.link.comport <= 0) {
        s_.link.comport = 0;
        s_.ui.set_wait_cursor(false);
        connection_status = not_connected;
        s_.access.limit_access();
        return;
    }
    connection_status = connected;
    s_.msg.first_timed_message("Reading controller settings...", 1);
    s_.vars.init_variables();
    s_.display.init_variable_scaled_controls();
    definitions_reloaded.raise();
    // Definition 600 is loaded before the read; the mode-specific choice comes after the
    // controller is checked.
    definition_wanted.raise(600);
    s_.tx.read_pump_vital_settings();
    // Reading all variables is skipped only for a developer session at access level 5 with reading
    // on connect switched off.
    const bool skip_read =
        s_.flags.get_variables_on_connect == 0 && s_.access.access_level == 5 && s_.flags.devmode;
    if (!skip_read) s_.tx.read_pump_variables(1);
    // Runs after the read so ZARN_pump and KX07_controller match the controller just read.
    check_ZARN_pump(false);

    update_strip_data = 1;
    // If the link fails after reading, it is tried twice more; only when both attempts fail is it
    // given up and strip data stopped.
    if (!is_pump_connected()) {
        s_.clock.delay(0.5);
        if (!attempt_reconnection()) {
            log_error("connect read vars, attempt_reconnection returned 0");
            if (!attempt_reconnection()) {
                log_error("connect read vars, attempt_reconnection returned 0");
                connection_status = not_connected;
                // The port is closed, not only forgotten, so the next search can open it.
                s_.link.close_com(s_.link.comport);
                s_.link.comport = 0;
                update_strip_data = 0;
                s_.msg.first_timed_message("CONNECTION LOST\nPump is offline", 2);
            }
        }
    }
    s_.ui.set_value(ctrl(comtoolPanel, comtool::strip_data), update_strip_data);

    // Variants are chosen only while a port is still held.
    if (s_.link.comport > 0) choose_data_definition(true);
    s_.display.update_all_variable_controls();
    s_.access.limit_access();
    connected_and_read.raise();
    s_.msg.hide_progress_popup();
    get_data_on = 1;
    s_.ui.set_value(ctrl(comtoolPanel, comtool::live_data_switch), get_data_on);
    s_.ui.discard_pending_events();
    s_.ui.set_wait_cursor(false);
}

// Anything waiting on the port makes it wait kPowerUpWait (5 s) before acknowledging; the result
// is that of send_ack.
int Connection::attempt_reconnection() {
    if (s_.link.comport <= 0) return 0;
    IntBuffer line;
    if (s_.link.comread(0, line) > 0) s_.clock.delay(kPowerUpWait);
    return s_.link.send_ack();
}

// Each step's text is drawn with process_events so the person sees progress. One flush call clears
// both queues while the text shows them as two steps.
void Connection::close_comport() {
    if (s_.link.comport <= 0) return;
    const ControlRef status = ctrl(mainPanel, mainp::port_status);
    auto show = [&](const char* text) {
        s_.ui.set_text(status, text);
        s_.ui.process_events();
    };
    show("Comport FlushInQ? ");
    s_.link.flush_queues();
    show("Comport FlushInQ OK FlushOutQ?  ");
    show("Comport FlushInQ OK FlushOutQ OK Close?  ");
    s_.link.close_com(s_.link.comport);
    show("Comport FlushInQ OK FlushOutQ OK Close OK  ");
    s_.clock.delay(0.5);
    s_.ui.set_text(status, "Pump is not connected");
    // The indicators show no port now: a port opened again, even the same one, is shown afresh.
    shown_port_ = 0;
}

// Clears the online time counters, closes the port, marks the link down, limits access and raises
// `disconnected` last.
void Connection::disconnect_from_pump() {
    online_s = online_m = online_h = 0;
    close_comport();
    s_.link.comport = 0;
    connection_status = not_connected;
    changed_connection_status = 1;
    connect_sw_clicked = 1;
    s_.msg.show_timed_message("Pump is now disconnected", 2);
    s_.access.limit_access();
    disconnected.raise();
}

// Without a port the classification comes from the model value already in the table. Model 1 means
// ZARN and 8 means KX07. The notice fires only when the ZARN flag changes, not the KX07 flag.
void Connection::check_ZARN_pump(bool skip_range) {
    const int was_zarn = ZARN_pump;
    if (s_.link.comport != 0) {
        // Without a whole reply the controller is taken to be what it was taken for before.
        if (s_.tx.read_pump_variable(kControllerModel) != 1) return;
        if (!skip_range) s_.tx.read_pump_variable(kPressureRange);
    }
    const int model = s_.vars.find(kControllerModel)->value;
    ZARN_pump = model == 1 ? 1 : 0;
    KX07_controller = model == 8 ? 1 : 0;
    if (ZARN_pump != was_zarn) controller_kind_changed.raise();
}

}  // namespace zarn
