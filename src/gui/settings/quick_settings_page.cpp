/*
 * Lays out the pump settings page as a three-by-three grid of group boxes. Each box is a form of
 * controls built by the page's BoundControls from variable numbers. Groups given a control id are
 * also registered with the control registry, and scaled entries share a row with their unit label.
 * The pump speed field is not bound to a variable: it writes straight into the live data. Entry
 * access is set once, after all the bound controls exist.
 */
#include "gui/settings/quick_settings_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace zarn {

namespace {

// A row of an engineering entry with its unit behind it.
QWidget* with_unit(QWidget* field, QLabel* unit, QWidget* parent) {
    // Zero margins keep the wrapped field aligned with the form's unwrapped fields; the stretch
    // keeps the field and its unit together at the left.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field);
    layout->addWidget(unit);
    layout->addStretch();
    return row;
}

// A ZARN controller sits away from the pump and cannot measure its speed: the speed typed here
// stands in for it in the live data, and so in the power.
QSpinBox* zarn_speed_field(LiveData& live, QWidget* parent) {
    auto* field = new QSpinBox(parent);
    field->setObjectName("zarn_speed_field");
    // Accepts 0 to 3500 rpm and opens showing the override already held in the live data.
    field->setRange(0, 3500);
    field->setValue(live.zarn_position7_override);
    // With keyboard tracking off, valueChanged fires once the typing is finished rather than on
    // each digit, so a half-typed speed never reaches the live data.
    field->setKeyboardTracking(false);
    field->setToolTip("The pump's speed on a ZARN controller, which does not measure it");
    // Each committed value is stored in the live data at once; nothing is written to the
    // controller here.
    QObject::connect(field, &QSpinBox::valueChanged, field,
                     [&live](int rpm) { live.zarn_position7_override = rpm; });
    return field;
}

}  // namespace

QuickSettingsPage::QuickSettingsPage(const SettingServices& services, LiveData& live, QtUserInterface& ui,
                                     QWidget* parent)
    : QWidget(parent), controls_(services, ui, quickPanel, quick::kFirstBound) {
    setObjectName("quick_settings_page");
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);

    // Makes a group box named after its title, with right-aligned labels, in the given grid cell;
    // a control_id of 0 leaves the box out of the registry.
    auto group = [&](const QString& title, int row, int column, int control_id = 0) {
        auto* box = new QGroupBox(title, this);
        box->setObjectName(title);
        auto* form = new QFormLayout(box);
        form->setLabelAlignment(Qt::AlignRight);
        grid->addWidget(box, row, column);
        if (control_id) ui.controls().add(ctrl(quickPanel, control_id), box);
        return std::pair{box, form};
    };
    // controls_.scaled returns the field and hands back its unit label through the out pointer,
    // and both go into one form row.
    auto scaled_row = [&](QGroupBox* box, QFormLayout* form, const QString& label, int number) {
        QLabel* unit = nullptr;
        QDoubleSpinBox* field = controls_.scaled(number, box, &unit);
        form->addRow(label, with_unit(field, unit, box));
    };

    auto [control, control_form] = group("Control", 0, 0);
    control_form->addRow("Control mode", controls_.ring(20, 6, control));
    control_form->addRow("Command source", controls_.ring(40, 2, control));
    auto* digital_ramp = new QCheckBox("Digital ramp", control);
    digital_ramp->setObjectName("digital_ramp_switch");
    // This one checkbox is registered under both the switch control and the lamp control.
    ui.controls().add(ctrl(quickPanel, quick::digital_ramp_switch), digital_ramp);
    ui.controls().add(ctrl(quickPanel, quick::digital_ramp_lamp), digital_ramp);
    // clicked fires only on the person's click, not on a programmatic setChecked, so a refresh
    // that updates the box writes nothing back; the adjustment receives 1 for ticked and 0 for
    // clear.
    QObject::connect(digital_ramp, &QCheckBox::clicked, digital_ramp, [&adjust = services.adjust](bool on) {
        adjust.setting_adjustment(ctrl(quickPanel, quick::digital_ramp_switch), on ? 1 : 0);
    });
    control_form->addRow("", digital_ramp);

    auto [displacement, displacement_form] = group("Displacement", 0, 1, quick::displacement_group);
    scaled_row(displacement, displacement_form, "Command", 41);
    scaled_row(displacement, displacement_form, "Maximum", 63);

    auto [pressure, pressure_form] = group("Pressure", 0, 2, quick::pressure_group);
    scaled_row(pressure, pressure_form, "Command", 141);
    scaled_row(pressure, pressure_form, "Maximum", 159);

    auto [load_sense, load_sense_form] = group("Load sense", 1, 1, quick::load_sense_group);
    scaled_row(load_sense, load_sense_form, "Margin command", 181);

    auto [torque, torque_form] = group("Torque", 1, 2, quick::torque_group);
    scaled_row(torque, torque_form, "Command", 231);

    auto [ramps, ramps_form] = group("Ramps", 1, 0);
    ramps_form->addRow("", controls_.on_off(90, 1, "Analog ramp", ramps));
    ramps_form->addRow("Analog up time (s)", controls_.value(92, ramps));
    ramps_form->addRow("Analog down time (s)", controls_.value(94, ramps));
    ramps_form->addRow("Digital up time (s)", controls_.value(301, ramps));

    auto [input, input_form] = group("Analog command input", 2, 0);
    input_form->addRow("Maximum counts", controls_.value(81, input));
    input_form->addRow("Minimum counts", controls_.value(82, input));

    auto [pump, pump_form] = group("Pump configuration", 2, 1);
    pump_form->addRow("Pump size (cc)", controls_.value(21, pump));
    pump_form->addRow("Pump type", controls_.ring(27, 2, pump));
    pump_form->addRow("Valve", controls_.ring(28, 2, pump));
    pump_form->addRow("Rotation", controls_.ring(29, 2, pump));
    // The only field in the grid that controls_ does not build.
    pump_form->addRow("Pump speed (rpm)", zarn_speed_field(live, pump));

    auto [range, range_form] = group("Pressure range", 2, 2);
    scaled_row(range, range_form, "Range", 34);
    range_form->addRow("Controller model", controls_.display(33, range));

    // Row 3 holds nothing and takes the spare height, which keeps the groups at the top; the three
    // columns share the width equally.
    grid->setRowStretch(3, 1);
    for (int column = 0; column < 3; ++column) grid->setColumnStretch(column, 1);
    // Called last, once every bound control on the page has been made through controls_.
    controls_.set_entry_access();
}

}  // namespace zarn
