#pragma once

#include "cli/command_table.h"

namespace zarn::cli {

// The production test of one pump, from its model code to its settings file; the operator's
// answers come from a file, or from the terminal.
CommandRun declare_production(CLI::App& app);
// The configuration of the controller from a model code, as the model panel's set button does it
// outside the production test.
CommandRun declare_configure(CLI::App& app);
// The control mode back to the one the stored model code selects.
CommandRun declare_reset_mode(CLI::App& app);

}  // namespace zarn::cli
