// Processor use of the whole desktop program while it reads live data from
// zarnsim on a pseudo-terminal paced at 38400 baud, with each monitoring page
// in front in turn. Goal: under 15 % of one core while live.
#include <QApplication>
#include <QTabWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "gui/program/desktop_program.h"
#include "gui/program/main_window.h"
#include "process_time.h"
#include "support/process.h"
#include "support/test_support.h"

namespace {

using zarn::bench::cpu_seconds;
// Wall time comes from the steady clock, so each page's span is measured against processor time
// without being moved by changes to the system clock.
const auto now = zarn::bench::wall_seconds;

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The pages are shown one after another, so closing a window must not end the program's event
    // loop.
    QApplication::setQuitOnLastWindowClosed(false);
    // The first argument gives the seconds that each page is measured; the default is 15.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 15.0;

    zarn::test::TempDir dir;
    // The program's saved data goes into the temporary folder and not into the user's own data
    // folder.
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    std::filesystem::copy(zarn::test::data_dir(), dir / "program", std::filesystem::copy_options::recursive);
    zarn::test::BackgroundProgram sim(
        {(zarn::test::bin_dir() / "zarnsim").string(), "--state", (dir / "nvram.txt").string()});
    // zarnsim prints its pseudo-terminal's path as its first line, so any other first line means
    // it did not start.
    if (sim.first_line().rfind("/dev/", 0) != 0) {
        std::printf("zarnsim did not start\n");
        return 1;
    }
    // Port 1 is mapped to that device before the program is built, so the program connects to the
    // simulator.
    setenv("ZARNOLVE_PORTS", ("1=" + sim.first_line()).c_str(), 1);
    zarn::DesktopProgram program({.program_dir = dir / "program", .command_line = ""});
    // Both the start and the connection must report 1 before anything is measured.
    if (program.start() != 1 || program.system().connection.connection_status != 1) {
        std::printf("the program did not connect to zarnsim\n");
        return 1;
    }
    QTabWidget* tabs = program.window()->tabs();
    for (int page = 0; page < tabs->count(); ++page) {
        program.window()->show_panel(page);
        // A page's passes are the rise in data_reads over its span.
        const long reads_before = program.system().live.data_reads;
        const double cpu_before = cpu_seconds();
        const double begin = now();
        while (now() - begin < seconds) program.turn(true);
        const double elapsed = now() - begin;
        const double cpu = cpu_seconds() - cpu_before;
        const long passes = program.system().live.data_reads - reads_before;
        // The ratio is the percentage divided by the 15 % goal. For example, 1.5 s of processor
        // time over 15 s is 10 %, a ratio of 0.67, and anything above 1 misses the goal.
        std::printf("live on %-16s %6.1f passes/s, processor %5.2f %% of one core (goal 15 %%, ratio %.2f)\n",
                    tabs->tabText(page).toStdString().c_str(), static_cast<double>(passes) / elapsed,
                    100.0 * cpu / elapsed, (100.0 * cpu / elapsed) / 15.0);
    }
    return 0;
}
