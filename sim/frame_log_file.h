#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "sim/frame.h"

namespace zarn::sim {

// The frames received, appended to a file one line each as they arrive, so that another program
// can see what reached the controller even when the host was killed halfway:
//   "31 80 15 31 write 21", "30 00 2D 30 value 45", "31 00 15 31 read 21", "06 06 06 06 ack".
// Each line is flushed to the system before the frame is answered.
class FrameLogFile {
public:
    FrameLogFile() = default;
    ~FrameLogFile();
    FrameLogFile(const FrameLogFile&) = delete;
    FrameLogFile& operator=(const FrameLogFile&) = delete;

    // Opens `path` for appending; false with the reason in `error` when it cannot be opened.
    bool open(const std::filesystem::path& path, std::string& error);
    bool is_open() const { return file_ != nullptr; }
    void append(const Frame& frame);

    // One frame's line without its line end.
    static std::string line_of(const Frame& frame);

private:
    std::FILE* file_ = nullptr;
};

}  // namespace zarn::sim
