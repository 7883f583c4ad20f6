#pragma once

#include <QString>

#include "gui/program/qt_user_interface.h"
#include "gui/widgets/setting_services.h"
#include "ui/panels.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class QWidget;

namespace zarn {

// Builds the controls of a page that show controller variables: each is
// registered under its own ControlRef, declared in the binding
// table, and its commits go down the setting-adjustment path. A number field
// commits only what the person changed, through the path of the "All
// settings" table (commit_setting_entry), range check and all. Every control
// has a tooltip with its variable's number, name and range. A control that gets
// the focus shows its variable on the engineer panels; at access level 5 a right
// click on it reads the variable from the controller into them.
class BoundControls {
public:
    BoundControls(const SettingServices& services, QtUserInterface& ui, Panel panel, int first_control)
        : s_(services), ui_(ui), panel_(panel), next_(first_control) {}

    // An engineering-unit entry of a scaled variable; its unit label comes with it.
    QDoubleSpinBox* scaled(int number, QWidget* parent, QLabel** unit = nullptr);
    // A read-only view of a scaled variable in the units in force, and its unit label.
    QDoubleSpinBox* scaled_view(int number, QWidget* parent, QLabel** unit = nullptr);
    // A raw-value entry of an integer variable.
    QSpinBox* value(int number, QWidget* parent);
    // A drop-down of an enumerated variable; `position` picks its item texts.
    QComboBox* ring(int number, int position, QWidget* parent);
    // A switch that writes `on_value` when switched on and 0 when off.
    QCheckBox* on_off(int number, int on_value, const QString& text, QWidget* parent);
    // A read-only view of a text or plain variable.
    QLabel* display(int number, QWidget* parent);

    // Access rule of every entry built here: display-only at level 0 and
    // offline, operable at levels 1 to 5.
    void set_entry_access() const;
    const std::vector<ControlRef>& entries() const { return entries_; }

private:
    ControlRef take_ref();
    void bind(int number, ControlBinding::Slot slot, ControlRef ref, int position = 0, int on_value = 0);
    QString tooltip(int number) const;
    // The label that shows the unit of a scaled variable's field.
    QLabel* unit_label(int number, QWidget* parent);
    // A typed number: written, or refused with its reason and the stored value shown again.
    void commit_entry(int number, const QString& typed);
    // A number entry of the variable, bound to `slot` and committed when its text is changed.
    template <class Field>
    Field* number_entry(int number, ControlBinding::Slot slot, QWidget* parent);

    SettingServices s_;
    QtUserInterface& ui_;
    Panel panel_;
    int next_;
    std::vector<ControlRef> entries_;
};

}  // namespace zarn
