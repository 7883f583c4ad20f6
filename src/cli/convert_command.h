#pragma once

#include "cli/command_table.h"

namespace zarn::cli {

// A raw count in both unit systems, or an engineering value as a raw count; every other
// variable holds its factory default. No controller is needed.
CommandRun declare_convert(CLI::App& app);

}  // namespace zarn::cli
