/*
 * Builds a dialog over CamPosition for editing the 53 and 54 feedback counts and stepping 53.
 * open_panel first asks CamPosition to open the digital calibration and does nothing if that
 * fails; closeEvent ends it again, so the two calls pair up. Edits go through commit, which writes
 * both counts only when either differs from CamPosition's current values, and steps go through
 * tweak and then a redraw. Every controller call is bracketed by set_busy so no control can be
 * used while it runs.
 */
#include "gui/calibration/digital_calibration_panel.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace zarn {

namespace {
// Largest count either feedback field accepts, so 53 and 54 each range over 0 to 4095.
constexpr int kMaxCounts = 4095;

QSpinBox* counts_field(const char* name, int max, QWidget* parent) {
    auto* field = new QSpinBox(parent);
    field->setObjectName(name);
    field->setRange(0, max);
    field->setKeyboardTracking(false);
    return field;
}
}  // namespace

DigitalCalibrationPanel::DigitalCalibrationPanel(CamPosition& cam, QWidget* parent)
    : QDialog(parent), cam_(cam) {
    setObjectName("digcalPanel");
    setWindowTitle("Cam Postion Digital Calibration");
    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(new QLabel("Cmd 53 Pump Min FB counts", this), row, 0);
    min53_ = counts_field("cal_min53", kMaxCounts, this);
    grid->addWidget(min53_, row++, 1);
    grid->addWidget(new QLabel("Cmd 54 Pump Max FB counts", this), row, 0);
    max54_ = counts_field("cal_max54", kMaxCounts, this);
    grid->addWidget(max54_, row++, 1);
    grid->addWidget(new QLabel("Step (1 to 100 counts)", this), row, 0);
    // Wider than the steps taken: a step outside 1 to 100 is refused by doing nothing.
    step_ = counts_field("cal_step", 1000, this);
    step_->setValue(10);
    grid->addWidget(step_, row++, 1);
    down_ = new QPushButton("Cmd 53 - step", this);
    down_->setObjectName("cal_step_down");
    up_ = new QPushButton("Cmd 53 + step", this);
    up_->setObjectName("cal_step_up");
    grid->addWidget(down_, row, 0);
    grid->addWidget(up_, row++, 1);
    defaults_ = new QLabel(this);
    defaults_->setObjectName("cal_defaults");
    grid->addWidget(defaults_, row++, 0, 1, 2);
    close_ = new QPushButton("Close", this);
    close_->setObjectName("cal_close");
    grid->addWidget(close_, row++, 1);

    // Enter commits a field; it presses no button.
    for (QPushButton* b : {down_, up_, close_}) b->setAutoDefault(false);
    QObject::connect(min53_, &QSpinBox::editingFinished, this, [this] { commit(); });
    QObject::connect(max54_, &QSpinBox::editingFinished, this, [this] { commit(); });
    QObject::connect(down_, &QPushButton::clicked, this, [this] { step(CamPosition::kStepDown); });
    QObject::connect(up_, &QPushButton::clicked, this, [this] { step(CamPosition::kStepUp); });
    QObject::connect(close_, &QPushButton::clicked, this, [this] { close(); });
}

void DigitalCalibrationPanel::open_panel() {
    if (!cam_.open_digital_calibration()) return;
    // Counts are filled before show, so the panel never appears with values from an earlier
    // opening.
    show_counts();
    defaults_->setText(QString::fromStdString(defaults_message(cam_.configuration())));
    show();
    raise();
}

void DigitalCalibrationPanel::show_counts() {
    showing_ = true;
    const CamCounts now = cam_.current();
    min53_->setValue(now.min53);
    max54_->setValue(now.max54);
    showing_ = false;
}

void DigitalCalibrationPanel::set_busy(bool busy) {
    for (QWidget* w : std::initializer_list<QWidget*>{min53_, max54_, step_, down_, up_, close_})
        w->setEnabled(!busy);
}

void DigitalCalibrationPanel::commit() {
    if (showing_ || !isVisible()) return;
    const CamCounts now = cam_.current();
    // Both fields are compared and both passed on, so changing only 54 from 3000 to 3100 still
    // hands the unchanged 53 to commit_fields.
    if (min53_->value() == now.min53 && max54_->value() == now.max54) return;
    set_busy(true);
    cam_.commit_fields(min53_->value(), max54_->value());
    set_busy(false);
}

void DigitalCalibrationPanel::step(CamPosition::StepButton button) {
    set_busy(true);
    cam_.tweak(button, step_->value());
    set_busy(false);
    // The redraw reads back what CamPosition holds, since the step may have changed 53 or left it
    // alone.
    show_counts();
}

void DigitalCalibrationPanel::closeEvent(QCloseEvent* event) {
    // Only a visible panel ends the calibration, so closing one already hidden does not call
    // close_digital_calibration a second time.
    if (isVisible()) cam_.close_digital_calibration();
    event->accept();
}

}  // namespace zarn
