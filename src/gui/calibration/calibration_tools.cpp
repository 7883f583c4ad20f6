/*
 * Builds the calibration tools menu: each panel is created once, up front, as a child of parent,
 * and each menu action opens its panel through add_tool. User calibration has no panel and calls
 * run_user_calibration on the cam position each time its action fires.
 */
#include "gui/calibration/calibration_tools.h"

#include "gui/calibration/minimum_adjustment_panel.h"
#include "gui/calibration/user_calibration.h"

namespace zarn {

namespace {
void add_tool(QMenu* menu, const QString& text, const char* name, std::function<void()> open) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    // The open callback is moved into the lambda so the action keeps its own copy; with the menu
    // as context, the connection ends when the menu is deleted.
    QObject::connect(action, &QAction::triggered, menu, [open = std::move(open)] { open(); });
}
}  // namespace

QMenu* build_calibration_tools(const CalibrationTools& tools, QtUserInterface& ui, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName("calibration_tools");
    auto* minimum = new MinimumAdjustmentPanel(tools.cam, parent);
    auto* scaled = new ScaledDisplacementPanel(tools.scaled, parent);
    auto* pots = new DigitalPotPanel(tools.board, parent);
    auto* analog = new AnalogRampPanel(tools.analog_ramps, ui, parent);
    auto* digital = new DigitalRampPanel(tools.digital_ramps, parent);
    // The load sense panel works through the same board and variable table given to the digital
    // pot panel.
    auto* load_sense = new LoadSensePanel({tools.board.board, tools.board.variables}, parent);
    CamPosition& cam = tools.cam;
    add_tool(menu, "Minimum position adjustment...", "tool_minimum", [minimum] { minimum->open_panel(); });
    add_tool(menu, "Scaled displacement...", "tool_scaled", [scaled] { scaled->open_panel(); });
    add_tool(menu, "User displacement calibration...", "tool_user_cal",
             [&cam, parent] { run_user_calibration(cam, parent); });
    menu->addSeparator();
    add_tool(menu, "Digital pots...", "tool_pots", [pots] { pots->open_panel(); });
    add_tool(menu, "Analog ramps and coil current...", "tool_analog_ramps",
             [analog] { analog->open_panel(); });
    add_tool(menu, "Digital ramps...", "tool_digital_ramps", [digital] { digital->open_panel(); });
    add_tool(menu, "Load sense digital command...", "tool_load_sense",
             [load_sense] { load_sense->open_panel(); });
    return menu;
}

}  // namespace zarn
