// Times the append of one service record entry, handed to the system and put on the disk, and
// prints both beside the 20 ms that a write waits after its value frame, within which the entry
// is written. Usage: bench_journal_append [FOLDER] (default: a new folder in the current one; it
// should be on the disk the data folder is on).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/atomic_file.h"

using namespace zarn;

namespace {

constexpr int kEntries = 200;
constexpr double kWaitAfterValueMs = 20.0;

struct Figures {
    double median_ms;
    double p95_ms;
    double max_ms;
};

Figures time_appends(const std::filesystem::path& file, Durability durability) {
    // As long as a typical entry with a setting's name and both values in units.
    const std::string line =
        "2026-12-13T21:02:57+00:00,zarnctl,Rev E Ver 1.0.6 8-28-14,Settings file sent: all.pmp,159,"
        "Maximum pressure,2990,438,2000,270,BAR,sent,no\n";
    std::vector<double> ms;
    for (int i = 0; i < kEntries; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (append_to_file(file, line, durability) != FileWrite::written) {
            std::fprintf(stderr, "cannot append to %s\n", file.string().c_str());
            std::exit(1);
        }
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::current_path() / "journal_append_bench";
    std::filesystem::create_directories(folder);
    const Figures system = time_appends(folder / "handed.csv", Durability::handed_to_system);
    const Figures disk = time_appends(folder / "on_disk.csv", Durability::on_disk);
    std::filesystem::remove_all(folder);
    std::printf("one entry of %d, handed to the system: median %.3f ms, 95%% %.3f ms, max %.3f ms\n",
                kEntries, system.median_ms, system.p95_ms, system.max_ms);
    std::printf("one entry of %d, on the disk:          median %.3f ms, 95%% %.3f ms, max %.3f ms\n",
                kEntries, disk.median_ms, disk.p95_ms, disk.max_ms);
    std::printf(
        "the wait after a value frame the entry is written in: %.0f ms (on the disk: %.0f%% of it at the "
        "median, %.0f%% at the 95th percentile)\n",
        kWaitAfterValueMs, 100 * disk.median_ms / kWaitAfterValueMs, 100 * disk.p95_ms / kWaitAfterValueMs);
    return 0;
}
