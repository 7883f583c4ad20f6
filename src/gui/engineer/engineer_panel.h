#pragma once

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "gui/program/qt_user_interface.h"
#include "gui/widgets/panel_widgets.h"
#include "link/connection.h"
#include "link/engineer_commands.h"
#include "link/serial_link.h"
#include "monitor/channel_table.h"
#include "monitor/comm_tool.h"
#include "monitor/live_history.h"
#include "runtime/program_flags.h"
#include "ui/user_interface.h"
#include "variables/control_binding.h"
#include "variables/variable_table.h"

class QComboBox;
class QLabel;

namespace zarn {

class SideScale;
class StripChart;

// The engineer panel: the controller's version and state, the live data
// block as received, a command section like the engineer command panel's,
// and the communication tool group (live data on or off, read rate).
class EngineerPanel : public HidingPanel {
public:
    // The subsystems it works through.
    struct Services {
        ChannelTable& channels;
        CommTool& comm_tool;
        Connection& connection;
        std::vector<ControlBinding>& control_bindings;
        EngineerCommands& engineer;
        ProgramFlags& flags;
        SerialLink& link;
        LiveHistory& live_history;
        const std::filesystem::path& program_dir;
        UserInterface& ui;
        VariableTable& variables;
    };

    EngineerPanel(const Services& services, QtUserInterface& ui, QWidget* parent = nullptr);

    // Shown and brought to the front; the access ring and the logo use it.
    void show_panel();

    // The text edit button: editing a text variable belongs to the setting
    // adjustment, which the owner of the panels wires here.
    std::function<void()> on_edit_text;
    // The displacement command slider, in percent, when released.
    std::function<void(double percent)> on_command_slider;

    // The live channels as on the chart page, with a background of the engineer's choice.
    StripChart* chart() const { return chart_; }
    // The chart's side scales and their lists; the chart page keeps them showing its two channels.
    SideScale* left_scale() const { return left_scale_; }
    SideScale* right_scale() const { return right_scale_; }
    QComboBox* left_list() const { return left_list_; }
    QComboBox* right_list() const { return right_list_; }
    // The background list: a colour from it, or any colour through Other....
    void stripcolor_chg(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* build_controller_state();
    QWidget* build_command_section();
    QWidget* build_block_data();
    QWidget* build_comtool();
    QWidget* build_chart();
    // The read-back displays of the settings whose writes are read back (readback_variables()),
    // bound as their variables' read-back controls, and the delay before the read.
    QWidget* build_readback();

    Services s_;
    EngineerCommands& engineer_;
    widgets::PanelControls controls_;
    widgets::PanelControls comtool_;
    StripChart* chart_ = nullptr;
    SideScale* left_scale_ = nullptr;
    SideScale* right_scale_ = nullptr;
    QComboBox* left_list_ = nullptr;
    QComboBox* right_list_ = nullptr;
    QComboBox* background_ = nullptr;
    std::vector<std::pair<int, QLabel*>> readback_names_;
};

}  // namespace zarn
