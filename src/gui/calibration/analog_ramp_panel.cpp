/*
 * Builds a dialog that edits the analog up and down ramp times and shows the coil current limits
 * bound to settings. open_panel refreshes the ramp variables, redraws through show_ramps and
 * enables the current box only when Ramps reports limits available. A finished edit reaches
 * commit, which sends the time through Ramps, shows the returned report and redraws. The showing_
 * flag keeps the panel's own redraws from being committed back.
 */
#include "gui/calibration/analog_ramp_panel.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zarn {

namespace {
constexpr double kMaxSeconds = 200.0;
constexpr int kCoilMaxCurrent = 87, kCoilMinCurrent = 88;

// True for the four variable numbers whose refresh redraws the ramp fields; 91 and 93, though
// refreshed on opening, pass no redraw through this filter.
bool analog_ramp_variable(int number) { return number == 92 || number == 94 || number == 95 || number == 96; }

QDoubleSpinBox* seconds_field(const char* name, QWidget* parent) {
    auto* field = new QDoubleSpinBox(parent);
    field->setObjectName(name);
    field->setRange(0.0, kMaxSeconds);
    field->setKeyboardTracking(false);
    field->setSuffix(" s");
    return field;
}
}  // namespace

AnalogRampPanel::AnalogRampPanel(const Services& services, QtUserInterface& ui, QWidget* parent)
    : QDialog(parent), s_(services) {
    setObjectName("arampPanel");
    setWindowTitle("Analog Ramp Settings");
    fields_ = std::make_unique<BoundControls>(s_.settings, ui, rampPanel, ramp::kFirstBound);
    auto* layout = new QVBoxLayout(this);
    auto* ramps = new QGroupBox("Analog ramps", this);
    auto* form = new QFormLayout(ramps);
    up_ = seconds_field("aramp_up", ramps);
    down_ = seconds_field("aramp_down", ramps);
    form->addRow("Up ramp", up_);
    form->addRow("Down ramp", down_);
    limit_ = new QLabel(ramps);
    limit_->setObjectName("aramp_limit");
    form->addRow(limit_);
    report_ = new QLabel(ramps);
    report_->setObjectName("aramp_report");
    form->addRow(report_);
    layout->addWidget(ramps);

    current_limits_ = new QGroupBox("Valve coil current", this);
    current_limits_->setObjectName("current_limits");
    auto* limits = new QFormLayout(current_limits_);
    limits->addRow("Maximum (mA)", fields_->value(kCoilMaxCurrent, current_limits_));
    limits->addRow("Minimum (mA)", fields_->value(kCoilMinCurrent, current_limits_));
    fields_->set_entry_access();
    layout->addWidget(current_limits_);

    auto* close = new QPushButton("Close", this);
    close->setObjectName("aramp_close");
    // Auto-default off keeps Enter in a seconds field from pressing Close, so Enter only finishes
    // the edit.
    close->setAutoDefault(false);
    layout->addWidget(close, 0, Qt::AlignRight);

    QObject::connect(up_, &QDoubleSpinBox::editingFinished, this, [this] { commit(Ramps::kAnalogUp, up_); });
    QObject::connect(down_, &QDoubleSpinBox::editingFinished, this,
                     [this] { commit(Ramps::kAnalogDown, down_); });
    QObject::connect(close, &QPushButton::clicked, this, [this] { hide(); });
    // The display holds this callback, so it checks through QPointer that the panel still exists
    // before redrawing.
    s_.settings.display.variable_refreshed.subscribe([self = QPointer<AnalogRampPanel>(this)](int number) {
        if (self && analog_ramp_variable(number)) self->show_ramps();
    });
}

AnalogRampPanel::~AnalogRampPanel() = default;

void AnalogRampPanel::open_panel() {
    for (int n = 91; n <= 96; ++n) s_.settings.display.update_variable_controls(n);
    show_ramps();
    // Without an answer to the current limit, the controller has none to set.
    current_limits_->setEnabled(s_.ramps.current_limits_available);
    show();
    raise();
}

// Precision and minimum are set before the values, so a fractional time is not clamped to a stale
// minimum of 1.0 or rounded to a stale decimal count; showing_ makes any commit reached meanwhile
// return unsent.
void AnalogRampPanel::show_ramps() {
    showing_ = true;
    for (QDoubleSpinBox* field : {up_, down_}) {
        field->setDecimals(s_.ramps.analog_precision());
        field->setMinimum(s_.ramps.use_ramp_fraction ? 0.1 : 1.0);
    }
    up_->setValue(s_.ramps.analog_seconds(Ramps::kAnalogUp));
    down_->setValue(s_.ramps.analog_seconds(Ramps::kAnalogDown));
    limit_->setText(QString::fromStdString(s_.ramps.analog_limit_text()));
    showing_ = false;
}

void AnalogRampPanel::commit(Ramps::AnalogRamp ramp, QDoubleSpinBox* field) {
    // Returns unsent while redrawing, while hidden, or when the field equals the stored time, e.g.
    // leaving up at 2.5 when Ramps already holds 2.5.
    if (showing_ || !isVisible() || field->value() == s_.ramps.analog_seconds(ramp)) return;
    report_->setText(QString::fromStdString(s_.ramps.set_analog_ramp(ramp, field->value())));
    // Entry access is narrowed after each send, and show_ramps then replaces the typed value with
    // what Ramps now holds.
    s_.settings.access.limit_access();
    show_ramps();
}

}  // namespace zarn
