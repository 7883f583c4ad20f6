/*
 * Creates Qt widgets tied to controller variables and records each tie. Each factory takes a fresh
 * ControlRef, registers the widget with the interface's control list, appends a ControlBinding to
 * the shared list and keeps the ref and number for tooltips. Editable widgets also join entries_
 * and send their edits to setting_adjustment. set_entry_access and set_tooltips then walk these
 * lists, so they cover only the widgets created before the call.
 */
#include "gui/bound_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "gui/decimal_spin_box.h"
#include "runtime/text_format.h"

namespace zarn {

// Refs are numbered in creation order within this panel; scaled takes a second ref for its unit
// label.
ControlRef BoundControls::take_ref() { return ControlRef{panel_, next_++}; }

// position and on_value are stored as passed; shown_ pairs the ref with its variable so
// set_tooltips can find both later.
void BoundControls::bind(int number, ControlBinding::Slot slot, ControlRef ref, int position, int on_value) {
    ControlBinding b;
    b.number = number;
    b.slot = slot;
    b.control = ref;
    b.ring_position = position;
    b.alt_on_value = on_value;
    s_.control_bindings.push_back(b);
    shown_.emplace_back(ref, number);
}

QDoubleSpinBox* BoundControls::scaled(int number, QWidget* parent, QLabel** unit) {
    const ControlRef ref = take_ref();
    auto* field = new DecimalSpinBox(parent);
    field->setObjectName(QStringLiteral("var%1").arg(number));
    // With keyboard tracking off, typing emits no intermediate values; the value changes when
    // editing ends.
    field->setKeyboardTracking(false);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setAlignment(Qt::AlignRight);
    field->setMinimumWidth(90);
    ui_.controls().add(ref, field);
    // The unit label below gets its own ref, bound to the same variable with the unit_label slot.
    bind(number, ControlBinding::scaled, ref);
    entries_.push_back(ref);
    // editingFinished also comes when the focus merely leaves; an unchanged
    // value writes nothing further down.
    QObject::connect(field, &QDoubleSpinBox::editingFinished, field,
                     [this, ref, field] { s_.adjust.setting_adjustment(ref, field->value()); });
    if (unit) {
        const ControlRef unit_ref = take_ref();
        *unit = new QLabel(parent);
        (*unit)->setMinimumWidth(40);
        ui_.controls().add(unit_ref, *unit);
        bind(number, ControlBinding::unit_label, unit_ref);
    }
    return field;
}

QSpinBox* BoundControls::value(int number, QWidget* parent) {
    const ControlRef ref = take_ref();
    auto* field = new QSpinBox(parent);
    field->setObjectName(QStringLiteral("var%1").arg(number));
    field->setKeyboardTracking(false);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setAlignment(Qt::AlignRight);
    // A wide default that set_tooltips narrows to the variable's own range when it applies one.
    field->setRange(0, 65535);
    field->setMinimumWidth(90);
    ui_.controls().add(ref, field);
    bind(number, ControlBinding::value, ref);
    entries_.push_back(ref);
    QObject::connect(field, &QSpinBox::editingFinished, field,
                     [this, ref, field] { s_.adjust.setting_adjustment(ref, field->value()); });
    return field;
}

QComboBox* BoundControls::ring(int number, int position, QWidget* parent) {
    const ControlRef ref = take_ref();
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("var%1").arg(number));
    ui_.controls().add(ref, combo);
    bind(number, ControlBinding::ring, ref, position);
    entries_.push_back(ref);
    QObject::connect(combo, &QComboBox::activated, combo, [this, ref, combo](int index) {
        // The item's data is written, not its row, so the list order need not follow the values;
        // activated comes only from the user.
        s_.adjust.setting_adjustment(ref, combo->itemData(index).toInt());
    });
    return combo;
}

QCheckBox* BoundControls::on_off(int number, int on_value, const QString& text, QWidget* parent) {
    const ControlRef ref = take_ref();
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QStringLiteral("var%1").arg(number));
    ui_.controls().add(ref, box);
    // on_value goes into the binding, while a click itself sends 1 or 0.
    bind(number, ControlBinding::alternative, ref, 0, on_value);
    entries_.push_back(ref);
    QObject::connect(box, &QCheckBox::clicked, box,
                     [this, ref](bool checked) { s_.adjust.setting_adjustment(ref, checked ? 1 : 0); });
    return box;
}

QLabel* BoundControls::display(int number, QWidget* parent) {
    const ControlRef ref = take_ref();
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("var%1").arg(number));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ui_.controls().add(ref, label);
    // Bound like a value field but kept out of entries_, so set_entry_access skips it and it never
    // writes.
    bind(number, ControlBinding::value, ref);
    return label;
}

void BoundControls::set_entry_access() const {
    // Every entry gets the same seven-part access list: indicator first and last, and operable in
    // the five between.
    for (ControlRef ref : entries_)
        s_.access.set_control_access(ref.panel, ref.control,
                                     {display_indicator, display_operable, display_operable, display_operable,
                                      display_operable, display_operable, display_indicator});
}

void BoundControls::set_tooltips() const {
    for (const auto& [ref, number] : shown_) {
        QWidget* widget = ui_.controls().find(ref);
        const Variable* v = s_.variables.find(number);
        // Skips a widget that is gone and a variable that is unknown or not defined.
        if (!widget || !v || !v->defined()) continue;
        std::string tip = strformat("Variable %d: %s", number, v->name.c_str());
        if (v->kind == kind_scaled && v->scale_type > 0) {
            // Only display_units 1 picks the second unit set; any other value uses the first.
            const int u = s_.variables.display_units == 1 ? 1 : 0;
            tip += strformat("\nRange %d to %d %s (counts %d to %d)", v->eng_min[u], v->eng_max[u],
                             v->unit_name[u].c_str(), v->min_value, v->max_value);
        } else if (v->kind != kind_text) {
            // Reached by any variable that is neither text nor scaled with a scale type above 0;
            // its range also narrows a plain QSpinBox.
            tip += strformat("\nRange %d to %d", v->min_value, v->max_value);
            if (auto* spin = qobject_cast<QSpinBox*>(widget)) spin->setRange(v->min_value, v->max_value);
        }
        widget->setToolTip(to_qstring(tip));
    }
}

}  // namespace zarn
