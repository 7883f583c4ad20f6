#include "runtime/platform_paths.h"

#include <cstdlib>

namespace zarn {

std::filesystem::path platform_data_dir() {
    // Moves the folder anywhere, on every platform: tests never write into the real one.
    if (const char* moved = std::getenv("ZARNOLVE_DATA"); moved && *moved) return moved;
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

std::filesystem::path configuration_program_path() {
#ifdef _WIN32
    return "C:\\Program Files\\OLVE GUI\\OLVEGUI.exe";
#else
    // The program-files folder of a Unix system; ZARNOLVE_PROGRAM_FILES moves it for tests.
    const char* root = std::getenv("ZARNOLVE_PROGRAM_FILES");
    return std::filesystem::path(root && *root ? root : "/opt") / "OLVE GUI" / "OLVEGUI";
#endif
}

}  // namespace zarn
