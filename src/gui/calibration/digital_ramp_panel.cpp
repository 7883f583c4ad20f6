/*
 * Builds one seconds field per digital ramp from Ramps::kDigitalRamps, a label for the edited
 * field's pair, and OK, Calibrate, Reset and Close buttons. Opening reads the ramp values from the
 * controller and fills the fields, and a refresh of any variable 301 to 308 redraws them. A
 * finished edit goes to commit, which asks Ramps to set the time and always redraws, so a refused
 * time is replaced by the stored one. Focus events on the fields update the pair label for the
 * field being entered.
 */
#include "gui/calibration/digital_ramp_panel.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "gui/widgets/panel_widgets.h"

namespace zarn {

namespace {
// Wider than a pair takes: a time beyond it is refused with the pair's message.
constexpr double kFieldMax = 999.0;
// Inclusive range of variable numbers whose refresh redraws the fields.
constexpr int kFirstTime = 301, kLastTime = 308;

}  // namespace

DigitalRampPanel::DigitalRampPanel(const Services& services, QWidget* parent)
    : QDialog(parent), s_(services) {
    setObjectName("digrampPanel");
    setWindowTitle("Digital Ramp Settings");
    auto* form = new QFormLayout(this);
    // Indexed by the DigitalRamp value, so the enum's order must match these four names and the
    // four slots of fields_.
    static const char* const kNames[] = {"digramp_up", "digramp_dwell1", "digramp_down", "digramp_dwell2"};
    for (Ramps::DigitalRamp ramp : Ramps::kDigitalRamps) {
        auto* field = new QDoubleSpinBox(this);
        field->setObjectName(kNames[ramp]);
        field->setDecimals(3);
        field->setRange(0.0, kFieldMax);
        field->setSuffix(" s");
        field->setKeyboardTracking(false);
        // The dialog filters each field's events so eventFilter can update the pair label when the
        // field gains focus.
        field->installEventFilter(this);
        QObject::connect(field, &QDoubleSpinBox::editingFinished, this, [this, ramp] { commit(ramp); });
        fields_[ramp] = field;
        form->addRow(Ramps::digital_name(ramp), field);
    }
    pair_ = new QLabel(this);
    pair_->setObjectName("digramp_pair");
    form->addRow(pair_);
    auto* buttons = new QHBoxLayout;
    auto* ok = widgets::named_button("OK", "digramp_ok", this);
    ok->setToolTip("Close, calibrate the digital ramps (pin 10 low) and store the settings");
    auto* calibrate = widgets::named_button("Calibrate", "digramp_cal", this);
    calibrate->setToolTip("Calibrate the digital ramps without storing");
    auto* reset = widgets::named_button("Reset", "digramp_reset", this);
    reset->setToolTip("Every digital ramp time back to 10 s");
    auto* close = widgets::named_button("Close", "digramp_close", this);
    for (QPushButton* b : {ok, calibrate, reset, close}) buttons->addWidget(b);
    form->addRow(buttons);
    QObject::connect(ok, &QPushButton::clicked, this, [this] {
        // The panel is hidden before the calibration with store runs.
        hide();
        s_.ramps.calibrate_digital_ramps(true);
    });
    QObject::connect(calibrate, &QPushButton::clicked, this,
                     [this] { s_.ramps.calibrate_digital_ramps(false); });
    QObject::connect(reset, &QPushButton::clicked, this, [this] {
        // The reset reads the times back itself.
        if (s_.ramps.reset_digital_ramps() == 1) show_times();
    });
    QObject::connect(close, &QPushButton::clicked, this, [this] { hide(); });
    // The QPointer guard makes a refresh after the dialog is deleted do nothing.
    s_.display.variable_refreshed.subscribe([self = QPointer<DigitalRampPanel>(this)](int number) {
        if (self && number >= kFirstTime && number <= kLastTime) self->show_times();
    });
}

void DigitalRampPanel::open_panel() {
    s_.ramps.read_digital_ramp_values();
    show_times();
    show();
    raise();
}

void DigitalRampPanel::show_times() {
    showing_ = true;
    for (Ramps::DigitalRamp ramp : Ramps::kDigitalRamps)
        fields_[ramp]->setValue(s_.ramps.digital_seconds(ramp));
    showing_ = false;
}

void DigitalRampPanel::commit(Ramps::DigitalRamp ramp) {
    const double seconds = fields_[ramp]->value();
    if (showing_ || !isVisible() || seconds == s_.ramps.digital_seconds(ramp)) return;
    // The pair label changes only when the set succeeds, and then shows the pair worked out with
    // the new seconds.
    if (s_.ramps.set_digital_ramp(ramp, seconds))
        pair_->setText(QString::fromStdString(Ramps::digital_pair_text(ramp, seconds)));
    // Refused: the stored time comes back.
    show_times();
}

bool DigitalRampPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        for (Ramps::DigitalRamp ramp : Ramps::kDigitalRamps)
            if (watched == fields_[ramp])
                pair_->setText(
                    QString::fromStdString(Ramps::digital_pair_text(ramp, fields_[ramp]->value())));
    }
    // Focus events are only observed; passing on the base filter's result lets the field still
    // receive them.
    return QDialog::eventFilter(watched, event);
}

}  // namespace zarn
