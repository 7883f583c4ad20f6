/*
 * Asks the C runtime whether descriptor 0 or 2 is a terminal, through _isatty on Windows and
 * isatty elsewhere.
 */
#include "cli/terminal.h"

#ifdef _WIN32
#include <io.h>
#define ZARN_ISATTY _isatty
#else
#include <unistd.h>
#define ZARN_ISATTY isatty
#endif

namespace zarn {

bool stdin_is_terminal() { return ZARN_ISATTY(0) != 0; }
bool stderr_is_terminal() { return ZARN_ISATTY(2) != 0; }

}  // namespace zarn
