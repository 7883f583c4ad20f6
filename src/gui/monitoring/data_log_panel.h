#pragma once

#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <functional>

#include "app/plot_choices.h"
#include "gui/program/qt_user_interface.h"
#include "link/serial_link.h"
#include "monitor/channel_table.h"
#include "monitor/data_log.h"
#include "runtime/program_flags.h"
#include "settings/options.h"
#include "ui/messages.h"
#include "variables/access.h"

class QComboBox;
class QSpinBox;

namespace zarn {

class LogChannelList;

// The data log page: starts and stops the CSV log of the live data, sets its
// interval, endurance cycle and save period, chooses the channels logged,
// shows the run's state, and opens logs and their folder with the desktop's
// own programs.
class DataLogPanel : public QWidget {
public:
    // The subsystems it works through.
    struct Services {
        Access& access;
        ChannelTable& channels;
        ProgramFlags& flags;
        SerialLink& link;
        DataLog& log;
        Messages& messages;
        Options& options;
        PlotChoices& plots;
    };

    DataLogPanel(const Services& services, QtUserInterface& ui, QWidget* parent = nullptr);

    // After the options file was read: its endurance values on the panel,
    // then the interval the program starts with.
    void options_loaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* build_run();
    QWidget* build_interval();
    QWidget* build_channels();
    void show_core_state();
    void show_interval();
    void show_endurance_options();
    // The link decides which controls may be used.
    void show_link_state();
    void interval_chosen();
    void endurance_changed();
    void apply_interval();
    void store_options();

    Services s_;
    QtUserInterface& ui_;
    QComboBox* interval_ = nullptr;
    QSpinBox* period_ = nullptr;
    QComboBox* unit_ = nullptr;
    QSpinBox* on_time_ = nullptr;
    QSpinBox* save_period_ = nullptr;
    LogChannelList* channels_ = nullptr;
};

}  // namespace zarn
