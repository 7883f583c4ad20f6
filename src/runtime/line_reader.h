#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace zarn {

// Byte-wise reader of the program's text files, shared by every loader of
// definition and settings files.
class LineReader {
public:
    explicit LineReader(const std::filesystem::path& path);
    // Reads from bytes held in memory (which must outlive the reader).
    explicit LineReader(std::string_view bytes);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool is_open() const { return file_ != nullptr || in_memory_; }
    // Next byte 0..255; -1 at the end of the file; -2 on a read error.
    int get();
    // The next byte without taking it.
    int peek();

private:
    std::FILE* file_ = nullptr;
    bool in_memory_ = false;
    std::string_view bytes_;
    size_t position_ = 0;
    int pending_ = -3;  // -3: nothing peeked
};

// Reads one line: CR, LF or CR LF ends it; only printable characters (32 to
// 126) enter the line, other bytes are dropped but still count towards the
// 253 bytes after which a line is cut, the 254th byte dropped and the rest of
// the physical line read as the next line.
// Returns 1 when a line was read (the last line of a file needs no line end),
// 0 at the end of the file, negative on a read error.
int ini_read_line(LineReader& reader, std::string& line);

constexpr int kMaxLineBytes = 253;

}  // namespace zarn
