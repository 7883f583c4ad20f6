#pragma once

namespace zarn {

// Whether standard input or standard error is an interactive terminal.
bool stdin_is_terminal();
bool stderr_is_terminal();

}  // namespace zarn
