/*
 * Finds the program folder: a non-empty ZARNOLVE_HOME wins, else the executable's resolved folder.
 */
#include "app/program_paths.h"

#include <cstdlib>

namespace zarn {

std::filesystem::path find_program_dir(const std::filesystem::path& executable) {
    if (const char* home = std::getenv("ZARNOLVE_HOME"); home && *home) return home;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::weakly_canonical(executable, ec);
    // When resolving fails, the given path is used as it stands.
    if (ec) exe = executable;
    return exe.parent_path();
}

}  // namespace zarn
