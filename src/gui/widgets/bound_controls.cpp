#include "gui/widgets/bound_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "gui/widgets/changed_entry.h"
#include "gui/widgets/control_registry.h"
#include "gui/widgets/decimal_spin_box.h"
#include "gui/widgets/setting_entry.h"
#include "variables/engineering_text.h"

namespace zarn {

namespace {

// Wider than any number a field is asked to show or take: an entry is judged against its
// variable's own range by the write path (see ControlRegistry::Kind::checked_entry).
constexpr int kOpenRange = 999999;
constexpr int kRefusalSeconds = 2;

// A tooltip written when the person points at the control, so that the range it gives is the one
// in force then (units, and the scale the controller kind chooses).
class RangeTooltip : public QObject {
public:
    RangeTooltip(QWidget* widget, std::function<QString()> text) : QObject(widget), text_(std::move(text)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip) static_cast<QWidget*>(watched)->setToolTip(text_());
        return false;
    }

private:
    std::function<QString()> text_;
};

// The engineer's view of a bound control: when the control gets the focus its variable
// is shown on the engineer panels, and at access level 5 a right click reads the variable from the
// controller into them instead of opening the control's own menu. Watches the control and the
// field inside it, which takes the focus and the clicks of a number entry.
class EngineerView : public QObject {
public:
    EngineerView(QWidget* widget, SettingAdjustment& adjust, const Access& access, ControlRef ref)
        : QObject(widget), adjust_(adjust), access_(access), ref_(ref) {
        widget->installEventFilter(this);
        for (QLineEdit* inner : widget->findChildren<QLineEdit*>()) inner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            adjust_.show_control_variable(ref_);
        } else if (event->type() == QEvent::ContextMenu && access_.access_level == 5) {
            adjust_.setting_adjustment_right_click(ref_);
            return true;
        }
        return false;
    }

private:
    SettingAdjustment& adjust_;
    const Access& access_;
    ControlRef ref_;
};

}  // namespace

ControlRef BoundControls::take_ref() { return ControlRef{panel_, next_++}; }

void BoundControls::bind(int number, ControlBinding::Slot slot, ControlRef ref, int position, int on_value) {
    ControlBinding b;
    b.number = number;
    b.slot = slot;
    b.control = ref;
    b.ring_position = position;
    b.alt_on_value = on_value;
    s_.bindings.push_back(b);
    if (QWidget* widget = ui_.controls().find(ref)) {
        new RangeTooltip(widget, [this, number] { return tooltip(number); });
        new EngineerView(widget, s_.adjust, s_.access, ref);
    }
}

QString BoundControls::tooltip(int number) const {
    const Variable* v = s_.variables.find(number);
    if (!v || !v->defined()) return {};
    QString tip = QString("Variable %1: %2").arg(number).arg(to_qstring(v->name));
    if (v->kind != kind_text) tip += "\nRange " + to_qstring(range_text(s_.variables, *v));
    return tip;
}

void BoundControls::commit_entry(int number, const QString& typed) {
    const SettingEntryResult result = commit_setting_entry(s_, number, typed);
    if (result.outcome == SettingEntryResult::written) return;
    // The field shows the stored value again, then the person learns why.
    s_.display.update_variable_controls(number);
    if (!result.why.isEmpty()) s_.messages.show_timed_message(from_qstring(result.why), kRefusalSeconds);
}

namespace {

// A number field of a variable, as every page shows one: right-aligned, without arrows, and open
// to any value until the variable's range is put on it.
template <class Field>
Field* number_field(int number, QWidget* parent) {
    auto* field = new Field(parent);
    field->setObjectName(QStringLiteral("var%1").arg(number));
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setAlignment(Qt::AlignRight);
    field->setRange(-kOpenRange, kOpenRange);
    field->setMinimumWidth(90);
    return field;
}

}  // namespace

template <class Field>
Field* BoundControls::number_entry(int number, ControlBinding::Slot slot, QWidget* parent) {
    const ControlRef ref = take_ref();
    auto* field = number_field<Field>(number, parent);
    field->setKeyboardTracking(false);
    ui_.controls().add(ref, field, ControlRegistry::Kind::checked_entry);
    bind(number, slot, ref);
    entries_.push_back(ref);
    commit_when_changed(field, [this, number, field] { commit_entry(number, field->cleanText()); });
    return field;
}

QDoubleSpinBox* BoundControls::scaled(int number, QWidget* parent, QLabel** unit) {
    QDoubleSpinBox* field = number_entry<DecimalSpinBox>(number, ControlBinding::scaled, parent);
    if (unit) *unit = unit_label(number, parent);
    return field;
}

QDoubleSpinBox* BoundControls::scaled_view(int number, QWidget* parent, QLabel** unit) {
    const ControlRef ref = take_ref();
    auto* field = number_field<DecimalSpinBox>(number, parent);
    field->setReadOnly(true);
    ui_.controls().add(ref, field);
    bind(number, ControlBinding::scaled, ref);
    if (unit) *unit = unit_label(number, parent);
    return field;
}

QLabel* BoundControls::unit_label(int number, QWidget* parent) {
    const ControlRef ref = take_ref();
    auto* label = new QLabel(parent);
    label->setMinimumWidth(40);
    ui_.controls().add(ref, label);
    bind(number, ControlBinding::unit_label, ref);
    return label;
}

QSpinBox* BoundControls::value(int number, QWidget* parent) {
    return number_entry<QSpinBox>(number, ControlBinding::value, parent);
}

QComboBox* BoundControls::ring(int number, int position, QWidget* parent) {
    const ControlRef ref = take_ref();
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("var%1").arg(number));
    ui_.controls().add(ref, combo);
    bind(number, ControlBinding::ring, ref, position);
    entries_.push_back(ref);
    QObject::connect(combo, &QComboBox::activated, combo, [this, ref, combo](int index) {
        s_.adjust.setting_adjustment(ref, combo->itemData(index).toInt());
    });
    return combo;
}

QCheckBox* BoundControls::on_off(int number, int on_value, const QString& text, QWidget* parent) {
    const ControlRef ref = take_ref();
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QStringLiteral("var%1").arg(number));
    ui_.controls().add(ref, box);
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
    bind(number, ControlBinding::value, ref);
    return label;
}

void BoundControls::set_entry_access() const {
    for (ControlRef ref : entries_)
        s_.access.set_control_access(ref.panel, ref.control,
                                     {display_indicator, display_operable, display_operable, display_operable,
                                      display_operable, display_operable, display_indicator});
}

}  // namespace zarn
