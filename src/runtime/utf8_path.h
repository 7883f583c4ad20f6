#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// File names travel through the program as UTF-8 text. A std::string turned into a path
// directly would be read in the system's narrow code page on Windows, which mangles any
// character outside it; these conversions say the encoding on every platform.
namespace zarn {

std::filesystem::path path_from_utf8(std::string_view text);
std::string path_to_utf8(const std::filesystem::path& path);

}  // namespace zarn
