// Times the read of the high-speed log's four blocks of 5000 samples from zarnsim on a
// pseudo-terminal, paced at 38400 baud, and prints it beside the wire time of the blocks'
// 4 x 10000 bytes.
#include <QCoreApplication>
#include <cstdio>
#include <filesystem>

#include "app/system.h"
#include "wire_session.h"

using namespace zarn;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<std::string> sim_options(argv + 1, argv + argc);
    const std::filesystem::path bin = std::filesystem::path(argv[0]).parent_path();
    bench::WireSession session(bin, sim_options);
    if (!session.connected()) return 1;
    System& system = session.system();
    RealClock& clock = session.clock();

    // 5000 samples at 5000 a second: the recording takes a second.
    for (auto [number, value] :
         {std::pair{kDspSampleRate, 5000}, {kDspSampleCount, 5000}, {464, 1}, {465, 2}, {466, 6}, {467, 9}})
        system.tx.set_variable_int(number, value);
    system.dsp.generator.update_dsplog_controls(1);
    system.tx.set_variable_int(kDspLogRun, 1);
    clock.delay(1.2);

    const double start = clock.timer();
    const int result = system.dsp.log.read_log();
    const double elapsed = clock.timer() - start;
    if (result != DspLog::kReadWhole) {
        std::fprintf(stderr, "the blocks did not come whole\n");
        return 1;
    }
    const int bytes = 4 * system.dsp.log.get_bytes_to_read();
    const double wire = bytes * bench::kByteTime;
    std::printf("high-speed log read over %s at 38400 baud: 4 blocks, %d bytes in %.3f s\n",
                session.device().c_str(), bytes, elapsed);
    std::printf("wire time %.3f s: ratio %.3f\n", wire, elapsed / wire);
    return 0;
}
