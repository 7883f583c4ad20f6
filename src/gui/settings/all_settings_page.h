#pragma once

#include <QWidget>

#include "gui/widgets/setting_services.h"

class QLabel;
class QLineEdit;
class QModelIndex;
class QTableView;

namespace zarn {

class SettingsFilterModel;
class SettingsTableModel;

// The "All settings" page: every defined controller variable in a table the
// person can search, and edit where the access level allows. Values are
// written through the same setting-adjustment path as every other control.
//
// Child object names: "search_field", "settings_table", "status_line".
class AllSettingsPage : public QWidget {
    Q_OBJECT

public:
    explicit AllSettingsPage(const SettingServices& services, QWidget* parent = nullptr);

    SettingsTableModel* model() const { return model_; }
    QTableView* table() const { return table_; }

private:
    void fit_columns();
    // A double-click or Enter on a row: the value cell's editor, or the text prompt.
    void edit_row(const QModelIndex& shown, bool value_cell_opens_itself);

    SettingServices s_;
    SettingsTableModel* model_ = nullptr;
    SettingsFilterModel* filter_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace zarn
