#pragma once

#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "link/connection.h"
#include "runtime/program_flags.h"
#include "settings/pump_settings.h"
#include "settings/tuning_defaults.h"
#include "variables/access.h"

class QGroupBox;
class QPushButton;

namespace zarn {

class QtUserInterface;

// The settings files page: backing up the controller's settings and sending them back, tuning
// files, the factory and user defaults, viewing the settings. Each button runs the core's own
// action; the page is dimmed while one runs.
class SettingsFilesPage : public QWidget {
public:
    SettingsFilesPage(PumpSettings& settings, TuningDefaults& tuning, Access& access, Connection& connection,
                      ProgramFlags& flags, QtUserInterface& ui, QWidget* parent = nullptr);

    // A group of the page's own, for panels that add their buttons to it (printing, the update).
    QGroupBox* add_group(const QString& title);
    // A button of a group that runs `action` (see run), dimmed below access level `min_level`.
    QPushButton* add_button(QGroupBox* group, const QString& text, const char* name, const QString& tip,
                            int min_level, std::function<void()> action);
    // Runs an action with the page dimmed and setting entries ignored; nothing while another runs.
    void run(const std::function<void()>& action);

private:
    void apply_access();
    void view_settings();
    // The tuning settings of the control mode in use back to the factory file's, after asking.
    void restore_factory_tuning(UserInterface& ui);

    PumpSettings& settings_;
    TuningDefaults& tuning_;
    Access& access_;
    ProgramFlags& flags_;
    std::vector<std::pair<QPushButton*, int>> leveled_;
};

}  // namespace zarn
