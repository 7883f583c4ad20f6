/*
 * Runs other programs as child processes for tests and collects their output. Each child is
 * started by posix_spawn with standard input from /dev/null and its output sent to pipes.
 * run_program reads stdout and stderr together until both pipes close, kills the child with
 * SIGKILL once the timeout passes, then reaps it. BackgroundProgram starts a child whose stdout is
 * a pipe, can read its first line, and reaps it in wait or, after SIGTERM, in its destructor.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace zarn::test {

namespace {

using Steady = std::chrono::steady_clock;

// The pointers point into `strings`, which must outlive the result; the trailing nullptr ends the
// list as argv and envp require.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

int spawn(std::vector<std::string> argv, std::vector<std::string> env, int out_fd, int err_fd) {
    // The caller's "NAME=value" entries come first, and the parent's whole environment is appended
    // after them.
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    if (err_fd >= 0) posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
    std::vector<char*> args = c_strings(argv), envp = c_strings(env);
    pid_t pid = -1;
    // posix_spawn does no PATH search, so argv[0] must be a path; on failure the result is -1, not
    // a partial pid.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A child ended by a signal has no exit status and reports -1.
int exit_status(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

}  // namespace

RunResult run_program(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      double timeout) {
    RunResult result;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return result;
    const auto start = Steady::now();
    int pid = spawn(argv, env, out[1], err[1]);
    // The parent must drop its write ends, or read would never see end-of-file and the loop below
    // would not end.
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        close(out[0]);
        close(err[0]);
        return result;
    }
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_fds = 2;
    bool killed = false;
    while (open_fds > 0) {
        double left = timeout - std::chrono::duration<double>(Steady::now() - start).count();
        // The kill is sent once; the loop still runs until both pipes report end-of-file.
        if (left <= 0 && !killed) {
            kill(pid, SIGKILL);
            killed = true;
        }
        // The 100 ms poll limit lets the deadline be checked even while the child is silent.
        if (poll(fds, 2, 100) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP is included so a pipe closed with no data left is read once more, and that
            // read's 0 closes it.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_fds;
            }
        }
    }
    int raw = 0;
    waitpid(pid, &raw, 0);
    // Once killed, the status is -1 even if the child had exited in the meantime.
    result.status = killed ? -1 : exit_status(raw);
    result.seconds = std::chrono::duration<double>(Steady::now() - start).count();
    return result;
}

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& argv,
                                     const std::vector<std::string>& env, bool first_line) {
    int out[2];
    if (pipe(out) != 0) return;
    // Standard error is not redirected; the child writes to the test's own stderr.
    pid_ = spawn(argv, env, out[1], -1);
    close(out[1]);
    out_fd_ = out[0];
    if (!first_line) return;
    // Long enough for a loaded machine: it only stops a program that never speaks.
    const auto deadline = Steady::now() + std::chrono::seconds(kHangSeconds);
    char c;
    while (Steady::now() < deadline) {
        pollfd fd{out_fd_, POLLIN, 0};
        if (poll(&fd, 1, 100) <= 0) continue;
        // Reading stops at a newline, end-of-file or error; the newline itself is not kept.
        if (read(out_fd_, &c, 1) != 1 || c == '\n') break;
        first_line_.push_back(c);
    }
}

int BackgroundProgram::wait(double timeout) {
    const auto deadline = Steady::now() + std::chrono::duration<double>(timeout);
    while (Steady::now() < deadline) {
        int raw = 0;
        // With WNOHANG the child is checked every 10 ms; a reaped child sets pid_ to -1, so the
        // destructor sends it no signal.
        if (waitpid(pid_, &raw, WNOHANG) == pid_) {
            pid_ = -1;
            return exit_status(raw);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

void BackgroundProgram::signal(int number) {
    if (pid_ > 0) kill(pid_, number);
}

BackgroundProgram::~BackgroundProgram() {
    // SIGTERM, then a blocking waitpid, so no running or unreaped child outlives the object.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int raw = 0;
        waitpid(pid_, &raw, 0);
    }
    if (out_fd_ >= 0) close(out_fd_);
}

}  // namespace zarn::test
