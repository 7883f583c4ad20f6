#include "settings/writable_folder.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace zarn {

namespace {

std::FILE* open_file(const std::filesystem::path& path, bool write) {
#ifdef _WIN32
    return _wfopen(path.c_str(), write ? L"wb" : L"rb");
#else
    return std::fopen(path.c_str(), write ? "wb" : "rb");
#endif
}

std::string errno_text(int code) { return std::generic_category().message(code); }

bool can_create_file_in(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / WritableFolder::kProbeName;
    std::FILE* file = open_file(probe, true);
    if (!file) return false;
    std::fclose(file);
    std::error_code ignored;
    std::filesystem::remove(probe, ignored);
    return true;
}

}  // namespace

bool write_file_atomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    auto fail = [&](const std::string& reason, bool remove_temporary) {
        if (remove_temporary) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
        }
        if (error) *error = "Cannot write " + path.string() + ": " + reason;
        return false;
    };

    std::FILE* file = open_file(temporary, true);
    if (!file) return fail(errno_text(errno), false);
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int write_errno = errno;
    if (std::fflush(file) != 0 && written) {
        written = false;
        write_errno = errno;
    }
    if (std::fclose(file) != 0 && written) {
        written = false;
        write_errno = errno;
    }
    if (!written) return fail(errno_text(write_errno), true);

    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) return fail(ec.message(), true);
    return true;
}

bool read_whole_file(const std::filesystem::path& path, std::string& bytes) {
    bytes.clear();
    std::FILE* file = open_file(path, false);
    if (!file) return false;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

WritableFolder::WritableFolder(std::filesystem::path program_dir, std::filesystem::path data_dir)
    : program_dir_(std::move(program_dir)), data_dir_(std::move(data_dir)) {
    if (!data_dir_.empty() && data_dir_ != program_dir_) uses_data_dir_ = !can_create_file_in(program_dir_);
}

std::filesystem::path WritableFolder::read_path(const std::string& name) const {
    std::filesystem::path own = dir() / name;
    if (!uses_data_dir_) return own;
    std::error_code ec;
    if (std::filesystem::exists(own, ec)) return own;
    std::filesystem::path installed = program_dir_ / name;
    return std::filesystem::exists(installed, ec) ? installed : own;
}

bool WritableFolder::exists(const std::string& name) const {
    std::error_code ec;
    return std::filesystem::exists(read_path(name), ec);
}

bool WritableFolder::write(const std::string& name, std::string_view bytes, std::string* error) const {
    if (uses_data_dir_) {
        std::error_code ec;
        std::filesystem::create_directories(data_dir_, ec);
        if (ec) {
            if (error) *error = "Cannot create the folder " + data_dir_.string() + ": " + ec.message();
            return false;
        }
    }
    return write_file_atomically(dir() / name, bytes, error);
}

}  // namespace zarn
