/*
 * Shows the .csv files of the cmddef folder under the program directory and loads the file the
 * user picks and confirms. The list is filled when the widget is built and again on each Refresh.
 * Each item shows the file name and keeps the full path as its UserRole data. load_chosen reads
 * that path back and hands it to the channel table.
 */
#include "gui/engineer/definition_file_list.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "runtime/text_utils.h"

namespace zarn {

DefinitionFileList::DefinitionFileList(const Services& services, QWidget* parent)
    : QGroupBox("Data definition files", parent), s_(services) {
    setObjectName("definition_file_list");
    auto* layout = new QVBoxLayout(this);
    files_ = new QListWidget(this);
    files_->setObjectName("definition_files");
    files_->setToolTip("The data definition files of the cmddef folder");
    layout->addWidget(files_);
    auto* buttons = new QHBoxLayout;
    auto* refresh_button = new QPushButton("Refresh", this);
    refresh_button->setObjectName("definition_refresh");
    auto* load_button = new QPushButton("Load...", this);
    load_button->setObjectName("definition_load");
    load_button->setToolTip("Load the chosen file as the live data definition");
    buttons->addWidget(refresh_button);
    buttons->addWidget(load_button);
    layout->addLayout(buttons);
    QObject::connect(refresh_button, &QPushButton::clicked, this, [this] { refresh(); });
    QObject::connect(load_button, &QPushButton::clicked, this, [this] { load_chosen(); });
    refresh();
}

void DefinitionFileList::refresh() {
    // The list is cleared first, so a refresh drops the names of files that are no longer there.
    files_->clear();
    const std::filesystem::path folder = s_.program_dir / "cmddef";
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing. The loop stops at
    // the first error and the list keeps what was added before it, which is nothing if the folder
    // cannot be opened.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        // Entries that are not regular files are skipped, and so are files whose extension
        // streq_ul does not match against ".csv".
        if (!it->is_regular_file(ec) || !streq_ul(path.extension().string(), ".csv")) continue;
        auto* item = new QListWidgetItem(QString::fromStdString(path.filename().string()), files_);
        item->setData(Qt::UserRole, QString::fromStdString(path.string()));
    }
}

void DefinitionFileList::load_chosen() {
    // While trap_input is set the Load button does nothing and shows no prompt.
    if (s_.flags.trap_input) return;
    QListWidgetItem* item = files_->currentItem();
    if (!item) return;
    const std::filesystem::path path = item->data(Qt::UserRole).toString().toStdString();
    // Nothing is loaded unless the user answers yes to the prompt, which shows the full path.
    if (!s_.ui.yes_no("LOAD COMMAND FILE?", path.string())) return;
    s_.channels.init_pump_data_load_file_name(path);
}

}  // namespace zarn
