// Live data passes per second against zarnsim on a pseudo-terminal, paced at
// 38400 baud, beside the protocol limit: one pass needs the longer of the
// 0.01 s wait after the read frame and the wire time of the frame and the
// reply block, since the wait starts when the frame is handed to the port.
// A block counts only once the line has stayed quiet after it for two byte
// times, so the pass is also shown beside the limit with that wait added.
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "wire_session.h"

using namespace zarn;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    // Further arguments go to zarnsim (e.g. --no-pace, to see the cost on this side of the line).
    const std::filesystem::path bin = std::filesystem::path(argv[0]).parent_path();
    bench::WireSession session(bin, std::vector<std::string>(argv + std::min(argc, 2), argv + argc));
    if (!session.connected()) return 1;
    System& system = session.system();
    system.connection.connection_status = connected;
    system.connection.get_data_on = 1;
    for (int cmdval : {600, 601}) {
        if (!system.channels.init_pump_data_load_file_cmdval(cmdval)) return 1;
        const int lines = system.channels.file_adtod_data_points;
        const double limit = std::max(0.01, (4 + 2 * lines) * bench::kByteTime);
        const double quiet_limit =
            std::max(0.01, (4 + 2 * lines) * bench::kByteTime + SerialLink::block_quiet_time(38400));
        const double start = session.clock().timer();
        std::vector<double> pass_times;
        while (session.clock().timer() - start < seconds) {
            const double before = session.clock().timer();
            if (system.live.live_pass() != 1) {
                std::fprintf(stderr, "a live pass failed\n");
                return 1;
            }
            pass_times.push_back(session.clock().timer() - before);
        }
        const double rate = pass_times.size() / (session.clock().timer() - start);
        // The median is what the link does; the mean also carries the machine's scheduling hiccups.
        std::sort(pass_times.begin(), pass_times.end());
        const double median = pass_times[pass_times.size() / 2];
        std::printf("definition %d (%d values, %d bytes): limit %.2f ms a pass (%.1f passes/s)\n", cmdval,
                    lines, 2 * lines, 1000 * limit, 1 / limit);
        std::printf("  median pass %.2f ms: ratio %.3f; mean %.1f passes/s: ratio %.3f\n", 1000 * median,
                    limit / median, rate, rate * limit);
        std::printf(
            "  with the quiet time after the block, limit %.2f ms: median ratio %.3f, mean ratio %.3f\n",
            1000 * quiet_limit, quiet_limit / median, rate * quiet_limit);
    }
    return 0;
}
