#pragma once

#include <array>
#include <vector>

#include "monitor/pump_channel.h"

// The controller's high-speed log records four of twenty internal signals. Signals are numbered 1
// to 20 on the wire and in the selection lists; record s - 1 describes signal s.
namespace zarn {

constexpr int kDspSignalCount = 20;
constexpr int kDspChannelCount = 4;
constexpr int kDspMinSampleCount = 2000;
constexpr int kDspMaxSampleCount = 5000;
// The signal each channel records when the controller holds no valid one.
constexpr std::array<int, kDspChannelCount> kDspDefaultSignals{1, 2, 6, 9};
// The signal whose counts are scaled through two fixed points rather than its record, and whose
// left scale shows their span (see docs/behaviour-notes.md).
constexpr int kDspFixedPointSignal = 9;
constexpr double kFixedPointEngMin = 0.04;
constexpr double kFixedPointEngMax = 2.58;
constexpr double kFixedPointCountMin = 900;
constexpr double kFixedPointCountMax = 37500;
// Signal 20, the valve current, is in hundredths and plotted over 0 to 2.75.
constexpr int kDspValveCurrentSignal = 20;
constexpr double kValveCurrentFullScale = 2.75;

using DspSignalRecords = std::array<PumpChannel, kDspSignalCount>;

// The twenty records with their names, ranges, counts, offsets and colours.
DspSignalRecords dsp_signal_records();

// Channels 1 to 3 record any signal but 4, 8, 9, 15 and 19; channel 4 only those five.
bool channel_may_record(int channel, int signal);
// The signals a channel's list offers, in signal order.
std::vector<int> selectable_signals(int channel);
// Signals 4, 8, 9 and 20 are unsigned whatever the signed switch says.
bool always_unsigned(int signal);

// 2000 to 5000.
int clamp_sample_count(int count);
// A signal outside 1 to 20 gives way to the channel's default.
int clamp_channel_signal(int channel, int signal);

}  // namespace zarn
