/*
 * Shows up to four bar gauges, displacement, pressure, load sense and torque, picked by the
 * control mode, plus an entry box for the displacement command. arrange picks the gauges, finds
 * each one's feedback and command channel by exact name, and takes the feedback channel's range,
 * unit, precision and colour; refresh then writes the latest values into the shown gauges.
 * feedback_ and command_ hold the channel indices arrange found, -1 when none, so arrange must run
 * again after the mode or definition changes. The command box sends its value through the setting
 * adjustment.
 */
#include "gui/monitoring/quick_view_page.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "gui/widgets/bar_gauge.h"
#include "gui/widgets/changed_entry.h"
#include "gui/widgets/decimal_spin_box.h"
#include "ui/panels.h"
#include "variables/control_binding.h"

namespace zarn {

namespace {

// These three name tables follow the order of the Gauge enum, one entry per gauge.
constexpr const char* kFeedbackNames[] = {"Displacement Feedback", "Pressure Feedback", "Load Sense Pressure",
                                          "Torque Actual"};
constexpr const char* kCommandNames[] = {"Displacement Command", "Pressure Command",
                                         "Load Sense Margin Command", "Torque Command"};
constexpr const char* kTitles[] = {"Displacement", "Pressure", "Load sense", "Torque"};

}  // namespace

// Modes not listed get no gauges at all; e.g. mode 4 gives displacement, pressure and torque.
std::array<bool, QuickViewPage::kGauges> QuickViewPage::gauges_for_mode(int mode) {
    switch (mode) {
        case 1:
        case 48:
            return {true, false, false, false};
        case 2:
            return {false, true, false, false};
        case 3:
        case 31:
            return {true, true, false, false};
        case 4:
        case 5:
            return {true, true, false, true};
        case 8:
            return {false, false, true, false};
        case 9:
            return {false, true, true, false};
        case 10:
            return {false, true, true, true};
        case 32:
            return {true, true, true, false};
        default:
            return {false, false, false, false};
    }
}

QuickViewPage::QuickViewPage(const Services& services, QtUserInterface& ui, QWidget* parent)
    : QWidget(parent), s_(services) {
    setObjectName("quick_view_page");
    auto* layout = new QVBoxLayout(this);
    auto* top_row = new QHBoxLayout;
    auto* top = new QFormLayout;
    top_row->addLayout(top);
    top_row->addStretch();
    mode_ = new QLabel(this);
    mode_->setObjectName("qview_mode");
    top->addRow("Control mode", mode_);
    displacement_command_ = new DecimalSpinBox(this);
    displacement_command_->setObjectName("qview_displacement_command");
    displacement_command_->setRange(0, 100);
    displacement_command_->setDecimals(1);
    displacement_command_->setSuffix(" %");
    // With keyboard tracking off the value changes on Enter or on leaving the box, not on every
    // keystroke.
    displacement_command_->setKeyboardTracking(false);
    displacement_command_->setToolTip("Displacement command in percent; Enter sends it");
    ui.controls().add(ctrl(qviewPanel, qview::displacement_command), displacement_command_);
    commit_when_changed(displacement_command_,
                        [this] { s_.adjust.qcmd_change(displacement_command_->value()); });
    displacement_command_->setMaximumWidth(120);
    top->addRow("Displacement command", displacement_command_);
    layout->addLayout(top_row);

    auto* row = new QHBoxLayout;
    row->addStretch();
    for (int g = 0; g < kGauges; ++g) {
        gauges_[g] = new BarGauge(this);
        gauges_[g]->setObjectName(QStringLiteral("gauge_%1").arg(g));
        gauges_[g]->set_title(kTitles[g]);
        gauges_[g]->setMinimumWidth(200);
        row->addWidget(gauges_[g]);
    }
    row->addStretch();
    layout->addLayout(row, 1);
    // Until arrange runs no channel is known, so refresh skips every gauge.
    feedback_.fill(-1);
    command_.fill(-1);
}

int QuickViewPage::channel_named(const char* name) const {
    // The first enabled channel with exactly this name wins; disabled ones and those at or past
    // atod_data_points are passed over.
    for (int i = 0; i < s_.channels.atod_data_points && i < kChannelCount; ++i)
        if (s_.channels.pump_data[i].enabled && s_.channels.pump_data[i].name == name) return i;
    return -1;
}

void QuickViewPage::arrange() {
    const int mode = s_.variables.pump_control_mode();
    const auto used = gauges_for_mode(mode);
    QString mode_name = QString::number(mode);
    // The mode name is looked up by its value; with no match the label shows the bare number.
    for (const auto& [value, text] : ring_items(20, 6))
        if (value == mode) mode_name = QStringLiteral("%1 - %2").arg(mode).arg(to_qstring(text));
    mode_->setText(mode_name);
    const int u = s_.variables.display_units == 1 ? 1 : 0;
    for (int g = 0; g < kGauges; ++g) {
        feedback_[g] = channel_named(kFeedbackNames[g]);
        command_[g] = channel_named(kCommandNames[g]);
        // A gauge needs both the mode and a feedback channel; a missing command channel still
        // leaves it shown, only without a command mark.
        const bool shown = used[g] && feedback_[g] >= 0;
        gauges_[g]->setVisible(shown);
        if (!shown) continue;
        const PumpChannel& ch = s_.channels.pump_data[feedback_[g]];
        gauges_[g]->set_range(ch.range_min[u], ch.range_max[u], to_qstring(ch.unit_name[u]), ch.precision);
        // Only the low 24 bits of the trace colour are used, drawn opaque.
        gauges_[g]->set_color(QColor(QRgb(static_cast<unsigned>(ch.trace_color) & 0xFFFFFFu)));
    }
    // The command box is usable only when the mode works on displacement and a port is open.
    displacement_command_->setEnabled(used[displacement] && s_.link.comport > 0);
    // Newly shown gauges get their values at once rather than on the next live pass.
    refresh();
}

void QuickViewPage::showEvent(QShowEvent* event) {
    refresh();
    QWidget::showEvent(event);
}

void QuickViewPage::refresh() {
    const int u = s_.variables.display_units == 1 ? 1 : 0;
    // The value is not overwritten while the user is typing, and the blocker keeps this write from
    // counting as an entry.
    if (!displacement_command_->hasFocus()) {
        const QSignalBlocker quiet(displacement_command_);
        // The command box always reads unit entry 0, whatever units are in force.
        displacement_command_->setValue(s_.variables.find(kDisplacementCommand)->scaled_value[0]);
    }
    for (int g = 0; g < kGauges; ++g) {
        // Gauges hidden by arrange, or not visible because the page is hidden, are skipped.
        if (!gauges_[g]->isVisible() || feedback_[g] < 0) continue;
        gauges_[g]->set_value(s_.channels.pump_data[feedback_[g]].scaled_value[u]);
        // No command channel gives nullopt, which clears the gauge's command.
        gauges_[g]->set_command(
            command_[g] >= 0 ? std::optional<double>(s_.channels.pump_data[command_[g]].scaled_value[u])
                             : std::nullopt);
    }
}

}  // namespace zarn
