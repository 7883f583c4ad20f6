#pragma once

#include "cli/command_table.h"

namespace zarn::cli {

// The controller's high-speed log (set up, start, read to a CSV file) and its function generator.
CommandRun declare_dsplog(CLI::App& app);
CommandRun declare_funcgen(CLI::App& app);

}  // namespace zarn::cli
