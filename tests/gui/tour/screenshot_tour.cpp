// Takes the screenshots of the documentation: the main window on each page,
// offline and connected to the simulated controller. Run under Xvfb by
// scripts/screenshots; the pictures are of the whole screen, as a person sees it.
#include <QApplication>
#include <QTabWidget>
#include <cstdio>
#include <filesystem>

#include "gui/engineer/engineer_command_panel.h"
#include "gui/engineer/engineer_panel.h"
#include "gui/program/desktop_program.h"
#include "gui/program/main_window.h"
#include "sim/simulator.h"
#include "support/test_support.h"
#include "tour.h"

namespace {

std::string slug(const QString& title) {
    std::string name = title.toLower().toStdString();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    return name;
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
    zarn::tour::Tour shots{out, program, dir};
    bool all = true;
    zarn::System& system = program.system();
    if (sim) {
        // Something to watch: the pump follows a few displacement steps under pressure control,
        // a transducer fault comes up and the data log runs.
        for (double percent : {60.0, 30.0, 90.0, 50.0}) {
            system.adjust.qcmd_change(percent);
            shots.settle(200);
        }
        program.simulator()->set_fault("System pressure transducer fault", true);
        system.log.start_log(dir / "pump run.csv");
        shots.settle(100);
    }
    for (int page = 0; page < window->tabs()->count(); ++page) {
        window->show_panel(page);
        shots.settle(20);
        all &= shots.save("main-" + std::string(state) + "-" + slug(window->tabs()->tabText(page)) + ".png");
    }
    if (sim) {
        // The engineer panels at the developer level, after a read of the pressure command.
        program.system().access.access_click(5);
        program.system().access.access_engpanel = 1;
        program.engineer_panel()->show_panel();
        shots.settle(20);
        all &= shots.save("engineer-panel.png");
        program.engineer_panel()->hide();
        program.command_panel()->move(0, 0);
        program.command_panel()->show();
        program.system().engineer.cmdval_click(141);
        program.system().engineer.readcmd_click();
        shots.settle(5);
        all &= shots.save("engineer-command-panel.png");
        program.command_panel()->hide();
        all &= zarn::tour::history_shots(shots);
        // Before the software update of the files pictures, which leaves the controller in its loader.
        all &= zarn::tour::calibration_shots(shots);
        all &= zarn::tour::files_shots(shots);
        all &= zarn::tour::dsplog_shots(shots);
        all &= zarn::tour::production_shots(shots);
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
