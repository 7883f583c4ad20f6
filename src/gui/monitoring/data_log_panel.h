#pragma once

#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <functional>

#include "app/system.h"
#include "gui/program/qt_user_interface.h"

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
    DataLogPanel(System& system, QtUserInterface& ui, QWidget* parent = nullptr);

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

    System& s_;
    QtUserInterface& ui_;
    QComboBox* interval_ = nullptr;
    QSpinBox* period_ = nullptr;
    QComboBox* unit_ = nullptr;
    QSpinBox* on_time_ = nullptr;
    QSpinBox* save_period_ = nullptr;
    LogChannelList* channels_ = nullptr;
};

}  // namespace zarn
