/*
 * Builds the settings files page from groups of buttons, each wired through run so only one action
 * executes at a time, with the page disabled and flags_.trap_input set while it runs. add_group
 * and add_button are public, so other panels, such as the printing group, put their groups and
 * buttons on the same page with the same handling. Buttons given a minimum level are recorded in
 * leveled_ and enabled by apply_access against access_.access_level; that happens for each button
 * added, after each action and whenever access_.applied fires. The reset buttons are also
 * registered with the control registry, and the connection's online list.
 */
#include "gui/files/settings_files_page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/files/settings_text_view.h"
#include "gui/program/qt_user_interface.h"
#include "gui/widgets/panel_widgets.h"

namespace zarn {

SettingsFilesPage::SettingsFilesPage(PumpSettings& settings, TuningDefaults& tuning, Access& access,
                                     Connection& connection, ProgramFlags& flags, QtUserInterface& ui,
                                     QWidget* parent)
    : QWidget(parent), settings_(settings), tuning_(tuning), access_(access), flags_(flags) {
    setObjectName("files_page");
    auto* layout = new QVBoxLayout(this);

    QGroupBox* files = add_group("Pump settings files");
    // Display access looks only: files of the pump's settings are written from basic access up.
    add_button(files, "Save all settings as...", "save_all_button",
               "Back up every setting of the pump to a settings file", 0,
               [this] { settings_.save_all_settings_as(1); });
    // Level 1: apply_access dims this button while the access level is 0.
    add_button(files, "Save user settings as...", "save_user_button",
               "Save the user settings of the pump to a settings file", 1,
               [this] { settings_.save_user_settings_as(); });
    add_button(files, "Send settings file...", "send_file_button",
               "Look at what a settings file would change, then send it to the pump", 0,
               [this] { settings_.load_pump_settings_from_file(); });
    add_button(files, "View settings", "view_button", "The pump's settings as text", 0,
               [this] { view_settings(); });
    add_button(files, "Restore download backup", "restore_button",
               "Send the settings saved before the last software update back to the pump", 0,
               [this] { settings_.restore_pump_settings_tempdownload(); });

    QGroupBox* tuning_group = add_group("Tuning files");
    add_button(tuning_group, "Save tuning file as...", "save_tuning_button",
               "Save the tuning settings of the control mode in use", 1,
               [this] { tuning_.save_tuning_settings_as(); });
    add_button(tuning_group, "Load tuning file...", "load_tuning_button", "Send a tuning file to the pump", 0,
               [this] { tuning_.open_load_tuning_parameters(); });
    // The lambda holds ui by reference, so ui must outlive the page and its buttons.
    QPushButton* tuning_reset = add_button(tuning_group, "Factory tuning", "tuning_factory_button",
                                           "Restore the tuning settings of the control mode in use to their "
                                           "factory values",
                                           0, [this, &ui] { restore_factory_tuning(ui); });

    QGroupBox* defaults = add_group("Defaults");
    QPushButton* factory = add_button(defaults, "Factory defaults", "factory_button",
                                      "Replace every setting of the pump with its factory default", 0,
                                      [this] { tuning_.factpar_click(); });
    QPushButton* user = add_button(defaults, "User defaults", "user_defaults_button",
                                   "Replace the user settings of the pump with their factory defaults", 0,
                                   [this] { tuning_.userdef_click(); });
    // The resets need the pump: without a link they are dimmed.
    ui.controls().add(ctrl(mainPanel, mainp::factory_button), factory);
    ui.controls().add(ctrl(mainPanel, mainp::user_defaults_button), user);
    connection.online_controls.push_back(ctrl(mainPanel, mainp::factory_button));
    connection.online_controls.push_back(ctrl(mainPanel, mainp::user_defaults_button));
    // The tuning reset changes the pump: basic access up, and only with the pump.
    ui.controls().add(ctrl(mainPanel, mainp::tuning_factory_button), tuning_reset);
    // Seven entries, dimmed at the first and last and operable in between. With min_level 0 this
    // button is not in leveled_, so only this table and the online list govern it, never
    // apply_access.
    access_.set_control_access(mainPanel, mainp::tuning_factory_button,
                               {display_dimmed, display_operable, display_operable, display_operable,
                                display_operable, display_operable, display_dimmed});
    connection.online_controls.push_back(ctrl(mainPanel, mainp::tuning_factory_button));
    // The closing stretch keeps the groups at the top; add_group inserts in front of it, so groups
    // added later by other panels still sit above it.
    layout->addStretch(1);

    // Re-runs apply_access whenever access_.applied fires.
    access_.applied.subscribe([this] { apply_access(); });
}

QGroupBox* SettingsFilesPage::add_group(const QString& title) {
    auto* group = new QGroupBox(title, this);
    // Each group's row starts with a single stretch, and add_button inserts in front of it, so
    // buttons stay left-aligned in the order they were added.
    auto* row = new QHBoxLayout(group);
    row->addStretch(1);
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // Groups go above the closing stretch, in the order they are added.
    const int at = layout->count() > 0 && layout->itemAt(layout->count() - 1)->spacerItem()
                       ? layout->count() - 1
                       : layout->count();
    layout->insertWidget(at, group);
    return group;
}

QPushButton* SettingsFilesPage::add_button(QGroupBox* group, const QString& text, const char* name,
                                           const QString& tip, int min_level, std::function<void()> action) {
    QPushButton* b = widgets::button(text, tip);
    b->setObjectName(name);
    // Buttons with min_level 0 are not recorded, and apply_access never touches them.
    if (min_level > 0) leveled_.emplace_back(b, min_level);
    auto* row = static_cast<QHBoxLayout*>(group->layout());
    // count() - 1 is the stretch's index: a row [A, stretch] has count 2, so B goes in at 1,
    // giving [A, B, stretch].
    row->insertWidget(row->count() - 1, b);
    connect(b, &QPushButton::clicked, this, [this, action = std::move(action)] { run(action); });
    // Applied at once so a new button starts in the state of the level now in force.
    apply_access();
    return b;
}

void SettingsFilesPage::run(const std::function<void()>& action) {
    // A click while another action runs is ignored, for example one reaching the page while an
    // action's own dialog is open.
    if (flags_.trap_input) return;
    flags_.trap_input = 1;
    // Disabling the page disables every button on it. Re-enabling it would also enable the leveled
    // buttons below the current level, which is why apply_access runs after the flag is cleared.
    setEnabled(false);
    action();
    setEnabled(true);
    flags_.trap_input = 0;
    apply_access();
}

void SettingsFilesPage::apply_access() {
    // Example: a button of level 1 is enabled at access levels 1 and above and dimmed at level 0.
    for (const auto& [button, level] : leveled_) button->setEnabled(access_.access_level >= level);
}

void SettingsFilesPage::restore_factory_tuning(UserInterface& ui) {
    // Declining leaves the tuning settings untouched.
    if (!ui.yes_no("RESTORE TUNING SETTINGS",
                   "The tuning settings of the control mode in use will be replaced by their factory "
                   "values.\n\nContinue?"))
        return;
    tuning_.restore_default_tuning_settings();
}

void SettingsFilesPage::view_settings() {
    // The text is read once when the view opens; exec blocks until the view is closed, and the
    // view is destroyed on return.
    SettingsTextView view(to_qstring(settings_.view_pump_parameters_text()), this);
    view.exec();
}

}  // namespace zarn
