#pragma once

#include "gui/program/qt_user_interface.h"
#include "gui/widgets/setting_services.h"
#include "gui/widgets/panel_widgets.h"
#include "link/diagnostics.h"
#include "monitor/live_data.h"
#include "monitor/status_codes.h"
#include "variables/access.h"
#include "variables/variable_display.h"

namespace zarn {

// The tool panel: versions, the access level, the start-up mode, the
// repeated port tests, and the engineer's watch and override fields.
class ToolPanel : public HidingPanel {
public:
    // The subsystems it works through.
    struct Services {
        Access& access;
        PortDiagnostics& diagnostics;
        VariableDisplay& display;
        LiveData& live;
        StatusCodes& status;
        // The gains of the engineer's small tuning panel.
        SettingServices settings;
    };

    ToolPanel(const Services& services, QtUserInterface& ui, QWidget* parent = nullptr);
    ~ToolPanel() override;

    // The start-mode button: the mode chosen applies at the next start.
    std::function<void()> on_change_start_mode;
    // The engineer's quick exit button; the owner of the run loop wires it.
    std::function<void()> on_quick_exit;

private:
    QWidget* build_identity();
    QWidget* build_port_tests();
    QWidget* build_watch();
    QWidget* build_override();
    // The switch of the engineer's small tuning panel, which shows it beside the switch.
    QWidget* build_tuning_switch();
    // Runs a port test; a stop press left from before must not end it at once.
    void run_test(void (PortDiagnostics::*test)());

    Services s_;
    QtUserInterface& ui_;
    widgets::PanelControls controls_;
};

}  // namespace zarn
