#include "gui/calibration/user_calibration.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace zarn {

namespace {
// Wider than the voltages taken: a value outside them is refused with its reason, not clipped.
constexpr double kEntryLimit = 99.0;

QDoubleSpinBox* volts_field(const char* name, double initial, QWidget* parent) {
    auto* field = new QDoubleSpinBox(parent);
    field->setObjectName(name);
    field->setDecimals(3);
    field->setRange(-kEntryLimit, kEntryLimit);
    field->setSingleStep(0.01);
    field->setSuffix(" V");
    field->setValue(initial);
    return field;
}
}  // namespace

VoltageEntryDialog::VoltageEntryDialog(CamPosition& cam, QWidget* parent) : QDialog(parent), cam_(cam) {
    setObjectName("voltage_entry");
    setWindowTitle("USER DISPLACEMENT CALIBRATION");
    auto* form = new QFormLayout(this);
    pin9_ = volts_field("pin9_voltage", 2.5, this);
    pin9_->setToolTip("Voltage measured at pin 9 of the 12 pin connector: 0.5 to 5.0 V");
    offset_ = volts_field("offset_voltage", 0.0, this);
    offset_->setToolTip("Offset voltage of the meter: at most 2.5 V and not above the pin 9 voltage");
    form->addRow("Pin 9 voltage", pin9_);
    form->addRow("Offset voltage", offset_);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("voltage_ok");
    auto* cancel = new QPushButton("CANCEL", this);
    cancel->setObjectName("voltage_cancel");
    // Enter commits a field; it presses no button. OK after the pin 9 voltage alone would
    // calibrate with an offset the person has not entered yet.
    for (QPushButton* b : {ok, cancel}) b->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    QObject::connect(ok, &QPushButton::clicked, this, [this] { try_accept(); });
    QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

double VoltageEntryDialog::pin9() const { return pin9_->value(); }
double VoltageEntryDialog::offset() const { return offset_->value(); }

void VoltageEntryDialog::try_accept() {
    // A value typed and not yet committed counts too.
    pin9_->interpretText();
    offset_->interpretText();
    if (cam_.voltages_accepted(pin9(), offset())) accept();
}

bool run_user_calibration(CamPosition& cam, QWidget* parent) {
    if (!cam.begin_user_calibration()) return false;
    VoltageEntryDialog entry(cam, parent);
    if (entry.exec() != QDialog::Accepted) return false;
    return cam.apply_user_calibration(entry.pin9(), entry.offset());
}

}  // namespace zarn
