#pragma once

#include "app/system.h"
#include "gui/program/qt_user_interface.h"
#include "gui/widgets/panel_widgets.h"

namespace zarn {

// The communication diagnostics panel: the ports found, the connection log,
// the error list and the counters of the live data reads, and the survey of
// which ports open.
class CommDiagnosticsPanel : public HidingPanel {
public:
    CommDiagnosticsPanel(System& system, QtUserInterface& ui, QWidget* parent = nullptr);

private:
    QWidget* build_link();
    QWidget* build_counters();
    QWidget* build_logs();
    void survey(bool per_port);

    System& s_;
    widgets::PanelControls controls_;
};

}  // namespace zarn
