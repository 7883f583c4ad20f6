#pragma once

#include "cli/command_table.h"

namespace zarn::cli {

// One frame of hexadecimal bytes sent as it stands, and whatever comes back.
CommandRun declare_raw(CLI::App& app);

}  // namespace zarn::cli
