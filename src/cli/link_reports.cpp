/*
 * Writes the lost-link messages to c.err; report_lost_link tries report_port_gone first, so a
 * vanished port gets that message and a silent port that still exists gets the other.
 */
#include "cli/link_reports.h"

#include <ostream>

namespace zarn::cli {

std::string port_label(const CommandContext& c) {
    if (!c.port_device.empty()) return c.port_device;
    return PortMap::name(c.system.link.comport);
}

bool report_port_gone(CommandContext& c) {
    if (!c.system.link.port_gone()) return false;
    c.err << "COMMUNICATION LOST: the serial port " << port_label(c) << " went away\n";
    return true;
}

void report_lost_link(CommandContext& c) {
    if (!report_port_gone(c))
        c.err << "COMMUNICATION LOST: the controller stopped answering on " << port_label(c) << "\n";
}

}  // namespace zarn::cli
