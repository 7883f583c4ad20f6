#pragma once

#include <QAbstractTableModel>
#include <QRgb>
#include <vector>

#include "gui/settings/settings_row.h"
#include "gui/widgets/setting_services.h"

namespace zarn {

// Every defined controller variable, one row each, following the core's
// refreshes. Rows keep the texts they show, so a refresh in which nothing
// changed repaints nothing, and a changed variable repaints only its cells.
class SettingsTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column : int {
        number_column,
        name_column,
        value_column,
        unit_column,
        range_column,
        default_column,
        differs_column,
        kColumnCount
    };
    static constexpr int kNumberRole = Qt::UserRole;
    static constexpr int kShortNameRole = Qt::UserRole + 1;
    static constexpr int kEditableRole = Qt::UserRole + 2;
    // The tint of a row whose value is not its factory default.
    static constexpr QRgb kHighlight = 0xFFCCCC;
    static constexpr const char* kDiffersMark = "*";

    explicit SettingsTableModel(const SettingServices& services, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A committed entry of a value cell: written through the setting
    // adjustment; whatever becomes of it, the cell then shows the stored value.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    const SettingsRow& row(int r) const { return rows_.at(static_cast<size_t>(r)); }
    // -1 when the variable has no row.
    int row_of(int number) const;

    // One variable was refreshed.
    void refresh_variable(int number);
    // All of them were, or the units changed; after the definitions were
    // loaded again the rows themselves are rebuilt.
    void refresh_table();
    // The access level changed.
    void refresh_editability();

signals:
    // Why the last entry was not taken; empty once an entry is taken.
    void entry_status(const QString& why);

private:
    void rebuild_rows();
    bool rows_match_definitions() const;
    void update_row(int r);

    SettingServices s_;
    std::vector<SettingsRow> rows_;
    std::vector<int> row_of_number_;
};

}  // namespace zarn
