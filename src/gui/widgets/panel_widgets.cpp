/*
 * Builds the small widgets the panels share. Each function makes a new widget with one fixed look
 * and behaviour and hands it to the caller; only the named button and label are given a parent at
 * once. Entries commit on Enter or on leaving, displays and indicators show what the core sets,
 * and buttons never answer Enter in a field. HidingPanel is a window of its own that outlives its
 * close box.
 */
#include "gui/widgets/panel_widgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include "gui/widgets/decimal_spin_box.h"

namespace zarn::widgets {

QFont monospace() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

QSpinBox* number_entry(int min, int max, const QString& tip) {
    auto* entry = new QSpinBox;
    entry->setRange(min, max);
    entry->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Without keyboard tracking the value changes only on Enter or on leaving the field, not at
    // each keystroke, so a half-typed number is never taken.
    entry->setKeyboardTracking(false);
    entry->setAlignment(Qt::AlignRight);
    entry->setMinimumWidth(70);
    entry->setToolTip(tip);
    return entry;
}

QDoubleSpinBox* seconds_entry(double max, const QString& tip) {
    // The decimal box lets a comma stand for the point; three decimals with a step of 0.001 make
    // the smallest change one millisecond.
    auto* entry = new DecimalSpinBox;
    entry->setRange(0.0, max);
    entry->setDecimals(3);
    entry->setSingleStep(0.001);
    entry->setSuffix(" s");
    entry->setKeyboardTracking(false);
    entry->setAlignment(Qt::AlignRight);
    entry->setToolTip(tip);
    return entry;
}

QLineEdit* hex_entry(const QString& tip) {
    auto* entry = new QLineEdit;
    // The validator is parented to the entry, so it goes with it; the pattern allows an empty
    // text, which hex_value reads as -1.
    entry->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,4}"), entry));
    entry->setFont(monospace());
    entry->setAlignment(Qt::AlignRight);
    entry->setMaximumWidth(80);
    entry->setToolTip(tip);
    return entry;
}

int hex_value(const QLineEdit* entry) {
    bool ok = false;
    // Base 16: "1A" gives 26, and four digits give at most 65535; an empty text fails and gives
    // -1.
    const int value = entry->text().toInt(&ok, 16);
    return ok ? value : -1;
}

QLabel* display(const QString& tip, bool mono) {
    auto* label = new QLabel;
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(60);
    if (mono) label->setFont(monospace());
    label->setToolTip(tip);
    return label;
}

QPlainTextEdit* text_box(int lines, const QString& tip, bool mono) {
    auto* box = new QPlainTextEdit;
    box->setReadOnly(true);
    if (mono) box->setFont(monospace());
    const int line_height = box->fontMetrics().lineSpacing();
    // Room for the given lines plus both frame edges and 8 more pixels: 4 lines of 15 px with a 1
    // px frame need 70 px.
    box->setMinimumHeight(lines * line_height + 2 * box->frameWidth() + 8);
    box->setToolTip(tip);
    return box;
}

QCheckBox* indicator(const QString& text, const QString& tip) {
    auto* box = new QCheckBox(text);
    // Neither a click nor a key can toggle it, so only the code's setChecked changes what it
    // shows.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    box->setToolTip(tip);
    return box;
}

QCheckBox* switch_box(const QString& text, const QString& tip) {
    auto* box = new QCheckBox(text);
    box->setToolTip(tip);
    return box;
}

QPushButton* button(const QString& text, const QString& tip) {
    auto* b = new QPushButton(text);
    b->setAutoDefault(false);
    b->setToolTip(tip);
    return b;
}

QPushButton* named_button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLabel* named_label(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

}  // namespace zarn::widgets

namespace zarn {

HidingPanel::HidingPanel(QWidget* parent) : QWidget(parent, Qt::Window) {}

void HidingPanel::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the widget from being closed, and hiding it keeps its state for the
    // next show.
    event->ignore();
    hide();
}

}  // namespace zarn
