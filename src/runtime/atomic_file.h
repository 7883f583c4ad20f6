#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Writes that take effect whole or not at all, so that a crash or a full disk never leaves half
// of a file behind.
namespace zarn {

enum class FileWrite { written, not_opened, not_written };

// Writes the whole file under the name `path` + ".tmp" in the same folder and renames it into
// place: afterwards the file at `path` is either as it was or the new one. On failure the
// temporary file is removed and `reason` (when given) says why.
FileWrite replace_file(const std::filesystem::path& path, std::string_view bytes,
                       std::string* reason = nullptr);

// replace_file() for callers that name the file in their message: `error` (when given) is
// "Cannot write PATH: REASON".
bool write_file_atomically(const std::filesystem::path& path, std::string_view bytes, std::string* error);

// Whether a write is on the disk itself when it returns (it then outlasts a power cut), or handed
// to the system, which outlasts the program but not the computer.
enum class Durability { handed_to_system, on_disk };

// Appends the whole text or nothing: a failed write is cut off again at the size the file had
// before (a file that was not there is removed again), so the file never ends in half a write.
FileWrite append_to_file(const std::filesystem::path& path, std::string_view bytes,
                         Durability durability = Durability::handed_to_system);

}  // namespace zarn
