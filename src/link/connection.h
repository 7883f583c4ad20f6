#pragma once

#include <string>

#include "link/serial_link.h"
#include "link/transactions.h"
#include "runtime/clock.h"
#include "ui/messages.h"
#include "ui/user_interface.h"

namespace zarn {

// Finding the controller on the ports and checking that it answers.
class Connection {
public:
    Connection(SerialLink& link, Transactions& tx, UserInterface& ui, Clock& clock, Messages& messages)
        : link_(link), tx_(tx), ui_(ui), clock_(clock), msg_(messages) {}

    // Tries every port with default settings and closes it again; marks
    // portarray and returns the list ("1,3" or "NONE").
    std::string scan_open_ports();
    // Searches the ports that open, two passes, for a controller answering
    // the ACK exchange and the version read. 1 when one answered.
    int open_and_connect32();
    // 1 when the controller on `comport` answers the ACK (twice tried) and reports a version.
    int is_pump_connected();

    int connection_status = 0;  // 0 not connected, 1 connected, 3 lost

    static constexpr double kProbeTimeout = 0.5;
    static constexpr double kAnsweredTimeout = 0.2;

private:
    SerialLink& link_;
    Transactions& tx_;
    UserInterface& ui_;
    Clock& clock_;
    Messages& msg_;
};

}  // namespace zarn
