#pragma once

#include <string>

#include "cli/command_context.h"

namespace zarn::cli {

// Checks of a command's arguments made before anything is sent; each says what is wrong.

// A variable number the table has room for.
bool check_variable_number(CommandContext& c, int number);

// A regular file at `file`.
bool check_file_exists(CommandContext& c, const std::string& file);

}  // namespace zarn::cli
