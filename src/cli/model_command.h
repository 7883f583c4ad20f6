#pragma once

#include "cli/command_table.h"

namespace zarn::cli {

// Checks a pump model code as the model panel does and prints what it shows: the size, flow and
// rotation, the controls, and for a valid code the control mode it selects. No controller is needed.
CommandRun declare_model_check(CLI::App& app);

}  // namespace zarn::cli
