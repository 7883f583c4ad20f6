#pragma once

#include <iosfwd>
#include <string>

#include "app/system.h"

namespace zarn::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Each command prints its results on `out` and its messages through the
// System's user interface; the result is the exit status.
struct CommandContext {
    System& system;
    std::ostream& out;
    std::ostream& err;
    // The device path given with --port, printed instead of COMn.
    std::string port_device;
    // A person at a terminal is asked before the controller is changed (not with --yes).
    bool ask_first = false;
};

}  // namespace zarn::cli
