/*
 * zarnsim is started with its state file in the session's folder, and once it reports a device, a
 * System is built on a Qt serial port to that device and connected.
 */
#include "wire_session.h"

#include <cstdio>

#include "runtime/qt/qt_serial_port.h"

namespace zarn::bench {

WireSession::WireSession(const std::filesystem::path& program_dir,
                         const std::vector<std::string>& sim_options) {
    std::vector<std::string> args = {(program_dir / "zarnsim").string(), "--state",
                                     (dir_ / "nvram.txt").string()};
    args.insert(args.end(), sim_options.begin(), sim_options.end());
    sim_ = std::make_unique<test::BackgroundProgram>(args);
    // Without a "/dev/" first line, no System is built and the session is left unconnected.
    if (sim_->first_line().rfind("/dev/", 0) == 0) {
        system_ = std::make_unique<System>(ui_, clock_, open_qt_serial_port, program_dir);
        system_->ports.clear();
        system_->ports.set(1, sim_->first_line());
        // The definitions must load before the connection is tried, because the && skips the
        // connection when they fail.
        connected_ = system_->load_definitions() && system_->connection.open_and_connect32() == 1;
    }
    if (!connected_) std::fprintf(stderr, "no simulated controller answered\n");
}

}  // namespace zarn::bench
