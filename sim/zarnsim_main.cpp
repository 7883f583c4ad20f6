// zarnsim: a simulated pump controller on a pseudo-terminal. The first line of output is the
// device to open; the program serves until interrupted.
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "sim/pty_server.h"
#include "sim/simulator.h"
#include "sim/zarnsim_options.h"

namespace {

// Flags of sig_atomic_t written only by the handlers below and passed to server.serve.
volatile std::sig_atomic_t stop_requested = 0;
volatile std::sig_atomic_t restart_requested = 0;

void request_stop(int) { stop_requested = 1; }
// Only a flag here: the simulator is not safe to touch from inside a signal handler.
void request_restart(int) { restart_requested = 1; }

std::filesystem::path executable_folder(const char* argv0) {
    std::error_code error;
    // /proc/self/exe names the running binary on Linux; where it cannot be resolved, argv[0] made
    // absolute against the current directory is used instead.
    std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
    if (error) self = std::filesystem::absolute(argv0, error);
    return self.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zarn::sim;
    ZarnsimOptions options;
    std::string error;
    if (!parse_zarnsim_options(std::vector<std::string>(argv + 1, argv + argc), executable_folder(argv[0]),
                               options, error)) {
        std::cerr << error << '\n' << zarnsim_usage();
        // Exit status 2 marks option errors, unknown fault names included; 1 marks a file or
        // terminal that could not be opened.
        return 2;
    }
    if (options.help) {
        std::cout << zarnsim_usage();
        return 0;
    }
    Simulator simulator(options.config);
    // Without canvars.csv only variables 1, 2 and 33 would exist, so the program stops instead of
    // serving them.
    if (!simulator.definitions_loaded()) {
        std::cerr << "zarnsim: cannot read " << (options.config.program_folder / "canvars.csv").string()
                  << '\n';
        return 1;
    }
    // Faults are set before the port opens, so the first frame the host sends already meets them.
    simulator.faults = options.faults;
    for (const std::string& name : options.status_faults) {
        if (!simulator.set_fault(name, true)) {
            std::cerr << "zarnsim: --fault: no status code named " << name << " in "
                      << (options.config.program_folder / "canstatus.csv").string() << '\n';
            return 2;
        }
    }

    if (!options.frame_log.empty() && !simulator.log_frames_to(options.frame_log, error)) {
        std::cerr << "zarnsim: --frame-log: " << error << '\n';
        return 1;
    }

    PtyServer server(simulator);
    if (!server.open(error)) {
        std::cerr << "zarnsim: " << error << '\n';
        return 1;
    }
    // The device name goes alone to stdout and is flushed by endl, so a process reading the first
    // line can open it at once; every other message goes to stderr.
    std::cout << server.device() << std::endl;
    std::cerr << "zarnsim: " << simulator.text(2) << " at " << options.config.line_baud() << " baud on "
              << server.device() << '\n';
    // The handlers are installed only after setup, so an interrupt during setup ends the process
    // with the default action.
    std::signal(SIGINT, request_stop);
    std::signal(SIGTERM, request_stop);
    std::signal(SIGUSR1, request_restart);
    return server.serve(stop_requested, restart_requested);
}
