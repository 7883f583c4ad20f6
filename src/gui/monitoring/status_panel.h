#pragma once

#include <QWidget>
#include <functional>

#include "gui/program/qt_user_interface.h"
#include "monitor/status_codes.h"
#include "ui/status_lines.h"
#include "variables/access.h"

class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

namespace zarn {

class StatusSummary;

// The system status page: the controller's status codes with the active ones
// ticked and counted, the main window's status repeated, the status log with
// its save and erase buttons, and the engineer's list of codes to simulate.
class StatusPanel : public QWidget {
public:
    // The subsystems it works through.
    struct Services {
        Access& access;
        StatusCodes& status;
        StatusLines& status_lines;
    };

    StatusPanel(const Services& services, QtUserInterface& ui, QWidget* parent = nullptr);

    // Shows the data error log: the short live data blocks that the
    // communication diagnostics panel lists. Its button is hidden while unset.
    std::function<void()> on_show_data_errors;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* build_codes();
    QWidget* build_log();
    QWidget* build_simulation();
    // What the core showed before this page existed.
    void show_core_state();
    // Only developers can switch the simulation on, on the tool panel.
    void show_for_access_level();
    void code_clicked(QListWidgetItem* item);
    void simulation_clicked(QListWidgetItem* item);

    Services s_;
    QtUserInterface& ui_;
    StatusSummary* summary_ = nullptr;
    QListWidget* codes_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QGroupBox* simulation_box_ = nullptr;
    QListWidget* simulation_ = nullptr;
    QPushButton* data_errors_ = nullptr;
};

}  // namespace zarn
