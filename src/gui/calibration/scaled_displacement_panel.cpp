/*
 * Edits the displacement counts 53 and 54, the scaled minimum count and the scaled switch, all
 * through ScaledDisplacementView. Opening the panel remembers the live data definition that
 * ChannelTable has loaded and loads 601 in its place if it differs; a close that the view allows
 * loads the remembered one back. Each edit disables the whole dialog while the view writes, then
 * reloads the fields from the view, so the spin boxes end up showing the controller's values
 * whether the edit was taken or not. The showing_ flag keeps the panel's own setValue calls from
 * being handled as edits.
 */
#include "gui/calibration/scaled_displacement_panel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "gui/calibration/user_calibration.h"
#include "gui/widgets/panel_widgets.h"

namespace zarn {

namespace {
constexpr int kViewDefinition = 601;
// Wider than the counts taken: a count outside 0 to 4000 is refused with its message.
constexpr int kEntryLimit = 99999;

// With keyboard tracking off, the value changes only when an entry is committed, not on each typed
// digit.
QSpinBox* counts_field(const char* name, QWidget* parent) {
    auto* field = new QSpinBox(parent);
    field->setObjectName(name);
    field->setRange(-kEntryLimit, kEntryLimit);
    field->setKeyboardTracking(false);
    return field;
}
}  // namespace

ScaledDisplacementPanel::ScaledDisplacementPanel(const Services& services, QWidget* parent)
    : QDialog(parent), s_(services) {
    setObjectName("dcaladjPanel");
    setWindowTitle("Displacement Calibration");
    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(new QLabel("Cmd 53 - Pump Min FB counts", this), row, 0);
    min53_ = counts_field("scaled_min53", this);
    grid->addWidget(min53_, row++, 1);
    grid->addWidget(new QLabel("Cmd 54 - Pump Max FB counts", this), row, 0);
    max54_ = counts_field("scaled_max54", this);
    grid->addWidget(max54_, row++, 1);
    defaults_ = widgets::named_label("scaled_defaults", this);
    grid->addWidget(defaults_, row++, 0, 1, 2);
    entry_ = widgets::named_label("scaled_entry_text", this);
    grid->addWidget(entry_, row, 0);
    scaled_ = counts_field("scaled_count", this);
    grid->addWidget(scaled_, row++, 1);
    grid->addWidget(new QLabel("Displacement cut off (%)", this), row, 0);
    percent_ = widgets::named_label("scaled_percent", this);
    grid->addWidget(percent_, row++, 1);
    range_ = widgets::named_label("scaled_range", this);
    grid->addWidget(range_, row, 0);
    switch_ = new QCheckBox("Scaled displacement", this);
    switch_->setObjectName("scaled_switch");
    switch_->setToolTip("Spread the displacement command over the span above the scaled minimum count");
    grid->addWidget(switch_, row++, 1);
    user_cal_ = widgets::named_button("User calibration...", "scaled_user_cal", this);
    user_cal_->setToolTip("Calibrate from the voltage measured at pin 9 (ZARN controller)");
    close_ = widgets::named_button("Close", "scaled_close", this);
    grid->addWidget(user_cal_, row, 0);
    grid->addWidget(close_, row++, 1);

    // The flag says which field was edited; both counts are always passed to the view together.
    QObject::connect(min53_, &QSpinBox::editingFinished, this, [this] { edit_counts(true); });
    QObject::connect(max54_, &QSpinBox::editingFinished, this, [this] { edit_counts(false); });
    QObject::connect(scaled_, &QSpinBox::editingFinished, this, [this] { edit_scaled(); });
    QObject::connect(switch_, &QCheckBox::clicked, this, [this](bool on) { switch_scaled(on); });
    QObject::connect(user_cal_, &QPushButton::clicked, this, [this] { user_calibration(); });
    QObject::connect(close_, &QPushButton::clicked, this, [this] { close(); });
}

void ScaledDisplacementPanel::open_panel() {
    // A repeated open while visible returns here, so definition_before_ is never overwritten with
    // 601 itself.
    if (isVisible() || !s_.view.open()) return;
    definition_before_ = s_.channels.loaded_data_cmdval;
    // When 601 is already loaded, nothing is loaded now, and closeEvent has nothing to restore
    // either.
    if (definition_before_ != kViewDefinition) s_.channels.init_pump_data_load_file_cmdval(kViewDefinition);
    defaults_->setText(QString::fromStdString(defaults_message(s_.cam.configuration(), true)));
    show_fields();
    follow_switch();
    show();
    raise();
}

void ScaledDisplacementPanel::show_fields() {
    // The flag is raised only around the three setValue calls; any edit handler reached meanwhile
    // returns at once.
    showing_ = true;
    min53_->setValue(s_.view.field53());
    max54_->setValue(s_.view.field54());
    scaled_->setValue(s_.view.scaled53());
    showing_ = false;
    show_scale();
}

void ScaledDisplacementPanel::show_scale() {
    // The percentage, range text and entry label all come from scaled_display, using the scaled
    // count, the 53 count, the over-center setting and the first channel's eng_max.
    const ScaledDisplay d =
        scaled_display(s_.view.scaled53(), s_.view.field53(), s_.cam.configuration().over_center,
                       s_.channels.pump_data[0].eng_max);
    percent_->setText(QString::number(d.percent, 'f', 1));
    range_->setText(QString::fromStdString(d.range_text));
    entry_->setText(QString::fromStdString(d.entry_text));
}

void ScaledDisplacementPanel::edit_counts(bool edited_min) {
    // editingFinished also fires when a field loses focus, so an unchanged pair returns here
    // without a write.
    if (showing_ || !isVisible()) return;
    if (min53_->value() == s_.view.field53() && max54_->value() == s_.view.field54()) return;
    // The dialog is disabled so no further edit can start while the write is under way.
    setEnabled(false);
    s_.view.edit_counts(min53_->value(), max54_->value(), edited_min);
    setEnabled(true);
    // Refused: the controller's values come back.
    show_fields();
}

void ScaledDisplacementPanel::edit_scaled() {
    // The same guards apply to the scaled count: nothing is written unless the value differs from
    // the view's.
    if (showing_ || !isVisible() || scaled_->value() == s_.view.scaled53()) return;
    setEnabled(false);
    s_.view.edit_scaled(scaled_->value());
    setEnabled(true);
    // A scaled count that did not reach the controller leaves the scaled switch off.
    follow_switch();
    show_fields();
}

void ScaledDisplacementPanel::switch_scaled(bool on) {
    setEnabled(false);
    s_.view.switch_scaled(on, s_.channels.pump_data[0].eng_max);
    setEnabled(true);
    // The checkbox is set back from the view, so a switch that the view did not take returns to
    // its former state.
    follow_switch();
    show_scale();
}

void ScaledDisplacementPanel::follow_switch() {
    // Leaving the view, or calibrating it again, waits until the scaled calibration is off.
    switch_->setChecked(s_.view.scaled_on());
    // Close and user calibration are allowed under the same condition from the view.
    close_->setEnabled(s_.view.may_close());
    user_cal_->setEnabled(s_.view.may_close());
}

void ScaledDisplacementPanel::user_calibration() {
    run_user_calibration(s_.cam, this);
    // The counts as the controller has them now.
    s_.view.open();
    // This reloads all three fields and the scale text; the switch and the close button are not
    // re-read here.
    show_fields();
}

void ScaledDisplacementPanel::closeEvent(QCloseEvent* event) {
    // A hidden panel accepts the close without touching the view or the live data definition.
    if (!isVisible()) {
        event->accept();
        return;
    }
    // Ignoring the event keeps the dialog open for as long as the view forbids closing.
    if (!s_.view.may_close()) {
        event->ignore();
        return;
    }
    s_.view.close();
    // A definition is restored only when one was recorded (a positive value) and it differs from
    // 601; the initial 0 restores nothing.
    if (definition_before_ > 0 && definition_before_ != kViewDefinition)
        s_.channels.init_pump_data_load_file_cmdval(definition_before_);
    event->accept();
}

}  // namespace zarn
