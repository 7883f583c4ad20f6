/*
 * Serves the simulated controller over a pseudo-terminal. open creates the master and slave and
 * sets the slave to raw mode, and to the configured baud when that rate is in the speed table.
 * serve then loops until stop is set. Each pass applies a pending restart, advances the simulator,
 * writes every reply byte that is due, and waits in ppoll for host bytes or the next due reply, at
 * most kLongestWait. Host bytes go to the simulator with their arrival time, and a hang-up closes
 * both ends. Times are seconds since serve began.
 */
#include "sim/pty_server.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

namespace zarn::sim {

namespace {

// Longest wait without a look at the stop flag: a signal that lands just before ppoll waits
// this long at most.
constexpr double kLongestWait = 0.1;

// Maps termios speed codes to baud rates in both directions; a rate outside this table is never
// followed.
constexpr std::pair<speed_t, int> kSpeeds[] = {
    {B1200, 1200},   {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200},
    {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
};

int baud_of(speed_t speed) {
    for (auto [code, baud] : kSpeeds)
        if (code == speed) return baud;
    // 0 marks an unknown speed code, which follow_line_speed ignores.
    return 0;
}

bool speed_of(int baud, speed_t& speed) {
    for (auto [code, rate] : kSpeeds)
        if (rate == baud) {
            speed = code;
            return true;
        }
    return false;
}

std::string system_error(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

long long steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

PtyServer::~PtyServer() { close_all(); }

void PtyServer::close_all() {
    // The master goes first so the host sees the hang-up, not a terminal that merely went quiet.
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
}

bool PtyServer::open(std::string& error) {
    // O_NOCTTY keeps the terminal from becoming this process's controlling terminal.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) {
        error = system_error("posix_openpt");
        return false;
    }
    const char* name = nullptr;
    // Each step runs only if the one before it succeeded; on any failure both ends are closed.
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || (name = ::ptsname(master_)) == nullptr) {
        error = system_error("pseudo-terminal set-up");
        close_all();
        return false;
    }
    device_ = name;
    // The slave is held open here so its settings can be read and set through it.
    slave_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY);
    if (slave_ < 0) {
        error = system_error(device_.c_str());
        close_all();
        return false;
    }
    termios settings{};
    if (::tcgetattr(slave_, &settings) != 0) {
        error = system_error("tcgetattr");
        close_all();
        return false;
    }
    ::cfmakeraw(&settings);
    speed_t speed;
    // follow_speed_ is true only when the configured baud is in the table; only then does the loop
    // track the host's speed changes.
    follow_speed_ = speed_of(simulator_.config().line_baud(), speed);
    if (follow_speed_) {
        ::cfsetispeed(&settings, speed);
        ::cfsetospeed(&settings, speed);
    }
    if (::tcsetattr(slave_, TCSANOW, &settings) != 0) {
        error = system_error("tcsetattr");
        close_all();
        return false;
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    return true;
}

// Seconds since serve set start_ns_.
double PtyServer::now() const { return static_cast<double>(steady_ns() - start_ns_) * 1e-9; }

void PtyServer::follow_line_speed(double now) {
    termios settings{};
    if (::tcgetattr(slave_, &settings) != 0) return;
    const int baud = baud_of(::cfgetospeed(&settings));
    // An unchanged or unknown speed makes no new host_opened call, so each change is reported
    // once.
    if (baud == 0 || baud == line_baud_) return;
    line_baud_ = baud;
    PortSettings port;
    port.baud = baud;
    simulator_.host_opened(port, now);
}

bool PtyServer::write_due_bytes() {
    const double t = now();
    // A byte is taken from the simulator only once the terminal has it, so a refused one waits.
    for (;;) {
        std::optional<TimedByte> next = simulator_.next_reply();
        // Stops at the first byte that is not yet due.
        if (!next || next->at > t) break;
        std::uint8_t byte = next->value;
        ssize_t written = ::write(master_, &byte, 1);
        // On a refused or failed write the byte stays in the simulator and is tried again once
        // poll reports room.
        if (written != 1) return false;
        simulator_.take_reply();
    }
    return true;
}

int PtyServer::serve(const volatile std::sig_atomic_t& stop, volatile std::sig_atomic_t& restart) {
    start_ns_ = steady_ns();
    // When following, the host's current speed is reported; otherwise the configured baud is
    // reported at once.
    if (follow_speed_) {
        follow_line_speed(now());
    } else {
        PortSettings port;
        port.baud = simulator_.config().line_baud();
        simulator_.host_opened(port, now());
    }
    std::uint8_t buffer[256];
    while (!stop) {
        // restart is cleared before the power-up, so a request that arrives during power_up
        // triggers another on the next pass.
        if (restart) {
            restart = 0;
            simulator_.power_up(now());
        }
        simulator_.advance_to(now());
        const bool terminal_full = !write_due_bytes();
        double wait = kLongestWait;
        // While the terminal is full or no reply waits, the wait stays at kLongestWait; otherwise
        // it ends when the next reply is due, and it is never negative.
        if (std::optional<TimedByte> next = simulator_.next_reply(); next && !terminal_full)
            wait = std::clamp(next->at - now(), 0.0, kLongestWait);
        // POLLOUT is asked for only after a refused byte, so poll wakes as soon as the terminal
        // can take more.
        pollfd poll_master{master_, static_cast<short>(POLLIN | (terminal_full ? POLLOUT : 0)), 0};
        const double whole = std::floor(wait);
        // For example, 0.037 s splits into 0 s and 37000000 ns.
        const timespec timeout{static_cast<time_t>(whole), static_cast<long>((wait - whole) * 1e9)};
        if (::ppoll(&poll_master, 1, &timeout, nullptr) < 0) {
            // An interrupting signal returns to the top of the loop, where stop and restart are
            // checked again.
            if (errno == EINTR) continue;
            return 1;
        }
        // An error or invalid descriptor on the master ends serve with 1.
        if (poll_master.revents & (POLLERR | POLLNVAL)) return 1;
        if (!(poll_master.revents & POLLIN)) continue;
        const ssize_t count = ::read(master_, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return 1;
        }
        // All bytes of one read share the same arrival time.
        const double t = now();
        // The speed is checked before the bytes are handed on, so they are taken at the host's
        // current speed.
        if (follow_speed_) follow_line_speed(t);
        for (ssize_t i = 0; i < count; ++i) simulator_.host_wrote(buffer[i], t);
        // A hang-up closes both ends and ends serve with 0, as a stop does.
        if (simulator_.hung_up()) {
            close_all();
            return 0;
        }
    }
    return 0;
}

}  // namespace zarn::sim
