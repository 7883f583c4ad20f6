/*
 * Writes one text line per received frame to a file opened for appending: the four bytes in hex,
 * then the frame's kind and its number or value. Each append is flushed at once, and with no open
 * file append does nothing.
 */
#include "sim/frame_log_file.h"

#include <cerrno>
#include <cstring>

namespace zarn::sim {

FrameLogFile::~FrameLogFile() {
    if (file_) std::fclose(file_);
}

bool FrameLogFile::open(const std::filesystem::path& path, std::string& error) {
    // Reopening closes the previous file first, so one object holds at most one handle.
    if (file_) std::fclose(file_);
    // Append mode keeps the lines of earlier runs; "b" writes the bytes exactly as given.
    file_ = std::fopen(path.string().c_str(), "ab");
    if (!file_) error = "cannot open " + path.string() + ": " + std::strerror(errno);
    return file_ != nullptr;
}

std::string FrameLogFile::line_of(const Frame& frame) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string line;
    for (std::uint8_t byte : frame.bytes) {
        // High nibble first: byte 0x2D becomes "2D ".
        line += kHex[byte >> 4];
        line += kHex[byte & 0x0F];
        line += ' ';
    }
    switch (frame.kind()) {
        case FrameKind::Ack:
            return line + "ack";
        case FrameKind::Read:
            return line + "read " + std::to_string(frame.number());
        case FrameKind::Value:
            return line + "value " + std::to_string(frame.value());
        case FrameKind::Write:
            return line + "write " + std::to_string(frame.number());
    }
    // Reached only if kind() returns a value outside the four cases.
    return line;
}

void FrameLogFile::append(const Frame& frame) {
    if (!file_) return;
    const std::string line = line_of(frame) + "\n";
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

}  // namespace zarn::sim
