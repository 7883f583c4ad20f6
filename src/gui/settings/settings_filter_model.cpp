/*
 * Filters the settings table by a trimmed search text. A search made only of digits matches
 * variable numbers from their start. Any search also matches anywhere in the name or short name,
 * ignoring case.
 */
#include "gui/settings/settings_filter_model.h"

#include "gui/settings/settings_table_model.h"

namespace zarn {

namespace {

bool all_digits(const QString& text) {
    for (QChar c : text)
        if (!c.isDigit()) return false;
    return true;
}

}  // namespace

void SettingsFilterModel::set_search(const QString& text) {
    const QString trimmed = text.trimmed();
    // The same text after trimming changes nothing, so the rows are not filtered again.
    if (trimmed == search_) return;
    search_ = trimmed;
    invalidateFilter();
}

bool SettingsFilterModel::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const {
    if (search_.isEmpty()) return true;
    const QAbstractItemModel* source = sourceModel();
    // Example: the search "14" accepts 141 by its number but not 41, though 41 still passes if its
    // name or short name contains "14".
    const QModelIndex number = source->index(source_row, SettingsTableModel::number_column, source_parent);
    // A number is matched from its start, so that typing narrows the list digit by digit.
    if (all_digits(search_) &&
        QString::number(number.data(SettingsTableModel::kNumberRole).toInt()).startsWith(search_))
        return true;
    const QModelIndex name = source->index(source_row, SettingsTableModel::name_column, source_parent);
    return name.data(Qt::DisplayRole).toString().contains(search_, Qt::CaseInsensitive) ||
           number.data(SettingsTableModel::kShortNameRole).toString().contains(search_, Qt::CaseInsensitive);
}

}  // namespace zarn
