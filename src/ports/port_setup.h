#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "runtime/clock.h"
#include "runtime/port_map.h"
#include "runtime/serial_port.h"

namespace zarn::sim {
class Simulator;
}

namespace zarn {

// Which devices the ports open: real serial devices through the serial backend
// the program links, and the device "sim" as the simulated controller inside
// this process.
class PortSetup {
public:
    static constexpr const char* kSimDevice = "sim";

    PortSetup(Clock& clock, std::filesystem::path program_dir);
    ~PortSetup();

    PortOpener opener();
    // Fills the port map: the system's devices, the [Ports] section of the
    // options file over them, then ZARNOLVE_PORTS, which when set is the whole
    // map; or only the simulator, or only the port given on the command line.
    bool configure(PortMap& map, bool use_sim, const std::string& port,
                   const std::filesystem::path& options_file, std::string* error);
    // The device given with --port when it was a path, else empty.
    const std::string& shown_device() const { return shown_device_; }

    // The simulated controller spends the line's real time on every byte, as a
    // controller on a cable does; set before the simulator is first used.
    bool pace_simulator = false;
    // The simulated controller behind the device "sim", started on first use.
    sim::Simulator& simulator();

private:
    Clock& clock_;
    std::filesystem::path program_dir_;
    std::unique_ptr<sim::Simulator> simulator_;
    std::string shown_device_;
};

}  // namespace zarn
