/*
 * Turns device names into open ports and fills the port map from the system's devices, the options
 * file, the environment and the command line. The simulated controller is made on first use and
 * kept for the life of the PortSetup, so every opening of "sim" gets a loopback port over the same
 * simulator.
 */
#include "ports/port_setup.h"

#include <cstdlib>

#include "runtime/loopback_port.h"
#include "runtime/platform_paths.h"
#include "runtime/serial_backend.h"
#include "settings/ports_section.h"
#include "sim/simulator.h"

namespace zarn {

PortSetup::PortSetup(Clock& clock, std::filesystem::path program_dir)
    : clock_(clock), program_dir_(std::move(program_dir)) {}

PortSetup::~PortSetup() = default;

sim::Simulator& PortSetup::simulator() {
    if (!simulator_) {
        sim::SimConfig config;
        config.program_folder = program_dir_;
        config.pace = pace_simulator;
        std::error_code ec;
        const std::filesystem::path folder = platform_data_dir();
        std::filesystem::create_directories(folder, ec);
        // If the data folder cannot be made, nonvolatile_file keeps its default from SimConfig.
        if (!ec) config.nonvolatile_file = folder / "simulated-controller.txt";
        simulator_ = std::make_unique<sim::Simulator>(config);
    }
    return *simulator_;
}

PortOpener PortSetup::opener() {
    return [this](const std::string& device) -> std::unique_ptr<SerialPort> {
        // Any other name goes to the system serial backend.
        if (device == kSimDevice) return std::make_unique<LoopbackPort>(simulator(), clock_);
        return open_system_serial_port(device);
    };
}

bool PortSetup::configure(PortMap& map, bool use_sim, const std::string& port,
                          const std::filesystem::path& options_file, std::string* error) {
    if (use_sim) {
        map.clear();
        map.set(1, kSimDevice);
        return true;
    }
    map.set_defaults(system_serial_devices());
    read_ports_section(options_file, map);
    // The variable counts only when it is set and not empty; its error text is prefixed with its
    // name.
    if (const char* list = std::getenv("ZARNOLVE_PORTS"); list && *list) {
        if (!map.set_from_list(list, error)) {
            *error = "ZARNOLVE_PORTS: " + *error;
            return false;
        }
    }
    if (port.empty()) return true;
    // A name that PortMap reads as a port number keeps only that number's existing mapping; a
    // number with no device is an error.
    if (int n = PortMap::number_from_name(port)) {
        std::string device = map.device(n);
        if (device.empty()) {
            *error = "Port " + port + " is not mapped to a device (see ZARNOLVE_PORTS)";
            return false;
        }
        map.clear();
        map.set(n, device);
        return true;
    }
    // Any other name is taken as a device path on port 1 and kept for display.
    map.clear();
    map.set(1, port);
    shown_device_ = port;
    return true;
}

}  // namespace zarn
