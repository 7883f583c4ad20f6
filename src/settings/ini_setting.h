#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zarn {

// Looks up `key` in a small INI file read with the shared line reader. Lines
// that start with "[" are skipped; any other line that contains the key text
// anywhere and an "=" gives the text after its first "="; a later matching line
// wins. The value is emptied first.
// Returns 1 when a value was found, 0 when none, -1 when the file is missing or
// cannot be read.
int ini_read_setting(const std::filesystem::path& path, std::string_view key, std::string& value);

// ini_read_setting, then, unless nothing was found (0, value left as it was),
// the text read as a decimal integer: 0 for an empty or missing text or one
// that does not start with a number.
int ini_read_setting_int(const std::filesystem::path& path, std::string_view key, int& value);

}  // namespace zarn
