/*
 * Builds the program's arguments as UTF-8 texts. On Windows the wide command line is split again
 * and each argument is converted; argv is used when that split fails or yields a different count.
 * Elsewhere argv is copied as it is.
 */
#include "cli/utf8_arguments.h"

#ifdef _WIN32
#include <windows.h>
// CommandLineToArgvW lives in shell32.
#include <shellapi.h>
#endif

namespace zarn {

#ifdef _WIN32
namespace {
std::string to_utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The size counts the terminator, so 1 or less means an empty argument or a failed conversion,
    // and both give an empty string.
    if (size <= 1) return {};
    std::string out(static_cast<size_t>(size - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}
}  // namespace
#endif

std::vector<std::string> utf8_arguments(int argc, char** argv) {
#ifdef _WIN32
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        std::vector<std::string> args;
        for (int i = 0; i < count; ++i) args.push_back(to_utf8(wide[i]));
        LocalFree(wide);
        if (count == argc) return args;
    }
#endif
    return std::vector<std::string>(argv, argv + argc);
}

void use_utf8_console() {
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
#endif
}

}  // namespace zarn
