#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace zarn {

// Opens a file by its path with a C mode ("rb", "wb", "ab"), whatever characters the path holds
// on this platform. Null when it cannot be opened; errno says why.
std::FILE* open_file(const std::filesystem::path& path, const char* mode);

// Flushes the file's buffer and asks the system to put what was written on the disk itself, so
// that it outlasts a power cut. False when either failed; errno says why.
bool sync_file(std::FILE* file);

// Reads a whole file as bytes. False when it cannot be opened or read.
bool read_whole_file(const std::filesystem::path& path, std::string& bytes);

}  // namespace zarn
