#include "gui/settings/all_settings_page.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>

#include "gui/settings/settings_filter_model.h"
#include "gui/settings/settings_table_model.h"

namespace zarn {

namespace {

// A value reaches the controller only when the person presses Enter (or Tab
// on to the next value): clicking elsewhere drops the entry, as Esc does.
// A window switch or a context menu keeps the editor open.
class EnterCommitsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
            if (auto* editor = qobject_cast<QWidget*>(object)) {
                emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                return false;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

constexpr int kValueColumnCharacters = 16;

bool is_enter(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Enter on a row that is not being edited opens it for editing, as a
// double-click does; while an editor is open, Enter belongs to the editor.
class SettingsTableView : public QTableView {
public:
    SettingsTableView(std::function<void(const QModelIndex&)> edit_row, QWidget* parent)
        : QTableView(parent), edit_row_(std::move(edit_row)) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (is_enter(event) && state() != EditingState && currentIndex().isValid()) {
            edit_row_(currentIndex());
            return;
        }
        QTableView::keyPressEvent(event);
    }

private:
    std::function<void(const QModelIndex&)> edit_row_;
};

}  // namespace

AllSettingsPage::AllSettingsPage(const SettingServices& services, QWidget* parent)
    : QWidget(parent), s_(services) {
    setObjectName("all_settings_page");
    model_ = new SettingsTableModel(services, this);
    filter_ = new SettingsFilterModel(this);
    filter_->setSourceModel(model_);

    search_ = new QLineEdit(this);
    search_->setObjectName("search_field");
    search_->setPlaceholderText("Search by number or name");
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::textChanged, filter_, &SettingsFilterModel::set_search);

    table_ = new SettingsTableView([this](const QModelIndex& shown) { edit_row(shown, false); }, this);
    table_->setObjectName("settings_table");
    table_->setModel(filter_);
    table_->setItemDelegate(new EnterCommitsDelegate(table_));
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    // Rows of one height need no measuring of their contents on each change.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setStretchLastSection(true);
    fit_columns();
    connect(model_, &SettingsTableModel::modelReset, this, &AllSettingsPage::fit_columns);
    connect(table_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& shown) { edit_row(shown, true); });

    status_ = new QLabel(this);
    status_->setObjectName("status_line");
    connect(model_, &SettingsTableModel::entry_status, status_, &QLabel::setText);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(search_);
    layout->addWidget(table_, 1);
    layout->addWidget(status_);
}

void AllSettingsPage::fit_columns() {
    table_->resizeColumnsToContents();
    // Columns follow their contents only when the rows are built: measuring
    // every row on each refresh would cost more than the refresh. The values
    // get room for the longer ones that a bulk read brings.
    const int value_width = table_->fontMetrics().horizontalAdvance(QString(kValueColumnCharacters, '0'));
    if (table_->columnWidth(SettingsTableModel::value_column) < value_width)
        table_->setColumnWidth(SettingsTableModel::value_column, value_width);
}

void AllSettingsPage::edit_row(const QModelIndex& shown, bool value_cell_opens_itself) {
    const int r = filter_->mapToSource(shown).row();
    if (r < 0) return;
    const SettingsRow& row = model_->row(r);
    if (!row.editable) {
        status_->setText(QString("Variable %1 cannot be changed at access level %2")
                             .arg(row.number)
                             .arg(s_.access.access_level));
        return;
    }
    if (row.kind == kind_text) {
        const int number = row.number;
        s_.adjust.infotext_change(number);
        model_->refresh_variable(number);
        return;
    }
    // The view opens the value cell's editor by itself on a double-click.
    if (shown.column() == SettingsTableModel::value_column && value_cell_opens_itself) return;
    const QModelIndex value = shown.siblingAtColumn(SettingsTableModel::value_column);
    table_->setCurrentIndex(value);
    table_->edit(value);
}

}  // namespace zarn
