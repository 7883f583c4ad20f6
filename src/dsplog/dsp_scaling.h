#pragma once

#include <cstdint>

#include "dsplog/dsp_signals.h"
#include "monitor/chart_scale.h"

// Turning the log's raw samples into engineering values and chart percents, and the left scale
// that reads the scaled chart's 0 to 100 axis back in one signal's units.
namespace zarn {

// What the scaling of some signals depends on besides the sample.
struct DspScaleContext {
    int pump_size_cc = 0;            // signals 16 and 17: the torque's full scale
    int displacement_adj_style = 0;  // signals 1 and 2: 0 to 100 %, or -100 to 100 % (over-center)
};

// Sample j of a block: bytes 2j (high) and 2j + 1 (low). With the signed switch on, a sample
// above 32767 becomes sample - 65535, except for the signals that are always unsigned.
int decode_dsp_sample(std::uint8_t high, std::uint8_t low, bool signed_data, int signal);

// The plotted percent (truncated) of raw sample `raw` of signal `signal` (1 to 20); `value`
// receives the engineering value.
int calc_dsplog_plot_data(const DspSignalRecords& records, int raw, int signal,
                          const DspScaleContext& context, double& value);

// The five labels and the title of the left scale for signal `signal` (1 to 20), drawn in
// `color`.
ScaleLabels dsplog_left_scale(const DspSignalRecords& records, int signal, int displacement_adj_style,
                              int color);

}  // namespace zarn
