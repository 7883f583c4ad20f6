#pragma once

#include <string>
#include <vector>

namespace zarn {

// The command line as UTF-8 texts. Windows hands main() its arguments in the narrow code page,
// which cannot hold every file name; there they are read again as UTF-16 and converted.
std::vector<std::string> utf8_arguments(int argc, char** argv);

// Lets the console show the UTF-8 text the program writes (Windows); nothing elsewhere.
void use_utf8_console();

}  // namespace zarn
