#include "link/connection.h"

#include "runtime/text_format.h"
#include "ui/panels.h"

namespace zarn {

std::string Connection::scan_open_ports() {
    std::string list;
    for (int port = 1; port <= SerialLink::kMaxPort; ++port) {
        const bool opens = link_.open_com(port) >= 0;
        link_.portarray[port] = opens ? 1 : 0;
        if (opens) {
            if (!list.empty()) list += ",";
            list += std::to_string(port);
        }
        link_.close_com(port);
    }
    if (list.empty()) list = "NONE";
    ui_.set_text(ctrl(diagcomPanel, diagcom::port_list), list);
    return list;
}

int Connection::is_pump_connected() {
    if (link_.comport <= 0) return 0;
    int ack = link_.send_ack();
    if (!ack) ack = link_.send_ack();
    clock_.delay(0.05);
    if (!ack) return 0;
    return tx_.read_pump_version() == 1 ? 1 : 0;
}

int Connection::open_and_connect32() {
    msg_.first_timed_message("Connecting...", 0);
    scan_open_ports();
    const int baud = SerialLink::comspeed[link_.baud_rate_index];
    int found = 0;
    for (int pass = 0; pass < 2 && !found; ++pass) {
        for (int port = 1; port <= SerialLink::kMaxPort && !found; ++port) {
            if (!link_.portarray[port]) continue;
            link_.comport = port;
            link_.open_com_config(port, baud);
            link_.set_com_time(kProbeTimeout);
            msg_.update_timed_message(strformat("Connecting...COM %d...", port), 0);
            if (is_pump_connected()) {
                msg_.update_timed_message(strformat("Connected on COM %d", port), 0);
                link_.set_com_time(kAnsweredTimeout);
                found = port;
            } else {
                link_.comport = -1;
                link_.close_com(port);
            }
        }
    }
    std::string message;
    if (found) {
        ui_.append_line(
            ctrl(diagcomPanel, diagcom::connection_log),
            strformat("Connected at %s %s", clock_.get_date_now().c_str(), clock_.get_time_now().c_str()));
    } else {
        link_.comport = 0;
        message = "CONTROLLER NOT FOUND";
    }
    msg_.last_timed_message(found ? strformat("Connected on COM %d", found) : message, 2);
    return found ? 1 : 0;
}

}  // namespace zarn
