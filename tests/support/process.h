#pragma once

#include <string>
#include <vector>

namespace zarn::test {

// A deadline that only a hung program misses, however loaded the machine.
inline constexpr int kHangSeconds = 120;

struct RunResult {
    int status = -1;  // exit status; -1 when it had to be killed
    std::string out;
    std::string err;
    double seconds = 0;
};

// Runs a program to its end (killed after `timeout` seconds), with extra
// environment entries "NAME=value".
RunResult run_program(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                      double timeout = kHangSeconds);

// A program running in the background for the length of a test; its first
// line of output is read at start unless `first_line` is false.
class BackgroundProgram {
public:
    explicit BackgroundProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                               bool first_line = true);
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    const std::string& first_line() const { return first_line_; }
    // Waits for the program to end by itself; its exit status, or -1 after the timeout.
    int wait(double timeout);
    // Sends a signal (SIGINT: as Ctrl-C would).
    void signal(int number);

private:
    int pid_ = -1;
    int out_fd_ = -1;
    std::string first_line_;
};

}  // namespace zarn::test
