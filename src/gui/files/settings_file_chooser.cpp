/*
 * A modal dialog that lists the files of a folder matching one or more masks and, for the file
 * made current, shows its full path, the checker's listing and status, and two indicators. The
 * constructor builds the widgets, wires the folder and mask fields and the Refresh and Folder
 * buttons to refresh, and wires the list's current-item signal to show_file, then calls refresh
 * once so the list is filled on opening. refresh rebuilds the list and hands show_file either the
 * previous name or an empty one. show_file resets every result widget and chosen_ before filling
 * them, so chosen_ is non-empty only while OK is enabled, and the caller reads chosen() after
 * accept.
 */
#include "gui/files/settings_file_chooser.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/widgets/control_registry.h"
#include "gui/widgets/panel_widgets.h"

namespace zarn {

namespace {

// Goes through the UTF-8 bytes as a u8string so std::filesystem reads the text as UTF-8, keeping
// non-ASCII folder and file names intact instead of passing them through the platform's narrow
// encoding.
std::filesystem::path to_path(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(bytes.constData()),
                                               static_cast<size_t>(bytes.size())));
}

}  // namespace

SettingsFileChooser::SettingsFileChooser(const CheckedFileChoice& choice, const FileChecker& checker,
                                         QWidget* parent)
    : QDialog(parent), choice_(choice), checker_(checker) {
    setObjectName("file_chooser");
    setWindowTitle(to_qstring(choice.title));
    setModal(true);
    resize(860, 560);
    auto* layout = new QVBoxLayout(this);

    auto* prompt = new QLabel(to_qstring(choice.prompt), this);
    prompt->setObjectName("prompt");
    prompt->setStyleSheet("font-weight: bold;");
    layout->addWidget(prompt);

    auto* fields = new QGridLayout;
    folder_ = new QLineEdit(path_qstring(choice.start_folder), this);
    folder_->setObjectName("folder");
    folder_->setToolTip("The folder listed; Enter lists it again");
    auto* browse = widgets::button("Folder...", "Choose another folder");
    browse->setObjectName("folder_button");
    mask_ = new QLineEdit(to_qstring(choice.mask), this);
    mask_->setObjectName("mask");
    mask_->setToolTip("The files listed, such as *.pmp; Enter lists them again");
    mask_->setMaximumWidth(120);
    auto* refresh_button = widgets::button("Refresh", "List the folder's files again");
    refresh_button->setObjectName("refresh_button");
    fields->addWidget(new QLabel("Folder", this), 0, 0);
    fields->addWidget(folder_, 0, 1);
    fields->addWidget(browse, 0, 2);
    fields->addWidget(new QLabel("Files", this), 0, 3);
    fields->addWidget(mask_, 0, 4);
    fields->addWidget(refresh_button, 0, 5);
    fields->setColumnStretch(1, 1);
    layout->addLayout(fields);

    auto* middle = new QHBoxLayout;
    files_ = new QListWidget(this);
    files_->setObjectName("file_list");
    files_->setMaximumWidth(280);
    middle->addWidget(files_);
    auto* right = new QVBoxLayout;
    path_ = widgets::display("The file clicked");
    path_->setObjectName("file_path");
    path_->setText("No file selected");
    right->addWidget(path_);
    listing_ = widgets::text_box(12, "The file's lines; a line that cannot be sent is marked", true);
    listing_->setObjectName("listing");
    listing_->setLineWrapMode(QPlainTextEdit::NoWrap);
    right->addWidget(listing_, 1);
    auto* lamps = new QHBoxLayout;
    status_ = widgets::display("Lines of the file, lines that can be sent, lines in error");
    status_->setObjectName("check_status");
    invalid_ = widgets::indicator("Invalid file", "Lit: the file cannot be sent");
    invalid_->setObjectName("invalid_indicator");
    invalid_->setStyleSheet("QCheckBox:checked { color: #b00020; font-weight: bold; }");
    no_access_ = widgets::indicator("No access", "Lit: some settings of the file need a higher access level");
    no_access_->setObjectName("no_access_indicator");
    no_access_->setStyleSheet("QCheckBox:checked { color: #b00020; font-weight: bold; }");
    // The indicators stay hidden until a file is checked; show_file shows each one only while it
    // is lit.
    invalid_->setVisible(false);
    no_access_->setVisible(false);
    lamps->addWidget(status_, 1);
    lamps->addWidget(invalid_);
    lamps->addWidget(no_access_);
    right->addLayout(lamps);
    middle->addLayout(right, 1);
    layout->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    ok_ = widgets::button("OK", "Take the file shown");
    ok_->setObjectName("ok_button");
    // OK stays disabled until show_file accepts a file, so the dialog cannot be accepted with an
    // empty chosen_.
    ok_->setEnabled(false);
    auto* cancel = widgets::button("Cancel", "Choose no file");
    cancel->setObjectName("cancel_button");
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Fires on every change of the current row, keyboard moves included, so each file passed over
    // is checked and shown.
    connect(files_, &QListWidget::currentTextChanged, this, &SettingsFileChooser::show_file);
    // A double-click or Enter on a row takes the file only when show_file enabled OK; on a refused
    // file it does nothing.
    connect(files_, &QListWidget::itemActivated, this, [this] {
        if (ok_->isEnabled()) ok_->click();
    });
    // editingFinished fires on Enter and also when the field loses focus, so leaving either field
    // lists the files again.
    connect(folder_, &QLineEdit::editingFinished, this, &SettingsFileChooser::refresh);
    connect(mask_, &QLineEdit::editingFinished, this, &SettingsFileChooser::refresh);
    connect(refresh_button, &QPushButton::clicked, this, &SettingsFileChooser::refresh);
    connect(browse, &QPushButton::clicked, this, &SettingsFileChooser::choose_folder);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Fills the list on opening; with no current item yet, the right side shows "No file
    // selected".
    refresh();
}

void SettingsFileChooser::refresh() {
    // The current name is kept so that after a refresh the same file stays selected and checked,
    // if it is still listed.
    const QString current = files_->currentItem() ? files_->currentItem()->text() : QString();
    // With signals blocked, clearing and refilling the list, and the setCurrentItem below, do not
    // call show_file for each passing change; the explicit show_file calls at the end do it
    // exactly once.
    const QSignalBlocker quiet(files_);
    files_->clear();
    // An empty mask lists every file. Masks are split on ';', so "*.pmp;*.txt" gives two filters,
    // and an empty piece such as one after a trailing ';' is dropped. Only files are listed, never
    // folders, sorted by name; a folder that cannot be read gives an empty list.
    const QString mask = mask_->text().trimmed().isEmpty() ? QStringLiteral("*") : mask_->text().trimmed();
    const QStringList names =
        QDir(folder_->text()).entryList(mask.split(';', Qt::SkipEmptyParts), QDir::Files, QDir::Name);
    // At most kMaxFiles (32767) names are listed; names past that are left out.
    for (int i = 0; i < names.size() && i < kMaxFiles; ++i) files_->addItem(names[i]);
    const QList<QListWidgetItem*> same = files_->findItems(current, Qt::MatchExactly);
    // When the old file is gone, or none was current, the empty name clears the right side and
    // disables OK.
    if (!current.isEmpty() && !same.isEmpty()) {
        files_->setCurrentItem(same.first());
        show_file(current);
    } else {
        show_file(QString());
    }
}

void SettingsFileChooser::show_file(const QString& name) {
    listing_->clear();
    status_->clear();
    invalid_->setVisible(false);
    no_access_->setVisible(false);
    ok_->setEnabled(false);
    // Cleared first so a refused file leaves no earlier choice behind for chosen() to return.
    chosen_.clear();
    if (name.isEmpty()) {
        path_->setText("No file selected");
        return;
    }
    // The folder field and the listed name are joined, for example "C:/cfg" and "a.pmp" give
    // "C:/cfg/a.pmp".
    const std::filesystem::path path = to_path(folder_->text()) / to_path(name);
    path_->setText(path_qstring(path));
    const FileCheck check = checker_.check_file(path);
    QString listing;
    for (const std::string& line : check.listing) listing += to_qstring(line) + '\n';
    listing_->setPlainText(listing);
    status_->setText(to_qstring(check.status));
    // The no-access refusal applies only when the choice asks for it; otherwise a file with such
    // lines can still be taken and its indicator stays dark.
    const bool refused_for_access = choice_.refuse_no_access && check.no_access;
    invalid_->setChecked(!check.usable);
    invalid_->setVisible(!check.usable);
    no_access_->setChecked(refused_for_access);
    no_access_->setVisible(refused_for_access);
    // Only a usable file that is not refused for access becomes chosen_ and enables OK.
    if (check.usable && !refused_for_access) {
        chosen_ = path;
        ok_->setEnabled(true);
    }
}

void SettingsFileChooser::choose_folder() {
    // A cancelled folder dialog returns an empty string, and the folder and the list are then left
    // as they were.
    const QString folder = QFileDialog::getExistingDirectory(this, "Select Directory", folder_->text());
    if (folder.isEmpty()) return;
    folder_->setText(folder);
    refresh();
}

}  // namespace zarn
