#pragma once

#include <QDialog>
#include <filesystem>

#include "ui/user_interface.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace zarn {

// The chooser of settings and tuning files: the files of a folder that match a mask, and for the
// file clicked its full path, its lines with their markers and the counts. A file that cannot be
// used, or (for settings files) one with lines not allowed at the level in force, lights its
// indicator and cannot be taken.
class SettingsFileChooser : public QDialog {
public:
    SettingsFileChooser(const CheckedFileChoice& choice, const FileChecker& checker,
                        QWidget* parent = nullptr);

    std::filesystem::path chosen() const { return chosen_; }
    // Rebuilds the list from the folder and mask fields.
    void refresh();

    static constexpr int kMaxFiles = 32767;

private:
    void show_file(const QString& name);
    void choose_folder();

    CheckedFileChoice choice_;
    const FileChecker& checker_;
    std::filesystem::path chosen_;
    QLineEdit* folder_ = nullptr;
    QLineEdit* mask_ = nullptr;
    QListWidget* files_ = nullptr;
    QLabel* path_ = nullptr;
    QPlainTextEdit* listing_ = nullptr;
    QLabel* status_ = nullptr;
    QCheckBox* invalid_ = nullptr;
    QCheckBox* no_access_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace zarn
