/*
 * Builds the ratings widget: a bold unit caption, then a Pressure group and a Displacement group,
 * each a form of captioned rows. Every field comes from the BoundControls member, which can also
 * hand back a unit label through an out-pointer, and each field gets an object name. The three
 * fail-safe rows share one caption, and each is registered with the UI under its own spec control
 * so that the core can act on it as a whole. Entry access is set only after every field exists.
 */
#include "gui/production/ratings_fields.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "variables/variable_numbers.h"

namespace zarn {

namespace {

// A field, its unit and a note on what its values mean, in one row.
QWidget* row_of(QWidget* field, QLabel* unit, const QString& note, QWidget* parent) {
    // The row takes the given parent, so it is owned and deleted with that widget.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    // With zero margins the row's field lines up with the plain fields in the same form.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field);
    // The unit may be null, as for the rise rate, and an empty note adds no label, so a row can be
    // just the field.
    if (unit) layout->addWidget(unit);
    if (!note.isEmpty()) layout->addWidget(new QLabel(note, row));
    // The trailing stretch keeps the field at its own width and pushes the row's parts to the
    // left.
    layout->addStretch();
    return row;
}

// A row's caption, as wide in every group so that the fields of both groups line up.
QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Each caption is at least 180 pixels wide, so the field columns of the two groups line up as
    // long as no caption's text is wider than that.
    label->setMinimumWidth(180);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

// controls_ is built before the body runs, so it exists for every field made below.
RatingsFields::RatingsFields(const SettingServices& services, QtUserInterface& ui, QWidget* parent)
    : QWidget(parent), controls_(services, ui, specPanel, spec::kFirstBound) {
    setObjectName("pt_ratings");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* units_row = new QHBoxLayout;
    units_row->addWidget(new QLabel("Pressures in", this));
    auto* unit_text = new QLabel(this);
    unit_text->setObjectName("pt_unit_text");
    QFont bold = unit_text->font();
    bold.setBold(true);
    unit_text->setFont(bold);
    // The code here sets no text on this label; registering it under spec::unit_text is what lets
    // it be reached by that control reference.
    ui.controls().add(ctrl(specPanel, spec::unit_text), unit_text);
    units_row->addWidget(unit_text);
    units_row->addStretch();
    layout->addLayout(units_row);

    // Each call adds a new group box at the end of the vertical layout, so the groups appear in
    // call order: Pressure above Displacement. The pair goes back for structured binding.
    auto group = [&](const QString& title) {
        auto* box = new QGroupBox(title, this);
        auto* form = new QFormLayout(box);
        form->setLabelAlignment(Qt::AlignRight);
        layout->addWidget(box);
        return std::pair{box, form};
    };
    auto scaled_row = [&](QGroupBox* box, QFormLayout* form, const QString& label, int number,
                          const char* name) {
        // The unit starts as null and scaled() may fill it; row_of copes with either case.
        QLabel* unit = nullptr;
        QDoubleSpinBox* field = controls_.scaled(number, box, &unit);
        field->setObjectName(name);
        form->addRow(caption(label, box), row_of(field, unit, {}, box));
    };

    auto [pressure, pressure_form] = group("Pressure");
    scaled_row(pressure, pressure_form, "Maximum pressure", kMaxPressure, "pt_max_pressure");
    scaled_row(pressure, pressure_form, "Load sense margin pressure", kMarginPressure, "pt_margin_pressure");
    // The rise rate is an integer spin box from value(), which returns no unit label, so its unit
    // is the fixed "bar/s" note.
    QSpinBox* rise_rate = controls_.value(kPressureRiseRate, pressure);
    rise_rate->setObjectName("pt_rise_rate");
    pressure_form->addRow(caption("Pressure rise rate", pressure),
                          row_of(rise_rate, nullptr, "bar/s", pressure));

    auto [displacement, displacement_form] = group("Displacement");
    scaled_row(displacement, displacement_form, "Maximum displacement", kMaxDisplacement,
               "pt_max_displacement");

    // The fail-safe displacement, one form per pump type; the core shows the one of the pump.
    auto* failsafe = new QWidget(displacement);
    auto* failsafe_layout = new QVBoxLayout(failsafe);
    failsafe_layout->setContentsMargins(0, 0, 0, 0);
    // One fail-safe row: the spec control it is registered under, its object name, the note shown
    // beside it, and whether its field can be edited.
    struct FailSafeSet {
        int control;
        const char* name;
        const char* note;
        bool entry;
    };
    for (const FailSafeSet& set : {FailSafeSet{spec::failsafe_standard, "pt_failsafe_standard",
                                               "0 % minimum, 100 % maximum displacement", true},
                                   FailSafeSet{spec::failsafe_over_center, "pt_failsafe_over_center",
                                               "-100 % to 100 % about the center, 0 % no flow", true},
                                   FailSafeSet{spec::failsafe_valve_type_0, "pt_failsafe_valve_type_0",
                                               "fixed for a max valve (valve type 0)", false}}) {
        QLabel* unit = nullptr;
        // All three rows are bound to the same variable, kFailSafeDisplacement. Only the valve
        // type 0 row uses scaled_view; the other two use scaled().
        QDoubleSpinBox* field = set.entry ? controls_.scaled(kFailSafeDisplacement, failsafe, &unit)
                                          : controls_.scaled_view(kFailSafeDisplacement, failsafe, &unit);
        field->setObjectName(set.name);
        QWidget* row = row_of(field, unit, set.note, failsafe);
        // The row's name is the field's name plus "_set", for example "pt_failsafe_standard_set",
        // so the row and its field can be told apart.
        row->setObjectName(QString(set.name) + "_set");
        // The whole row is registered, not only the field, so whatever the core does to that
        // control acts on the field, unit and note together.
        ui.controls().add(ctrl(specPanel, set.control), row);
        failsafe_layout->addWidget(row);
    }
    // The three rows sit in one container under a single caption.
    displacement_form->addRow(caption("Fail-safe displacement", displacement), failsafe);
    layout->addStretch();
    // This call comes last, once every field has been made through controls_.
    controls_.set_entry_access();
}

}  // namespace zarn
