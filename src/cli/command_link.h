#pragma once

#include "cli/command_context.h"

namespace zarn::cli {

// What a command needs of the controller before it runs. The command table makes the
// connection, once, after the command's own checks of its arguments.
enum class Link {
    // No controller: the command works on the ports, files or definitions alone.
    none,
    // The controller found as the program finds it at start; when no port opened at all, that is said.
    controller,
    // As `controller`, and when none answers, a standard OLVE controller is looked for too.
    controller_or_standard,
    // The controller found and taken as connected, nothing read yet.
    session,
    // The controller taken as connected, with every setting read whole.
    settings,
    // What decides the data definition read and that definition loaded: live data can be asked for.
    live,
    // Connected as the desktop program connects: the settings read and the data definition chosen.
    full,
    // The first port that opens: the controller waits in its loader and answers no ACK.
    loader,
};

// Makes the link; false when the command cannot run (what went wrong has been said).
bool make_link(CommandContext& c, Link link);

}  // namespace zarn::cli
