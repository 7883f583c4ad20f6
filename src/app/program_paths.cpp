#include "app/program_paths.h"

#include <cstdlib>

namespace zarn {

std::filesystem::path find_program_dir(const std::filesystem::path& executable) {
    if (const char* home = std::getenv("ZARNOLVE_HOME"); home && *home) return home;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::weakly_canonical(executable, ec);
    if (ec) exe = executable;
    return exe.parent_path();
}

std::filesystem::path platform_data_dir() {
#ifdef _WIN32
    return "c:\\Vantorhyd\\ZARN_GUI";
#else
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "zarnolve";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "zarnolve";
    return std::filesystem::temp_directory_path() / "zarnolve";
#endif
}

}  // namespace zarn
