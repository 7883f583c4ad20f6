/*
 * Keeps one SettingsRow per defined variable, in ascending variable number, and a lookup from
 * variable number to row. The core's refresh events drive it. A single-variable refresh updates
 * that row. A whole-table refresh rebuilds the rows if the set of defined variables changed, and
 * otherwise updates each row. An access change recomputes editability. update_row compares freshly
 * built texts with the stored ones, so views hear only of cells that changed, and edits arrive
 * through setData on their way to the setting-entry path.
 */
#include "gui/settings/settings_table_model.h"

#include <QColor>
#include <QPointer>
#include <algorithm>

#include "gui/widgets/setting_entry.h"

namespace zarn {

namespace {

constexpr QRgb kReadOnlyText = 0x808080;

}  // namespace

SettingsTableModel::SettingsTableModel(const SettingServices& services, QObject* parent)
    : QAbstractTableModel(parent), s_(services), row_of_number_(kVariableCount, -1) {
    rebuild_rows();
    // The core keeps its listeners for its whole life; the guard lets a page
    // be closed before the subsystems go.
    QPointer<SettingsTableModel> self(this);
    s_.display.variable_refreshed.subscribe([self](int number) {
        if (self) self->refresh_variable(number);
    });
    s_.display.table_refreshed.subscribe([self] {
        if (self) self->refresh_table();
    });
    s_.access.applied.subscribe([self] {
        if (self) self->refresh_editability();
    });
}

int SettingsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SettingsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant SettingsTableModel::data(const QModelIndex& index, int role) const {
    // Also turns away rows past the end, which row() would reject by throwing from at().
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const SettingsRow& r = row(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            switch (index.column()) {
                case number_column:
                    return r.number;
                case name_column:
                    return r.name;
                case value_column:
                    return r.value;
                case unit_column:
                    return r.unit;
                case range_column:
                    return r.range;
                case default_column:
                    return r.default_value;
                case differs_column:
                    return r.differs_from_default ? QString(kDiffersMark) : QString();
                default:
                    return {};
            }
        case Qt::ToolTipRole:
            return r.tooltip;
        case Qt::BackgroundRole:
            // The tint applies to every column of a differing row.
            return r.differs_from_default ? QVariant(QColor(kHighlight)) : QVariant();
        case Qt::ForegroundRole:
            // Only the value cell is dimmed, since flags makes no other column editable.
            if (index.column() == value_column && !r.editable) return QColor(kReadOnlyText);
            return {};
        case Qt::TextAlignmentRole:
            if (index.column() == number_column || index.column() == differs_column)
                return QVariant(Qt::AlignCenter);
            return {};
        case kNumberRole:
            return r.number;
        case kShortNameRole:
            return r.short_name;
        case kEditableRole:
            return r.editable;
        default:
            return {};
    }
}

QVariant SettingsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case number_column:
            return "No.";
        case name_column:
            return "Name";
        case value_column:
            return "Value";
        case unit_column:
            return "Unit";
        case range_column:
            return "Range";
        case default_column:
            return "Default";
        case differs_column:
            return "Not default";
        default:
            return {};
    }
}

Qt::ItemFlags SettingsTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const SettingsRow& r = row(index.row());
    // A text is edited in a prompt of its own, never in the cell.
    if (index.column() == value_column && r.editable && r.kind != kind_text) flags |= Qt::ItemIsEditable;
    return flags;
}

bool SettingsTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Rejects whatever the flags do not allow, such as a text cell or a row that lost its editable
    // state after the editor opened.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const int number = row(index.row()).number;
    const SettingEntryResult result = commit_setting_entry(s_, number, value.toString());
    // The write path may have rebuilt the table under us: the row is looked up again.
    if (const int r = row_of(number); r >= 0) update_row(r);
    // Emitted after every entry, whether it was taken or not.
    emit entry_status(result.why);
    // Any outcome other than written reports failure to the view.
    return result.outcome == SettingEntryResult::written;
}

int SettingsTableModel::row_of(int number) const {
    // A number outside the table's range gives -1 instead of indexing past row_of_number_.
    if (!VariableTable::valid_number(number)) return -1;
    return row_of_number_[static_cast<size_t>(number)];
}

void SettingsTableModel::refresh_variable(int number) {
    if (const int r = row_of(number); r >= 0) update_row(r);
}

void SettingsTableModel::refresh_table() {
    // A reset is needed only when the set of defined variables changed; rebuilding between
    // beginResetModel and endResetModel stops views from keeping row indexes that no longer hold.
    if (!rows_match_definitions()) {
        beginResetModel();
        rebuild_rows();
        endResetModel();
        return;
    }
    // update_row announces nothing for an unchanged row, so a refresh in which nothing changed
    // repaints nothing.
    for (int r = 0; r < rowCount(); ++r) update_row(r);
}

void SettingsTableModel::refresh_editability() {
    for (int r = 0; r < rowCount(); ++r) {
        SettingsRow& shown = rows_[static_cast<size_t>(r)];
        // Only the value cell depends on editability, so only that cell is announced, with the two
        // roles that read it.
        const bool editable = setting_editable(*s_.variables.find(shown.number), s_.access);
        if (editable == shown.editable) continue;
        shown.editable = editable;
        const QModelIndex cell = index(r, value_column);
        emit dataChanged(cell, cell, {Qt::ForegroundRole, kEditableRole});
    }
}

void SettingsTableModel::rebuild_rows() {
    rows_.clear();
    std::fill(row_of_number_.begin(), row_of_number_.end(), -1);
    // Undefined numbers get no row and keep -1 in the lookup.
    for (int n = 0; n < kVariableCount; ++n) {
        const Variable& v = *s_.variables.find(n);
        if (!v.defined()) continue;
        row_of_number_[static_cast<size_t>(n)] = static_cast<int>(rows_.size());
        rows_.push_back(settings_row(s_.variables, s_.access, v));
    }
}

// Walks the defined numbers in order against the stored rows. Example: with rows for 2 and 11
// while 2, 10 and 11 are defined, the second row holds 11 at n = 10, so the result is false. The
// final test catches rows left over after the last defined number.
bool SettingsTableModel::rows_match_definitions() const {
    size_t r = 0;
    for (int n = 0; n < kVariableCount; ++n) {
        if (!s_.variables.find(n)->defined()) continue;
        if (r >= rows_.size() || rows_[r].number != n) return false;
        ++r;
    }
    return r == rows_.size();
}

void SettingsTableModel::update_row(int r) {
    SettingsRow& shown = rows_[static_cast<size_t>(r)];
    SettingsRow fresh = settings_row(s_.variables, s_.access, *s_.variables.find(shown.number));
    // The tint, the tooltip and the kind reach every cell of the row.
    const bool whole_row = fresh.differs_from_default != shown.differs_from_default ||
                           fresh.tooltip != shown.tooltip || fresh.kind != shown.kind;
    // first and last start out inverted so that the first changed column sets both; if last is
    // still below 0, nothing changed.
    int first = kColumnCount;
    int last = -1;
    auto changed = [&](int column) {
        first = std::min(first, column);
        last = std::max(last, column);
    };
    if (whole_row) {
        // The number and differs columns are the outermost ones, so these two calls widen the span
        // to the whole row.
        changed(number_column);
        changed(differs_column);
    }
    if (fresh.name != shown.name || fresh.short_name != shown.short_name) changed(name_column);
    // The value cell also counts as changed when only its editability changed, since its
    // foreground depends on that.
    if (fresh.value != shown.value || fresh.editable != shown.editable) changed(value_column);
    if (fresh.unit != shown.unit) changed(unit_column);
    if (fresh.range != shown.range) changed(range_column);
    if (fresh.default_value != shown.default_value) changed(default_column);
    if (last < 0) return;
    // Stored only when something changed, because every field of the row is compared above.
    shown = std::move(fresh);
    // One signal covers first to last, unchanged columns in between included; for example, a new
    // value and a new default give columns 2 to 5.
    emit dataChanged(index(r, first), index(r, last));
}

}  // namespace zarn
