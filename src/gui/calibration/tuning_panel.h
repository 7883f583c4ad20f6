#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "calibration/tuning_mode.h"
#include "gui/program/qt_user_interface.h"
#include "gui/widgets/bound_controls.h"
#include "gui/widgets/setting_services.h"
#include "runtime/program_flags.h"
#include "settings/tuning_defaults.h"

class QGroupBox;
class QPushButton;
class QTabWidget;

namespace zarn {

// Tuning mode's panel: the loop gains of the control mode in use, laid over the main window's
// pages while the pump runs. The pages but the strip chart and the panels handed to
// dim_while_tuning are dimmed meanwhile; the gain groups the mode does not use stay dimmed.
// Tuning files are saved and loaded from here, and its end button (or its close box) asks
// whether to leave the mode and whether to store the settings. A view over TuningMode.
class TuningPanel : public QWidget {
public:
    struct Services {
        TuningMode& tuning_mode;
        TuningDefaults& tuning_files;
        ProgramFlags& flags;
        SettingServices settings;
    };

    // `pages` are the main window's pages; the one holding `kept_page` stays usable.
    TuningPanel(const Services& services, QtUserInterface& ui, QTabWidget* pages, QWidget* kept_page,
                QWidget* parent);
    ~TuningPanel() override;

    // The main window's tuning button: tuning mode begins after its question.
    void begin();
    // A panel that is dimmed while tuning mode is on.
    void dim_while_tuning(QWidget* panel) { dimmed_.push_back(panel); }

protected:
    void closeEvent(class QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* gain_group(const QString& title, int control, const std::vector<int>& numbers,
                          QWidget** extra_holder = nullptr, const std::vector<int>& extra = {});
    void follow(bool on);
    void show_groups();
    void place_over_pages();
    void load_file();

    Services s_;
    QtUserInterface& ui_;
    QTabWidget* pages_;
    QWidget* kept_page_;
    std::unique_ptr<BoundControls> fields_;
    QGroupBox* displacement_ = nullptr;
    QGroupBox* pressure_ = nullptr;
    QGroupBox* load_sense_ = nullptr;
    QGroupBox* torque_ = nullptr;
    // The fields of a group that only some access levels or selections get.
    QWidget* displacement_restricted_ = nullptr;
    QWidget* load_sense_extra_ = nullptr;
    QPushButton* end_ = nullptr;
    std::vector<QWidget*> dimmed_;
};

}  // namespace zarn
