#pragma once

#include <QWidget>
#include <vector>

#include "gui/program/qt_user_interface.h"
#include "monitor/channel_table.h"
#include "monitor/chart_scale.h"
#include "monitor/live_data.h"
#include "monitor/live_history.h"
#include "runtime/program_flags.h"
#include "ui/messages.h"
#include "variables/variable_table.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace zarn {

class SideScale;
class StripChart;

// The strip chart of the live channels on a fixed 0 to 100 axis, with a
// side scale on each hand that reads the axis in one chosen channel's units,
// pause, the time window, a cursor that reads every trace, and a picture of
// the chart saved as PNG. It draws the core's live history (LiveHistory) and
// keeps no points of its own.
class ChartPage : public QWidget {
public:
    // The subsystems it works through.
    struct Services {
        ChannelTable& channels;
        ProgramFlags& flags;
        LiveData& live;
        LiveHistory& live_history;
        Messages& messages;
        VariableTable& variables;
    };

    ChartPage(const Services& services, QtUserInterface& ui, QWidget* parent = nullptr);

    // A second chart over the same history (the engineer panel's): it takes the traces'
    // colours and visibility from here and hears of new passes with this page's chart.
    void add_chart(StripChart* chart) { charts_.push_back(chart); }
    // Another pair of side scales with their lists (the engineer panel's): they show the same two
    // channels as this page's, and a choice in either list changes both.
    void add_scale_view(SideScale* left, SideScale* right, QComboBox* left_list, QComboBox* right_list);
    // The live history took a pass: the charts show it in their next frame.
    void pass_recorded();
    // Colours and visibility of the traces, after a definition load or a switch.
    void update_traces();
    // The scale lists and both scales, after a definition load or a unit change.
    void init_stripscale_lists();
    void update_graph_leftscale();
    void update_graph_rightscale();
    // The live history was emptied: so are the charts.
    void history_cleared();

    StripChart* chart() const { return chart_; }
    SideScale* left_scale() const { return left_; }
    SideScale* right_scale() const { return right_; }
    QComboBox* left_list() const { return left_list_; }
    QComboBox* right_list() const { return right_list_; }

    int leftscale_index = 0;
    int rightscale_index = 0;

private:
    void update_scale(SideScale* scale, int channel, ScaleSide side);
    // The lists' callbacks: the channel chosen is shown on that side of every view.
    void connect_lists(QComboBox* left_list, QComboBox* right_list);
    void show_cursor(int points_back);
    void save_picture();

    Services s_;
    StripChart* chart_ = nullptr;
    SideScale* left_ = nullptr;
    SideScale* right_ = nullptr;
    QComboBox* left_list_ = nullptr;
    QComboBox* right_list_ = nullptr;
    QPushButton* pause_ = nullptr;
    QLabel* cursor_text_ = nullptr;
    // This page's chart first.
    std::vector<StripChart*> charts_;
    struct ScaleView {
        SideScale* left;
        SideScale* right;
        QComboBox* left_list;
        QComboBox* right_list;
    };
    // This page's own scales first.
    std::vector<ScaleView> views_;
};

}  // namespace zarn
