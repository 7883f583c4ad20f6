/*
 * Chooses and uses the folder for the program's own files. The constructor probes the program
 * folder once, and read_path, exists and write all follow that one decision.
 */
#include "settings/writable_folder.h"

#include <cstdio>
#include <system_error>

#include "runtime/atomic_file.h"
#include "runtime/file_open.h"

namespace zarn {

namespace {

// Creates and closes the probe file, then removes it and ignores any error from the removal.
// Returns true only when the open succeeded.
bool can_create_file_in(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / WritableFolder::kProbeName;
    std::FILE* file = open_file(probe, "wb");
    if (!file) return false;
    std::fclose(file);
    std::error_code ignored;
    std::filesystem::remove(probe, ignored);
    return true;
}

}  // namespace

WritableFolder::WritableFolder(std::filesystem::path program_dir, std::filesystem::path data_dir)
    : program_dir_(std::move(program_dir)), data_dir_(std::move(data_dir)) {
    // The data folder is used only when it is given, differs from the program folder, and the
    // probe fails in the program folder.
    if (!data_dir_.empty() && data_dir_ != program_dir_) uses_data_dir_ = !can_create_file_in(program_dir_);
}

std::filesystem::path WritableFolder::read_path(const std::string& name) const {
    std::filesystem::path own = dir() / name;
    if (!uses_data_dir_) return own;
    std::error_code ec;
    if (std::filesystem::exists(own, ec)) return own;
    std::filesystem::path installed = program_dir_ / name;
    // Falls back to the installed copy only when the data-folder copy is missing. When neither
    // exists, the data-folder path is returned, so a later write lands there.
    return std::filesystem::exists(installed, ec) ? installed : own;
}

bool WritableFolder::exists(const std::string& name) const {
    std::error_code ec;
    return std::filesystem::exists(read_path(name), ec);
}

bool WritableFolder::write(const std::string& name, std::string_view bytes, std::string* error) const {
    if (uses_data_dir_) {
        std::error_code ec;
        // An existing folder is not an error. A failure is reported through error when one is
        // given.
        std::filesystem::create_directories(data_dir_, ec);
        if (ec) {
            if (error) *error = "Cannot create the folder " + data_dir_.string() + ": " + ec.message();
            return false;
        }
    }
    return write_file_atomically(dir() / name, bytes, error);
}

}  // namespace zarn
