#pragma once

#include "gui/program/qt_user_interface.h"
#include "gui/widgets/panel_widgets.h"
#include "link/connection.h"
#include "link/diagnostics.h"
#include "link/serial_link.h"
#include "monitor/comm_tool.h"
#include "ui/user_interface.h"

namespace zarn {

// The communication diagnostics panel: the ports found, the connection log,
// the error list and the counters of the live data reads, and the survey of
// which ports open.
class CommDiagnosticsPanel : public HidingPanel {
public:
    // The subsystems it works through.
    struct Services {
        CommTool& comm_tool;
        Connection& connection;
        PortDiagnostics& diagnostics;
        SerialLink& link;
        UserInterface& ui;
    };

    CommDiagnosticsPanel(const Services& services, QtUserInterface& ui, QWidget* parent = nullptr);

private:
    QWidget* build_link();
    QWidget* build_counters();
    QWidget* build_logs();
    void survey(bool per_port);

    Services s_;
    widgets::PanelControls controls_;
};

}  // namespace zarn
