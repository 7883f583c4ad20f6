// The desktop program as a person meets it: how long it takes to show its
// main window, what it costs while it waits for the person, and how soon a
// click is handled while live data runs against the simulated controller
// paced at 38400 baud. Each figure is printed beside its limit.
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "gui/program/desktop_program.h"
#include "gui/program/main_window.h"
#include "process_time.h"
#include "support/test_support.h"

namespace {

using zarn::bench::cpu_seconds;
const auto now = zarn::bench::wall_seconds;

using zarn::Clock;
using zarn::DesktopProgram;

// The real clock, counting the waits asked of it: they are the start-up's
// own pauses and the protocol's, the floor under any start-up time.
class CountingClock : public zarn::RealClock {
public:
    void delay(double seconds) override {
        if (seconds > 0) waited += seconds;
        RealClock::delay(seconds);
    }
    double waited = 0.0;
};

std::filesystem::path program_copy(const zarn::test::TempDir& dir) {
    const std::filesystem::path folder = dir / "program";
    std::filesystem::copy(zarn::test::data_dir(), folder, std::filesystem::copy_options::recursive);
    return folder;
}

void measure_start(const char* what, const std::string& command_line, bool sim) {
    zarn::test::TempDir dir;
    CountingClock clock;
    const double begin = now();
    DesktopProgram program({.program_dir = program_copy(dir),
                            .command_line = command_line,
                            .use_sim = sim,
                            .pace_sim = true,
                            .clock = &clock});
    if (program.start() != 1) {
        std::printf("%s: the program did not start\n", what);
        return;
    }
    QCoreApplication::processEvents();
    const double taken = now() - begin;
    std::printf("start to main window, %-22s %6.3f s; its own waits %6.3f s; ratio %.3f\n", what, taken,
                clock.waited, taken / clock.waited);
}

void measure_idle() {
    zarn::test::TempDir dir;
    DesktopProgram program({.program_dir = program_copy(dir), .command_line = "-c"});
    if (program.start() != 1) return;
    constexpr double kSeconds = 10.0;
    QTimer::singleShot(static_cast<int>(kSeconds * 1000),
                       [&] { program.system().flags.program_running = 0; });
    const double cpu_before = cpu_seconds();
    const double begin = now();
    while (program.system().flags.program_running) program.turn(true);
    const double cpu = cpu_seconds() - cpu_before;
    std::printf("idle offline for %.1f s: %.4f s of processor time, %.3f %% of one core (limit 0)\n",
                now() - begin, cpu, 100.0 * cpu / kSeconds);
}

void measure_click_delay() {
    zarn::test::TempDir dir;
    DesktopProgram program(
        {.program_dir = program_copy(dir), .command_line = "", .use_sim = true, .pace_sim = true});
    if (program.start() != 1) return;
    // A button of our own on the main window: what it does takes no time, so
    // the figure is the wait for the program to look at the click.
    auto* probe = new QPushButton("probe", program.window());
    probe->setGeometry(0, 0, 40, 20);
    probe->show();
    std::vector<double> delays;
    double posted = 0.0;
    QObject::connect(probe, &QPushButton::clicked, [&] { delays.push_back(now() - posted); });

    const long reads_before = program.system().live.data_reads;
    const double begin = now();
    int clicks = 0;
    double next_click = begin + 0.2;
    constexpr int kClicks = 200;
    while (clicks < kClicks || static_cast<int>(delays.size()) < kClicks) {
        if (clicks < kClicks && now() >= next_click) {
            const QPointF at(10, 10);
            posted = now();
            QCoreApplication::postEvent(
                probe, new QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                                       Qt::NoModifier));
            QCoreApplication::postEvent(probe, new QMouseEvent(QEvent::MouseButtonRelease, at, at,
                                                               Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
            ++clicks;
            // Spread over the pass so that clicks land at every point of it.
            next_click = now() + 0.0237;
        }
        program.turn(true);
        if (now() - begin > 60) break;
    }
    const double elapsed = now() - begin;
    const long passes = program.system().live.data_reads - reads_before;
    const double pass = elapsed / static_cast<double>(std::max(1L, passes));
    std::sort(delays.begin(), delays.end());
    if (delays.empty()) return;
    const double median = delays[delays.size() / 2];
    const double worst = delays.back();
    std::printf(
        "click while live: %zu clicks, median %.2f ms, worst %.2f ms; one live pass %.2f ms; "
        "worst/pass %.2f\n",
        delays.size(), median * 1e3, worst * 1e3, pass * 1e3, worst / pass);
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    zarn::test::TempDir home;
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    measure_start("offline (-c)", "-c", false);
    measure_start("with the simulator", "", true);
    measure_idle();
    measure_click_delay();
    return 0;
}
