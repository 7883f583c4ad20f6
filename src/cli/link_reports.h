#pragma once

#include <string>

#include "cli/command_context.h"

namespace zarn::cli {

// The port as the person named it: the device path given with --port, otherwise COMn.
std::string port_label(const CommandContext& c);

// True, after saying so, when the serial port itself went away.
bool report_port_gone(CommandContext& c);

// The link is gone, or the controller no longer answers on a port that is still there.
void report_lost_link(CommandContext& c);

}  // namespace zarn::cli
