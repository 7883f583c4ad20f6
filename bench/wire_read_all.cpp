// Times the bulk read of all settings against zarnsim on a pseudo-terminal,
// paced at 38400 baud, and prints it beside the protocol limit: the frame and
// reply bytes on the wire plus the fixed waits of the exchange.
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/system.h"
#include "wire_session.h"

using namespace zarn;

namespace {

using bench::kByteTime;

// Seconds one read of a variable needs at the least: the read frame and its
// reply on the wire, which overlap the 0.01 s the tool waits after the frame.
double read_limit(const Variable& v) {
    const double reply_bytes = v.kind == kind_text ? static_cast<double>(v.text.size()) : 4.0;
    return std::max((4 + reply_bytes) * kByteTime, 0.01);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<std::string> sim_options(argv + 1, argv + argc);
    const std::filesystem::path bin = std::filesystem::path(argv[0]).parent_path();
    bench::WireSession session(bin, sim_options);
    if (!session.connected()) return 1;
    System& system = session.system();
    RealClock& clock = session.clock();

    const double start = clock.timer();
    if (system.tx.read_pump_variables(1) != 1) return 1;
    const double elapsed = clock.timer() - start;

    int count = 0;
    double limit = 0;
    for (int n = 1; n < kVariableCount; ++n) {
        const Variable& v = *system.variables.find(n);
        if (!v.read_in_bulk()) continue;
        ++count;
        limit += read_limit(v) + 0.02;
    }
    const Variable& version = *system.variables.find(2);
    const Variable& command = *system.variables.find(41);
    // Version read before and after, the three 0.2 s pauses, the displacement
    // command check with its 0.1 s lead, and the second showing "Complete".
    const double fixed = 2 * read_limit(version) + 3 * 0.2 + 0.1 + read_limit(command) + 1.0;
    limit += fixed;

    std::printf("read-all over %s at 38400 baud: %d variables in %.3f s\n", session.device().c_str(), count,
                elapsed);
    std::printf("protocol limit %.3f s (%.3f s of it fixed waits): ratio %.3f\n", limit, fixed,
                elapsed / limit);
    std::printf("per variable: %.2f ms, limit %.2f ms\n", 1000 * (elapsed - fixed) / count,
                1000 * (limit - fixed) / count);
    return 0;
}
