#pragma once

#include <filesystem>

// The places this platform keeps things, chosen here and nowhere else.
namespace zarn {

// Where the program writes its own files when the program folder is read-only; the variable
// ZARNOLVE_DATA, when set, names it instead.
std::filesystem::path platform_data_dir();

// The separate configuration program for the older standard controller.
std::filesystem::path configuration_program_path();

}  // namespace zarn
