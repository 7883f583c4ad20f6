#pragma once

#include <QWidget>
#include <array>

#include "dsplog/dsp_log.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace zarn {

class SideScale;
class StripChart;

// The high-speed log's two charts, drawn from the log's histories with the strip chart: the
// raw counts over the raw axis and the plotted percents over the scaled axis, one of them shown
// by the raw/scaled switch; the left scale in a chosen signal's units, the four trace switches
// in the signals' colours, the axis fields, pause and the picture.
class DspLogCharts : public QWidget {
public:
    explicit DspLogCharts(DspLog& log, QWidget* parent = nullptr);

    // The raw chart (true) or the scaled chart.
    void show_raw(bool raw);
    bool raw_shown() const;
    // The data, the channels' signals or an axis changed.
    void refresh();

    StripChart* raw_chart() const { return raw_chart_; }
    StripChart* scaled_chart() const { return scaled_chart_; }
    SideScale* left_scale() const { return left_; }
    QComboBox* left_list() const { return left_list_; }
    QCheckBox* trace_switch(int channel) const { return traces_[channel]; }

private:
    QWidget* build_controls();
    void update_left_scale();
    void update_raw_scale();
    void save_picture();

    DspLog& log_;
    QStackedWidget* stack_ = nullptr;
    StripChart* raw_chart_ = nullptr;
    StripChart* scaled_chart_ = nullptr;
    SideScale* left_ = nullptr;
    SideScale* raw_left_ = nullptr;
    QComboBox* left_list_ = nullptr;
    std::array<QCheckBox*, kDspChannelCount> traces_{};
    QDoubleSpinBox* scaled_top_ = nullptr;
    QSpinBox* raw_low_ = nullptr;
    QSpinBox* raw_high_ = nullptr;
    QPushButton* pause_ = nullptr;
};

}  // namespace zarn
