/*
 * Reads bytes from a file or a memory buffer with one byte of look-ahead, and cuts them into
 * settings-file lines. get returns a peeked byte before reading on. That is what lets
 * ini_read_line use peek to swallow the LF of a CR LF pair.
 */
#include "runtime/line_reader.h"

#include "runtime/file_open.h"

namespace zarn {

LineReader::LineReader(const std::filesystem::path& path) { file_ = open_file(path, "rb"); }

LineReader::LineReader(std::string_view bytes) : in_memory_(true), bytes_(bytes) {}

LineReader::~LineReader() {
    if (file_) std::fclose(file_);
}

int LineReader::get() {
    // -3 marks an empty look-ahead slot, so a peeked -1 or -2 is still handed back once.
    if (pending_ != -3) {
        int c = pending_;
        pending_ = -3;
        return c;
    }
    if (in_memory_) return position_ < bytes_.size() ? static_cast<unsigned char>(bytes_[position_++]) : -1;
    if (!file_) return -2;
    int c = std::fgetc(file_);
    if (c == EOF) return std::ferror(file_) ? -2 : -1;
    return c;
}

int LineReader::peek() {
    if (pending_ == -3) pending_ = get();
    return pending_;
}

int ini_read_line(LineReader& reader, std::string& line) {
    line.clear();
    int count = 0;
    for (;;) {
        int c = reader.get();
        if (c == -2) return -1;
        if (c == -1) return count > 0 ? 1 : 0;
        if (c == '\r' || c == '\n') {
            // A lone CR leaves the following byte peeked, and that byte begins the next line.
            if (c == '\r' && reader.peek() == '\n') reader.get();
            return 1;
        }
        if (count == kMaxLineBytes) return 1;  // the 254th byte is dropped
        ++count;
        if (c >= 32 && c <= 126) line.push_back(static_cast<char>(c));
    }
}

}  // namespace zarn
