#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zarn {

// The program folder is the folder that holds canvars.csv: the folder named
// by ZARNOLVE_HOME, or the folder of the executable.
std::filesystem::path find_program_dir(const std::filesystem::path& executable);

}  // namespace zarn
