// The processor time of one complete live pass (the block read and decoded,
// 41 channels scaled, the status word decoded, a log row taken), with the
// controller's reply ready at once and the clock virtual, beside the time the
// same pass takes on the wire at 38400 baud.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "app/system.h"
#include "null_ui.h"
#include "support/fake_port.h"
#include "support/test_support.h"

namespace zarn {
namespace {

constexpr double kByteTime = 10.0 / 38400.0;

// A System on a port whose controller answers the data command with a fixed block.
struct PassFixture {
    PassFixture() : system(ui, clock, opener(), bench_program_dir()) {
        system.load_definitions();
        system.channels.init_pump_data_load_file_cmdval(601);
        system.ports.clear();
        system.ports.set(1, "fake");
        system.link.open_com_config(1, 38400);
        system.link.comport = 1;
        system.connection.connection_status = connected;
        system.connection.get_data_on = 1;
        system.log.start_log(dir / "bench.csv");
    }
    PortOpener opener() {
        return [this](const std::string&) {
            auto port = std::make_unique<test::FakePort>(clock);
            const int lines = system.channels.file_adtod_data_points;
            test::FakePort::Frame block;
            for (int p = 0; p < lines; ++p) {
                block.push_back(static_cast<std::uint8_t>((1000 + 37 * p) >> 8));
                block.push_back(static_cast<std::uint8_t>(1000 + 37 * p));
            }
            port->replies[{0x31, 601 >> 8, 601 & 0xFF, 0x31}] = block;
            return port;
        };
    }
    static std::filesystem::path bench_program_dir() {
        static test::TempDir folder;
        static bool copied = false;
        if (!copied) {
            std::filesystem::copy(ZARN_DATA_DIR, folder.path(), std::filesystem::copy_options::recursive);
            copied = true;
        }
        return folder.path();
    }

    test::TempDir dir;
    VirtualClock clock;
    bench::NullUi ui;
    System system;
};

void BM_LivePass(benchmark::State& state) {
    PassFixture f;
    for (auto _ : state) {
        if (f.system.live.live_pass() != 1) state.SkipWithError("the pass failed");
        // Keep the log buffer from filling: the save is not part of a pass.
        if (f.system.log.log_data_index > 30000) f.system.log.log_data_index = 0;
    }
    const int lines = f.system.channels.file_adtod_data_points;
    const double wire = std::max(0.01, (4 + 2 * lines) * kByteTime);
    state.counters["wire_ns"] = wire * 1e9;
    state.counters["channels"] = f.system.channels.atod_data_points;
    state.SetLabel("compare the time per pass with wire_ns, the pass on the wire at 38400 baud");
}
BENCHMARK(BM_LivePass)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace zarn

BENCHMARK_MAIN();
