/*
 * A dialog showing read-only settings text with a search field. Enter in the field and the Find
 * next button both call find_next, which searches forward from the current cursor and wraps once
 * to the top.
 */
#include "gui/files/settings_text_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/widgets/panel_widgets.h"

namespace zarn {

SettingsTextView::SettingsTextView(const QString& text, QWidget* parent) : QDialog(parent) {
    setObjectName("settings_view");
    setWindowTitle("Viewing pump settings");
    resize(560, 640);
    auto* layout = new QVBoxLayout(this);
    auto* search_row = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setObjectName("search");
    search_->setPlaceholderText("Search: a number or a name");
    search_->setClearButtonEnabled(true);
    auto* next = widgets::button("Find next", "The next place holding the text searched for");
    next->setObjectName("find_button");
    found_ = new QLabel(this);
    found_->setObjectName("found");
    search_row->addWidget(new QLabel("Search", this));
    search_row->addWidget(search_, 1);
    search_row->addWidget(next);
    search_row->addWidget(found_);
    layout->addLayout(search_row);
    text_ = widgets::text_box(30, "The pump's settings: the number, then name=value", true);
    text_->setObjectName("settings_text");
    text_->setPlainText(text);
    layout->addWidget(text_, 1);
    auto* close = widgets::button("Close", "Close the view");
    close->setObjectName("close_button");
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    connect(search_, &QLineEdit::returnPressed, this, &SettingsTextView::find_next);
    connect(next, &QPushButton::clicked, this, &SettingsTextView::find_next);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    search_->setFocus();
}

bool SettingsTextView::find_next() {
    const QString wanted = search_->text();
    // An empty search text does nothing.
    if (wanted.isEmpty()) return false;
    // find searches forward from the cursor and selects the match, so repeated calls step through
    // the matches. With no flags given it ignores case.
    if (text_->find(wanted)) {
        found_->clear();
        return true;
    }
    // From the top again.
    QTextCursor top = text_->textCursor();
    top.movePosition(QTextCursor::Start);
    text_->setTextCursor(top);
    const bool found = text_->find(wanted);
    found_->setText(found ? QString() : QStringLiteral("Not found"));
    return found;
}

}  // namespace zarn
