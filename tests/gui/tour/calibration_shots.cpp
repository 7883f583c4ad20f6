// The calibration and tuning panels over the main window: the cam calibration, each tool of the
// calibration tools menu that opens a panel, the vbias tune and tuning mode.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <cstdio>

#include "gui/program/main_window.h"
#include "tour.h"

namespace zarn::tour {

namespace {

// The panel `open` brings up, found by its object name, photographed at the screen's corner and
// closed again.
bool shoot_panel(Tour& tour, const char* panel_name, const std::string& picture,
                 const std::function<void()>& open) {
    open();
    tour.settle(5);
    QWidget* panel = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == panel_name && w->isVisible()) panel = w;
    if (!panel) {
        std::printf("could not open %s for %s\n", panel_name, picture.c_str());
        return false;
    }
    panel->move(0, 0);
    panel->raise();
    tour.settle(5);
    const bool saved = tour.save(picture);
    panel->close();
    tour.settle(2);
    return saved;
}

}  // namespace

bool calibration_shots(Tour& tour) {
    // The questions on the way (tuning mode's, those of closing the vbias tune and tuning mode)
    // are answered with their first button.
    QObject owner;
    answer_questions(&owner);
    MainWindow* window = tour.program.window();
    auto* tools = window->findChild<QToolButton*>("calibration_tools_button");
    auto* cam = window->findChild<QPushButton*>("cam_cal_button");
    auto* vbias = window->findChild<QPushButton*>("vbias_button");
    auto* tuning = window->findChild<QPushButton*>("tuning_button");
    if (!tools || !cam || !vbias || !tuning) return false;
    const auto tool = [tools](const char* name) {
        return [tools, name] {
            if (QAction* action = tools->menu()->findChild<QAction*>(name)) action->trigger();
        };
    };
    bool all = shoot_panel(tour, "digcalPanel", "cam-calibration-panel.png", [cam] { cam->click(); });
    all &= shoot_panel(tour, "digcalminPanel", "minimum-adjustment-panel.png", tool("tool_minimum"));
    all &= shoot_panel(tour, "dcaladjPanel", "scaled-displacement-panel.png", tool("tool_scaled"));
    all &= shoot_panel(tour, "digpotPanel", "digital-pots-panel.png", tool("tool_pots"));
    all &= shoot_panel(tour, "arampPanel", "analog-ramps-panel.png", tool("tool_analog_ramps"));
    all &= shoot_panel(tour, "digrampPanel", "digital-ramps-panel.png", tool("tool_digital_ramps"));
    all &= shoot_panel(tour, "lsdigcalPanel", "load-sense-panel.png", tool("tool_load_sense"));
    // The vbias tune waits for its start; its picture shows the first lamp unlit.
    all &= shoot_panel(tour, "vbiasPanel", "vbias-tune-panel.png", [vbias] { vbias->click(); });
    // Tuning mode after its question (answered Yes), over the main window's pages; ended without
    // storing.
    tuning->click();
    tour.settle(5);
    all &= tour.save("tuning-mode.png");
    if (auto* panel = window->findChild<QWidget*>("tuningPanel")) panel->close();
    tour.settle(2);
    return all;
}

}  // namespace zarn::tour
