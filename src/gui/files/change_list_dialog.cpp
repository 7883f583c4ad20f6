/*
 * Builds a modal dialog that lists setting changes in a five-column table, one row per change,
 * where the first cell is a check box that starts ticked and carries the setting number in its
 * user data. The tick-all and clear-all buttons and each edit of a check box all pass through the
 * table's itemChanged signal into count_ticked. count_ticked recounts through ticked() and updates
 * the label and the send button. Send accepts the dialog and Cancel rejects it; the caller then
 * reads ticked() to learn which numbers to send.
 */
#include "gui/files/change_list_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/widgets/control_registry.h"
#include "gui/widgets/panel_widgets.h"

namespace zarn {

namespace {

// Cells other than the tick are enabled and selectable but not editable, so the number, name and
// both values cannot be typed over.
QTableWidgetItem* fixed_item(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

ChangeListDialog::ChangeListDialog(const std::string& file, const std::vector<SettingChange>& changes,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName("change_list");
    setWindowTitle("SEND SETTINGS TO PUMP - settings that will change");
    setModal(true);
    resize(820, 520);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(to_qstring("Settings in " + file +
                                          " that differ from the pump's.\n"
                                          "Only the ticked settings are sent."),
                               this);
    heading->setObjectName("heading");
    heading->setWordWrap(true);
    layout->addWidget(heading);

    // The row count comes from the change list; with an empty list the table has no rows, the
    // label reads 0 of 0 and Send starts disabled.
    table_ = new QTableWidget(static_cast<int>(changes.size()), 5, this);
    table_->setObjectName("change_table");
    table_->setHorizontalHeaderLabels({"Send", "Number", "Name", "Pump value", "File value"});
    table_->verticalHeader()->setVisible(false);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setSectionResizeMode(name_column, QHeaderView::Stretch);
    for (int row = 0; row < static_cast<int>(changes.size()); ++row) {
        const SettingChange& c = changes[static_cast<size_t>(row)];
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        tick->setCheckState(Qt::Checked);
        // The setting number is stored on the tick item itself, so ticked() reads the number from
        // the same cell whose state it checks and never parses the number column's text.
        tick->setData(Qt::UserRole, c.number);
        table_->setItem(row, tick_column, tick);
        auto* number = fixed_item(QString::number(c.number));
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(row, number_column, number);
        table_->setItem(row, name_column, fixed_item(to_qstring(c.name)));
        table_->setItem(row, controller_column, fixed_item(to_qstring(c.controller)));
        table_->setItem(row, file_column, fixed_item(to_qstring(c.file)));
    }
    table_->resizeColumnsToContents();
    // resizeColumnsToContents fits every column, so the name column's stretch mode is set again
    // here to make it take the spare width.
    table_->horizontalHeader()->setSectionResizeMode(name_column, QHeaderView::Stretch);
    layout->addWidget(table_, 1);

    auto* buttons = new QHBoxLayout;
    auto* all = widgets::button("Tick all", "Send every setting listed");
    all->setObjectName("tick_all_button");
    auto* none = widgets::button("Clear all", "Send none of the settings listed");
    none->setObjectName("clear_all_button");
    count_ = new QLabel(this);
    count_->setObjectName("ticked_count");
    send_ = widgets::button("Send ticked", "Send the ticked settings to the pump");
    send_->setObjectName("send_button");
    auto* cancel = widgets::button("Cancel", "Send nothing");
    cancel->setObjectName("cancel_button");
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addWidget(count_, 1);
    buttons->addWidget(send_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(all, &QPushButton::clicked, this, [this] { set_all(true); });
    connect(none, &QPushButton::clicked, this, [this] { set_all(false); });
    // Connected only after the rows are filled, so building them does not recount; afterwards
    // set_all triggers this once per row as it changes each box.
    connect(table_, &QTableWidget::itemChanged, this, [this] { count_ticked(); });
    connect(send_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs last because count_ticked uses table_, count_ and send_, which all exist only from this
    // point.
    count_ticked();
}

std::vector<int> ChangeListDialog::ticked() const {
    std::vector<int> numbers;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const QTableWidgetItem* tick = table_->item(row, tick_column);
        // Rows are read in table order, so the numbers come out top to bottom as they were built
        // from changes.
        if (tick->checkState() == Qt::Checked) numbers.push_back(tick->data(Qt::UserRole).toInt());
    }
    return numbers;
}

void ChangeListDialog::set_all(bool ticked) {
    for (int row = 0; row < table_->rowCount(); ++row)
        table_->item(row, tick_column)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void ChangeListDialog::count_ticked() {
    const int n = static_cast<int>(ticked().size());
    count_->setText(QStringLiteral("%1 of %2 settings ticked").arg(n).arg(table_->rowCount()));
    // For example 3 of 5 ticked enables Send and 0 of 5 disables it, so an accepted dialog always
    // has at least one ticked row.
    send_->setEnabled(n > 0);
}

}  // namespace zarn
