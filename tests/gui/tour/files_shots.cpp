// The settings files page's dialogs as a person meets them: the chooser with a backup clicked, the
// settings that sending it would change, the print preview, and the software update halfway.
#include <QCoreApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "app/system.h"
#include "gui/files/settings_files_page.h"
#include "gui/program/main_window.h"
#include "tour.h"

namespace zarn::tour {

namespace {

void click(QWidget* parent, const char* name) {
    if (auto* button = parent->findChild<QPushButton*>(name)) button->click();
}

// A backup taken now, then three settings changed on the controller, so that sending the backup
// would change them back; the chooser with the backup clicked, then the changes.
bool send_file_shots(Tour& tour, SettingsFilesPage* page) {
    System& system = tour.program.system();
    const std::filesystem::path backup = system.settings.pump_settings_folder / "P1042 before service.pmp";
    system.settings.write_new_pump_settings_file(backup, "Pump 1042 before service");
    for (auto [number, value] : {std::pair{141, 2600}, {63, 3600}, {83, 40}})
        system.tx.set_variable_int(number, value);
    bool all = true;
    on_modal("file_chooser", [&](QWidget* chooser) {
        auto* files = chooser->findChild<QListWidget*>("file_list");
        const QList<QListWidgetItem*> found = files->findItems("P1042 before service.pmp", Qt::MatchExactly);
        if (!found.isEmpty()) files->setCurrentItem(found.front());
        tour.settle(1);
        all &= tour.save("settings-file-chooser.png");
        on_modal("change_list", [&](QWidget* changes) {
            tour.settle(1);
            all &= tour.save("settings-file-changes.png");
            click(changes, "cancel_button");
        });
        click(chooser, "ok_button");
    });
    click(page, "send_file_button");
    return all;
}

bool preview_shot(Tour& tour, SettingsFilesPage* page) {
    bool saved = false;
    on_modal("print_preview", [&](QWidget* preview) {
        preview->resize(900, 700);
        preview->move(0, 0);
        tour.settle(1);
        saved = tour.save("print-preview.png");
        static_cast<QDialog*>(preview)->reject();
    });
    click(page, "preview_button");
    return saved;
}

// The delivered software going to the controller, taken a fifth of the way through.
bool download_shot(Tour& tour, SettingsFilesPage* page) {
    bool saved = false;
    on_modal("download_panel", [&](QWidget* panel) {
        panel->move(0, 0);
        answer_questions(panel);
        auto* watch = new QTimer(panel);
        QObject::connect(watch, &QTimer::timeout, panel, [&, watch] {
            if (tour.program.system().download.line_index < 1600) return;
            watch->stop();
            QCoreApplication::processEvents();
            saved = tour.save("download-panel.png");
        });
        watch->start(0);
        click(panel, "begin_button");
        click(panel, "exit_button");
    });
    click(page, "download_button");
    return saved;
}

}  // namespace

bool files_shots(Tour& tour) {
    MainWindow* window = tour.program.window();
    SettingsFilesPage* page = window->files_page();
    window->tabs()->setCurrentIndex(window->page_index(page));
    tour.settle(5);
    // Sending a file that the person then calls off goes offline: that one comes last.
    bool all = download_shot(tour, page);
    all &= preview_shot(tour, page);
    all &= send_file_shots(tour, page);
    return all;
}

}  // namespace zarn::tour
