#pragma once

#include <QSortFilterProxyModel>

namespace zarn {

// The rows of the settings table that match what the person searches for:
// the start of a variable number, or any part of the name or short name,
// whatever the case.
class SettingsFilterModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void set_search(const QString& text);
    const QString& search() const { return search_; }

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

private:
    QString search_;
};

}  // namespace zarn
