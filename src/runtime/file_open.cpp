/*
 * Opens, syncs and reads files through C stdio, with platform-specific calls for wide paths and
 * disk commits.
 */
#include "runtime/file_open.h"

#include <string_view>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace zarn {

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
    const std::string_view narrow(mode);
    // The mode is widened byte by byte, which works for ASCII mode strings.
    const std::wstring wide(narrow.begin(), narrow.end());
    return _wfopen(path.c_str(), wide.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

bool sync_file(std::FILE* file) {
    if (std::fflush(file) != 0) return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

bool read_whole_file(const std::filesystem::path& path, std::string& bytes) {
    bytes.clear();
    std::FILE* file = open_file(path, "rb");
    if (!file) return false;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    // The loop stops at end of file or on a read error; ferror tells the two apart, and the file
    // is closed in both cases.
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace zarn
