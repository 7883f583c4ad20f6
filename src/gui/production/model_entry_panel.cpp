/*
 * A dialog that puts the model code fields and the controller buttons over DirectModelEntry.
 * Opening, SET, CANCEL and the close box each call DirectModelEntry, and the panel hides only when
 * that call returns true.
 */
#include "gui/production/model_entry_panel.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/production/model_code_fields.h"

namespace zarn {

ModelEntryPanel::ModelEntryPanel(Services s, QWidget* parent) : QDialog(parent), s_(s) {
    setObjectName("model_entry_panel");
    setWindowTitle("ENTER MODEL NUMBER");
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("ENTER MODEL NUMBER", this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    fields_ = new ModelCodeFields(this);
    layout->addWidget(fields_);
    layout->addWidget(new ModelModeButtons(s_.buttons, this));

    auto* row = new QHBoxLayout;
    row->addStretch();
    set_ = new QPushButton("SET", this);
    set_->setObjectName("pt_set");
    set_->setAutoDefault(false);
    auto* cancel = new QPushButton("CANCEL", this);
    cancel->setObjectName("pt_cancel");
    cancel->setAutoDefault(false);
    row->addWidget(set_);
    row->addWidget(cancel);
    layout->addLayout(row);
    // SET follows each check's result. That includes the check run by set_entry in open_panel, so
    // the button is right before the panel shows.
    fields_->on_checked = [this](bool valid) { set_->setEnabled(valid); };
    connect(set_, &QPushButton::clicked, this, [this] { set_pressed(); });
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (s_.entry.cancel()) hide();
    });
}

void ModelEntryPanel::open_panel() {
    if (!s_.entry.open()) return;
    fields_->set_entry(s_.entry.entry);
    show();
    raise();
}

void ModelEntryPanel::set_pressed() {
    // What was typed is copied into the entry before set(), so set() works on the fields and not
    // on the code loaded at opening.
    s_.entry.entry = fields_->entry();
    if (s_.entry.set()) hide();
}

void ModelEntryPanel::closeEvent(QCloseEvent* event) {
    event->ignore();
    // When entry is not open, closing just hides the panel; otherwise the panel hides only if
    // cancel() agrees.
    if (!s_.entry.is_open() || s_.entry.cancel()) hide();
}

}  // namespace zarn
