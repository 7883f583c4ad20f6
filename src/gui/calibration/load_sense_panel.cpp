/*
 * Builds a dialog with two fields for the load sense command's minimum and maximum. open_panel
 * shows nothing when read_load_sense fails; otherwise it fills both fields from the variable
 * table. Finishing either field commits both together through set_load_sense, unless both already
 * match the table, and showing_ keeps the opening fill from being committed.
 */
#include "gui/calibration/load_sense_panel.h"

#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

namespace zarn {

namespace {
constexpr int kFieldMax = 65535;

QSpinBox* command_field(const char* name, QWidget* parent) {
    auto* field = new QSpinBox(parent);
    field->setObjectName(name);
    field->setRange(0, kFieldMax);
    field->setKeyboardTracking(false);
    return field;
}
}  // namespace

LoadSensePanel::LoadSensePanel(const Services& services, QWidget* parent) : QDialog(parent), s_(services) {
    setObjectName("lsdigcalPanel");
    setWindowTitle("Load Sense Digital Command Calibration");
    auto* form = new QFormLayout(this);
    minimum_ = command_field("ls_min194", this);
    maximum_ = command_field("ls_max195", this);
    form->addRow("Cmd 194 - ls digital cmd min", minimum_);
    form->addRow("Cmd 195 - ls digital cmd max", maximum_);
    auto* close = new QPushButton("Close", this);
    close->setObjectName("ls_close");
    close->setAutoDefault(false);
    form->addRow(close);
    QObject::connect(minimum_, &QSpinBox::editingFinished, this, [this] { commit(); });
    QObject::connect(maximum_, &QSpinBox::editingFinished, this, [this] { commit(); });
    QObject::connect(close, &QPushButton::clicked, this, [this] { hide(); });
}

void LoadSensePanel::open_panel() {
    // A failed read returns before any field changes or the panel appears.
    if (!s_.board.read_load_sense()) return;
    showing_ = true;
    minimum_->setValue(s_.variables.find(BoardCalibration::kLoadSenseMin)->value);
    maximum_->setValue(s_.variables.find(BoardCalibration::kLoadSenseMax)->value);
    showing_ = false;
    show();
    raise();
}

void LoadSensePanel::commit() {
    if (showing_ || !isVisible()) return;
    // Changing only the minimum from 100 to 120 still passes the current maximum, so
    // set_load_sense always receives the pair.
    if (minimum_->value() == s_.variables.find(BoardCalibration::kLoadSenseMin)->value &&
        maximum_->value() == s_.variables.find(BoardCalibration::kLoadSenseMax)->value)
        return;
    s_.board.set_load_sense(minimum_->value(), maximum_->value());
}

}  // namespace zarn
