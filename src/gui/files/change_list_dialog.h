#pragma once

#include <QDialog>
#include <vector>

#include "ui/user_interface.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace zarn {

// Before a settings file is sent: the settings it would change, the controller's value beside
// the file's, each with a tick. Only the ticked rows are sent.
class ChangeListDialog : public QDialog {
public:
    ChangeListDialog(const std::string& file, const std::vector<SettingChange>& changes,
                     QWidget* parent = nullptr);

    // The numbers of the rows ticked, top to bottom.
    std::vector<int> ticked() const;

    enum Column { tick_column, number_column, name_column, controller_column, file_column };

private:
    void set_all(bool ticked);
    void count_ticked();

    QTableWidget* table_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* send_ = nullptr;
};

}  // namespace zarn
