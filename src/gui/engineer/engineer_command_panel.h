#pragma once

#include <functional>

#include "gui/program/qt_user_interface.h"
#include "gui/widgets/panel_widgets.h"
#include "link/engineer_commands.h"
#include "link/serial_link.h"
#include "monitor/comm_tool.h"
#include "ui/user_interface.h"
#include "variables/variable_display.h"

class QScrollArea;

namespace zarn {

// The engineer command panel: raw exchanges with the controller one
// variable, frame or line at a time, with every byte traced. Its entries
// report to System::engineer, which holds what they say; the link settings
// are the SerialLink's own.
class EngineerCommandPanel : public HidingPanel {
public:
    // The subsystems it works through.
    struct Services {
        CommTool& comm_tool;
        VariableDisplay& display;
        EngineerCommands& engineer;
        SerialLink& link;
        UserInterface& ui;
    };

    EngineerCommandPanel(const Services& services, QtUserInterface& ui, QWidget* parent = nullptr);

    // The size buttons: everything, or only the command row.
    void set_large(bool large);

    static constexpr int kLargeHeight = 575;
    static constexpr int kSmallHeight = 135;

private:
    QWidget* build_command_row();
    QWidget* build_exchange();
    QWidget* build_trace();
    QWidget* build_link_settings();
    QWidget* build_scaling();
    QWidget* build_history();
    QPushButton* make_button(int control, const QString& text, const QString& tip,
                             void (EngineerCommands::*action)());
    QPushButton* make_button(int control, const QString& text, const QString& tip,
                             const std::function<void()>& action);

    Services s_;
    EngineerCommands& engineer_;
    widgets::PanelControls controls_;
    QScrollArea* details_ = nullptr;
};

}  // namespace zarn
