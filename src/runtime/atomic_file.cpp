/*
 * Implements whole-or-nothing writes with C stdio. A replacement goes to a sibling ".tmp" file
 * that is renamed over the target only after every byte is written, flushed and closed. An append
 * is undone by cutting the file back to its earlier size, or by removing a file that was not
 * there.
 */
#include "runtime/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "runtime/file_open.h"

namespace zarn {

namespace {

namespace fs = std::filesystem;

std::string errno_text(int code) { return std::generic_category().message(code); }

// Writes all bytes and closes the file; on failure `error_code` holds the errno of the first fault.
bool write_and_close(std::FILE* file, std::string_view bytes, int& error_code, bool on_disk = false) {
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // errno is taken right after the write; a later flush or close fault replaces it only while
    // nothing has failed yet, so the first fault's cause is kept.
    error_code = errno;
    if (!(on_disk ? sync_file(file) : std::fflush(file) == 0) && written) {
        written = false;
        error_code = errno;
    }
    // The file is closed even after a failed write, so no handle is left open.
    if (std::fclose(file) != 0 && written) {
        written = false;
        error_code = errno;
    }
    return written;
}

}  // namespace

FileWrite replace_file(const fs::path& path, std::string_view bytes, std::string* reason) {
    fs::path temporary = path;
    // For "pump.cfg" the temporary file is "pump.cfg.tmp" in the same folder.
    temporary += ".tmp";
    std::FILE* file = open_file(temporary, "wb");
    if (!file) {
        if (reason) *reason = errno_text(errno);
        return FileWrite::not_opened;
    }
    int write_errno = 0;
    std::error_code ec;
    if (write_and_close(file, bytes, write_errno)) {
        fs::rename(temporary, path, ec);
        if (!ec) return FileWrite::written;
        if (reason) *reason = ec.message();
    } else if (reason) {
        *reason = errno_text(write_errno);
    }
    // Any failure after opening removes the temporary file, so no ".tmp" file is left beside the
    // target.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return FileWrite::not_written;
}

bool write_file_atomically(const fs::path& path, std::string_view bytes, std::string* error) {
    std::string reason;
    if (replace_file(path, bytes, &reason) == FileWrite::written) return true;
    if (error) *error = "Cannot write " + path.string() + ": " + reason;
    return false;
}

FileWrite append_to_file(const fs::path& path, std::string_view bytes, Durability durability) {
    std::error_code ec;
    const bool existed = fs::exists(path, ec);
    std::uintmax_t size_before = 0;
    if (existed) {
        size_before = fs::file_size(path, ec);
        // Without its size the file could not be put back after a failure.
        if (ec) return FileWrite::not_opened;
    }
    std::FILE* file = open_file(path, "ab");
    if (!file) return FileWrite::not_opened;
    int ignored_errno = 0;
    if (write_and_close(file, bytes, ignored_errno, durability == Durability::on_disk))
        return FileWrite::written;
    // Restoring uses the size taken before opening; a failure to restore is not reported.
    if (existed)
        fs::resize_file(path, size_before, ec);
    else
        fs::remove(path, ec);
    return FileWrite::not_written;
}

}  // namespace zarn
