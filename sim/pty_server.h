#pragma once

#include <csignal>
#include <string>

#include "sim/simulator.h"

namespace zarn::sim {

// Serves a Simulator on a pseudo-terminal in real time: the host opens the slave device as it
// would a serial port. One slave descriptor stays open here so the master never sees a
// hang-up between the host's sessions.
class PtyServer {
public:
    explicit PtyServer(Simulator& simulator) : simulator_(simulator) {}
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // False with a reason in `error` when the system gives no pseudo-terminal.
    bool open(std::string& error);
    // The slave device the host opens, such as /dev/pts/4.
    const std::string& device() const { return device_; }

    // Serves until `stop` is set or the simulator hangs up; the exit status of the program.
    // Whenever `restart` is set, the controller powers up again and `restart` is cleared.
    int serve(const volatile std::sig_atomic_t& stop, volatile std::sig_atomic_t& restart);

private:
    double now() const;
    // The host sets the line speed on its own descriptor of the same terminal; a change is
    // the simulator's cue that the host reopened at another rate.
    void follow_line_speed(double now);
    // Writes the reply bytes whose time has come; false when the terminal takes no more now.
    bool write_due_bytes();
    void close_all();

    Simulator& simulator_;
    int master_ = -1;
    int slave_ = -1;
    std::string device_;
    // False for a rate termios has no name for: the line then always runs at the simulator's.
    bool follow_speed_ = false;
    int line_baud_ = 0;
    long long start_ns_ = 0;
};

}  // namespace zarn::sim
