#pragma once

#include <optional>
#include <string>

#include "cli/commands.h"

namespace zarn::cli {

struct MonitorOptions {
    std::optional<int> count;       // passes
    std::optional<double> seconds;  // running time
    std::string csv;                // data log file
    std::optional<int> interval;    // seconds between log rows; every pass without
};

int cmd_monitor(CommandContext& c, const MonitorOptions& options);
int cmd_status(CommandContext& c);

}  // namespace zarn::cli
