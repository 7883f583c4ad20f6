// Takes the screenshots of the documentation: the main window on each page,
// offline and connected to the simulated controller. Run under Xvfb by
// scripts/screenshots; the pictures are of the whole screen, as a person sees it.
#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "gui/dsplog/dsp_log_panel.h"
#include "gui/dsplog/funcgen_panel.h"
#include "gui/engineer/engineer_command_panel.h"
#include "gui/engineer/engineer_panel.h"
#include "gui/program/desktop_program.h"
#include "gui/program/main_window.h"
#include "sim/simulator.h"
#include "support/test_support.h"

namespace {

void settle(zarn::DesktopProgram& program, int turns) {
    for (int i = 0; i < turns; ++i) program.turn(false);
    QCoreApplication::processEvents();
    QThread::msleep(100);
    QCoreApplication::processEvents();
}

bool save_screen(const std::filesystem::path& file) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
    const bool saved = !picture.isNull() && picture.save(QString::fromStdString(file.string()), "PNG");
    std::printf("%s %s\n", saved ? "wrote" : "could not write", file.string().c_str());
    return saved;
}

std::string slug(const QString& title) {
    std::string name = title.toLower().toStdString();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    return name;
}

// The high-speed log after two seconds of a 1 Hz square wave on the displacement command, and the
// function generator panel opened from it.
bool dsplog_shots(const std::filesystem::path& out, zarn::DesktopProgram& program) {
    for (auto [number, value] : {std::pair{40, 3},
                                 {120, 1},
                                 {121, 1000},
                                 {122, 1270},
                                 {123, 2050},
                                 {124, 1},
                                 {461, 3},
                                 {462, 1000},
                                 {463, 2000},
                                 {464, 1},
                                 {465, 2},
                                 {466, 6},
                                 {467, 9}})
        program.simulator()->set_value(number, value);
    zarn::DspLogPanel* panel = program.window()->dsplog_panel();
    panel->open_panel();
    panel->move(0, 0);
    program.system().dsp.log.start_log(3, false);
    settle(program, 5);
    bool all = save_screen(out / "dsplog-panel.png");
    panel->funcgen_panel()->open_panel(true);
    panel->funcgen_panel()->move(0, 0);
    settle(program, 5);
    all &= save_screen(out / "funcgen-panel.png");
    panel->funcgen_panel()->hide();
    panel->close();
    return all;
}

bool tour(const std::filesystem::path& out, const char* state, const std::string& command_line, bool sim) {
    zarn::test::TempDir dir;
    std::filesystem::copy(zarn::test::data_dir(), dir / "program", std::filesystem::copy_options::recursive);
    zarn::VirtualClock clock;
    zarn::DesktopProgram program(
        {.program_dir = dir / "program", .command_line = command_line, .use_sim = sim, .clock = &clock});
    if (program.start() != 1) return false;
    zarn::MainWindow* window = program.window();
    window->move(0, 0);
    bool all = true;
    zarn::System& system = program.system();
    if (sim) {
        // Something to watch: the pump follows a few displacement steps under pressure control,
        // a transducer fault comes up and the data log runs.
        for (double percent : {60.0, 30.0, 90.0, 50.0}) {
            system.adjust.qcmd_change(percent);
            settle(program, 200);
        }
        program.simulator()->set_fault("System pressure transducer fault", true);
        system.log.start_log(dir / "pump run.csv");
        settle(program, 100);
    }
    for (int page = 0; page < window->tabs()->count(); ++page) {
        window->show_panel(page);
        settle(program, 20);
        all &= save_screen(
            out / ("main-" + std::string(state) + "-" + slug(window->tabs()->tabText(page)) + ".png"));
    }
    if (sim) {
        // The engineer panels at the developer level, after a read of the pressure command.
        program.system().access.access_click(5);
        program.system().access.access_engpanel = 1;
        program.engineer_panel()->show_panel();
        settle(program, 20);
        all &= save_screen(out / "engineer-panel.png");
        program.engineer_panel()->hide();
        program.command_panel()->move(0, 0);
        program.command_panel()->show();
        program.system().engineer.cmdval_click(141);
        program.system().engineer.readcmd_click();
        settle(program, 5);
        all &= save_screen(out / "engineer-command-panel.png");
        program.command_panel()->hide();
        all &= dsplog_shots(out, program);
    }
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    zarn::test::TempDir home;
    zarn::test::set_env("XDG_DATA_HOME", (home / "data").string());
    bool ok = tour(out, "offline", "-c", false);
    ok &= tour(out, "connected", "", true);
    return ok ? 0 : 1;
}
