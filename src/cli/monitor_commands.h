#pragma once

#include "cli/command_table.h"

namespace zarn::cli {

// Live data on the terminal, with an optional data log.
CommandRun declare_monitor(CLI::App& app);
// The status codes active in one live data pass.
CommandRun declare_status(CLI::App& app);

}  // namespace zarn::cli
