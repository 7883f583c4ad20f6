/*
 * Shows the high-speed log as two strip charts, scaled and raw, stacked so that one is visible at
 * a time, under a bar of controls. The log drives the view: each data_changed notice runs refresh,
 * which resets both charts' windows, recolours the traces and their switches from each channel's
 * signal record, reloads the axis fields and redraws both left scales. Axis edits go back through
 * the log's setters. The trace switches, the pause button and the left-scale list act on the
 * charts directly.
 */
#include "gui/dsplog/dsp_log_charts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "gui/monitoring/strip_chart.h"
#include "gui/widgets/changed_entry.h"
#include "gui/widgets/control_registry.h"
#include "gui/widgets/decimal_spin_box.h"
#include "gui/widgets/side_scale.h"
#include "runtime/text_format.h"

namespace zarn {

namespace {

// Keeps the red, green and blue bytes and clears the top byte, so 0x12FF8000 becomes 0x00FF8000.
QRgb rgb_of(int color) { return static_cast<QRgb>(color) & 0xFFFFFFu; }

// The scale keeps its own width at the left, and the chart takes all the spare width.
QWidget* chart_with_scale(StripChart* chart, SideScale* scale, QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    chart->set_background_color(0x000000);
    scale->follow_chart(chart);
    row->addWidget(scale);
    row->addWidget(chart, 1);
    return page;
}

}  // namespace

// build_controls runs first because the switch connections below need traces_ filled. Its lambdas
// touch the charts only when a control is used, and by then the charts exist.
DspLogCharts::DspLogCharts(DspLog& log, QWidget* parent) : QWidget(parent), log_(log) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(build_controls());

    stack_ = new QStackedWidget(this);
    scaled_chart_ = new StripChart(log_.scaled_trace, this);
    scaled_chart_->setObjectName("scaled_chart");
    left_ = new SideScale(SideScale::Side::left, this);
    left_->setObjectName("dsp_left_scale");
    // The scaled page is index 0 and the raw page is index 1; show_raw and raw_shown rely on this
    // order.
    stack_->addWidget(chart_with_scale(scaled_chart_, left_, stack_));
    raw_chart_ = new StripChart(log_.raw_trace, this);
    raw_chart_->setObjectName("raw_chart");
    raw_left_ = new SideScale(SideScale::Side::left, this);
    raw_left_->setObjectName("raw_left_scale");
    stack_->addWidget(chart_with_scale(raw_chart_, raw_left_, stack_));
    layout->addWidget(stack_, 1);

    for (int k = 0; k < kDspChannelCount; ++k)
        connect(traces_[k], &QCheckBox::toggled, this, [this, k](bool on) {
            raw_chart_->set_trace_visible(k, on);
            scaled_chart_->set_trace_visible(k, on);
        });
    log_.data_changed.subscribe([this] { refresh(); });
    refresh();
}

QWidget* DspLogCharts::build_controls() {
    auto* bar = new QWidget(this);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int k = 0; k < kDspChannelCount; ++k) {
        traces_[k] = new QCheckBox(bar);
        traces_[k]->setObjectName(QStringLiteral("trace_switch%1").arg(k + 1));
        traces_[k]->setChecked(true);
        traces_[k]->setToolTip(QStringLiteral("Show channel %1 on the charts").arg(k + 1));
        grid->addWidget(traces_[k], 0, k);
    }

    left_list_ = new QComboBox(bar);
    left_list_->setObjectName("dsp_left_list");
    for (int s = 1; s <= kDspSignalCount; ++s)
        left_list_->addItem(QStringLiteral("%1 %2").arg(s).arg(to_qstring(log_.dsp_sdata[s - 1].name)), s);
    left_list_->setToolTip("The signal whose units the left scale shows");
    connect(left_list_, &QComboBox::activated, this, [this] { update_left_scale(); });

    scaled_top_ = new DecimalSpinBox(bar);
    scaled_top_->setObjectName("scaled_top");
    scaled_top_->setRange(100.0, 10000.0);
    scaled_top_->setDecimals(0);
    scaled_top_->setToolTip("The scaled chart's axis runs from 0 to this");
    commit_when_changed(scaled_top_, [this] { log_.set_scaled_axis(scaled_top_->value()); });

    raw_low_ = new QSpinBox(bar);
    raw_low_->setObjectName("raw_low");
    raw_high_ = new QSpinBox(bar);
    raw_high_->setObjectName("raw_high");
    // The range spans both signed and unsigned 16-bit counts. A commit from either field resends
    // the low and high values as a pair.
    for (QSpinBox* field : {raw_low_, raw_high_}) {
        field->setRange(-32768, 65535);
        field->setButtonSymbols(QAbstractSpinBox::NoButtons);
        commit_when_changed(field, [this] { log_.set_raw_axis(raw_low_->value(), raw_high_->value()); });
    }
    raw_low_->setToolTip("The raw chart's lowest count");
    raw_high_->setToolTip("The raw chart's highest count");

    pause_ = new QPushButton("Pause", bar);
    pause_->setObjectName("dsp_pause");
    pause_->setCheckable(true);
    // Both charts pause together, so the hidden page freezes along with the visible one. The
    // button text names what the next click will do.
    connect(pause_, &QPushButton::toggled, this, [this](bool on) {
        raw_chart_->set_paused(on);
        scaled_chart_->set_paused(on);
        pause_->setText(on ? "Resume" : "Pause");
    });
    auto* save = new QPushButton("Save picture...", bar);
    save->setObjectName("dsp_save_picture");
    connect(save, &QPushButton::clicked, this, [this] { save_picture(); });

    grid->addWidget(new QLabel("Left scale", bar), 1, 0);
    grid->addWidget(left_list_, 1, 1, 1, 2);
    grid->addWidget(new QLabel("Scaled axis top", bar), 1, 3);
    grid->addWidget(scaled_top_, 1, 4);
    grid->addWidget(new QLabel("Raw axis", bar), 1, 5);
    grid->addWidget(raw_low_, 1, 6);
    grid->addWidget(raw_high_, 1, 7);
    grid->addWidget(pause_, 0, 6);
    grid->addWidget(save, 0, 7);
    return bar;
}

// Only the fields that belong to the visible chart stay enabled.
void DspLogCharts::show_raw(bool raw) {
    stack_->setCurrentIndex(raw ? 1 : 0);
    left_list_->setEnabled(!raw);
    scaled_top_->setEnabled(!raw);
    raw_low_->setEnabled(raw);
    raw_high_->setEnabled(raw);
}

bool DspLogCharts::raw_shown() const { return stack_->currentIndex() == 1; }

void DspLogCharts::refresh() {
    // The window holds at least 2 points and never more than the chart's history. For example, 0
    // plotted samples gives 2, and 6000 against a capacity of 5000 gives 5000.
    const int points = std::max(2, log_.plotted_samples);
    for (StripChart* chart : {raw_chart_, scaled_chart_}) {
        chart->set_window_points(std::min(points, chart->history_capacity()));
        chart->history_cleared();
        chart->points_added();
    }
    for (int k = 0; k < kDspChannelCount; ++k) {
        // dsplog_dataindex holds 1-based signal numbers, hence the minus one.
        const int signal = log_.dsplog_dataindex[k];
        const PumpChannel& record = log_.dsp_sdata[signal - 1];
        raw_chart_->set_trace_color(k, rgb_of(record.trace_color));
        scaled_chart_->set_trace_color(k, rgb_of(record.trace_color));
        traces_[k]->setText(QStringLiteral("%1 %2").arg(k + 1).arg(to_qstring(record.name)));
        // This is the same colour as six zero-padded hex digits, so 255 gives #0000ff, drawn on
        // black like the charts.
        traces_[k]->setStyleSheet(QStringLiteral("QCheckBox { color: #%1; background: black; }")
                                      .arg(record.trace_color & 0xFFFFFF, 6, 16, QLatin1Char('0')));
    }
    {
        // Blocking the fields' signals stops the loading of the log's values from counting as an
        // edit that would be sent back through set_scaled_axis or set_raw_axis.
        const QSignalBlocker a(scaled_top_), b(raw_low_), c(raw_high_);
        scaled_top_->setValue(log_.scaled_axis_top);
        raw_low_->setValue(log_.raw_axis_low);
        raw_high_->setValue(log_.raw_axis_high);
    }
    update_left_scale();
    update_raw_scale();
}

void DspLogCharts::update_left_scale() {
    // The list item's data is the 1-based signal number, which left_scale turns into five labels,
    // a title and a colour.
    const ScaleLabels labels = log_.left_scale(left_list_->currentData().toInt());
    std::array<QString, 5> texts;
    for (int i = 0; i < 5; ++i) texts[i] = to_qstring(labels.labels[i]);
    left_->set_labels(texts, to_qstring(labels.title), rgb_of(labels.color));
}

void DspLogCharts::update_raw_scale() {
    const double bottom = log_.raw_axis_low;
    // Four equal steps give five labels. For example, low 0 and high 4000 give a step of 1000 and
    // labels 0, 1000, 2000, 3000 and 4000, each rounded by %.0f.
    const double step = (log_.raw_axis_high - bottom) / 4;
    std::array<QString, 5> texts;
    for (int i = 0; i < 5; ++i) texts[i] = to_qstring(strformat("%.0f", bottom + i * step));
    raw_left_->set_labels(texts, "<Counts", 0xFFFFFF);
}

void DspLogCharts::save_picture() {
    const QString name =
        QFileDialog::getSaveFileName(this, "Save the chart", QString(), "PNG pictures (*.png)");
    // A cancelled dialog returns an empty name. Otherwise the chart saved is whichever page is on
    // screen.
    if (name.isEmpty()) return;
    StripChart* chart = raw_shown() ? raw_chart_ : scaled_chart_;
    chart->save_png(name);
}

}  // namespace zarn
