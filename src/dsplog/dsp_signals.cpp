/*
 * Holds the fixed description of the twenty log signals and the rules on which channel may record
 * which signal. A constexpr table of rows is copied field by field into PumpChannel records by
 * dsp_signal_records, indexed by signal - 1. channel_may_record splits the signals between
 * channels 1 to 3 and channel 4, and selectable_signals filters by it. clamp_channel_signal only
 * checks the 1 to 20 range and falls back to the channel's default.
 */
#include "dsplog/dsp_signals.h"

#include <algorithm>

namespace zarn {

namespace {

// One table row: both range pairs, the counts-to-engineering line, the percent base and the trace
// colour.
struct SignalRow {
    const char* name;
    int range_min0, range_max0, range_min1, range_max1;
    int eng_min, eng_max, count_min, count_max, percent_offset;
    int color;
};

// Row i describes signal i + 1; the array size is tied to kDspSignalCount, so an extra row fails
// to compile.
constexpr SignalRow kRows[kDspSignalCount] = {
    {"Displacement Cmd", 0, 100, 0, 100, 0, 100, 100, 4000, 0, 0x0099FF},
    {"Actual Displacement", 0, 100, 0, 100, 0, 100, 100, 4000, 0, 0x00FFFF},
    {"Displacement Err", -100, 100, -100, 4060, -100, 100, 0, 4090, 100, 0xFF00FF},
    {"Displacement Uhik", 0, 100, 0, 100, -100, 100, 0, 65535, 0, 0xFF66FF},
    {"Pressure Cmd", 0, 280, 0, 4060, 0, 280, 410, 2473, 0, 0xFF0000},
    {"Pressure Fdbk", 0, 280, 0, 4060, 0, 280, 410, 2473, 0, 0x00FF00},
    {"Pressure Err", -100, 100, -100, 4060, -100, 100, 0, 65535, 100, 0x008000},
    {"Pressure Ulok", 0, 100, 0, 100, -100, 100, 0, 65535, 0, 0x00FF00},
    {"CoilCtrl Ton", -100, 100, -100, 100, -100, 100, 0, 65535, 100, 0xCCCCFF},
    {"Case Temperature", -40, 100, -40, 100, -40, 125, 137, 2389, 40, 0xFFFF00},
    {"Load Sense Cmd", 0, 125, 0, 257, 0, 280, 410, 2473, 0, 0x99FF00},
    {"Load Sense Fdbk", 0, 280, 0, 4060, 0, 280, 410, 2473, 0, 0xFF66FF},
    {"Load Sense Actual", 0, 280, 0, 4060, 0, 280, 0, 65535, 0, 0xFF9900},
    {"Load Sense Error", -100, 100, -100, 4060, -100, 100, 0, 4000, 100, 0x99CCCC},
    {"Load Sense Result", 0, 100, 0, 100, 0, 6138, 0, 4000, 0, 0x0000FF},
    {"Torque_cmd", 0, 693, 0, 6138, 0, 6138, 0, 4000, 0, 0xFFFF00},
    {"Torque_Actual", 0, 693, 0, 6138, -100, 100, 0, 4000, 0, 0x00FF00},
    {"Torque_Err", -100, 100, -100, 100, -100, 100, 0, 4000, 100, 0xFF0000},
    {"Torque_Result", -100, 100, -100, 100, -100, 100, 0, 4000, 100, 0xFFFF00},
    {"Valve Current", 0, 275, 0, 275, 0, 275, 0, 275, 0, 0xFF9900},
};

// The signals only channel 4 may record; channels 1 to 3 may record any signal except these five.
constexpr int kFourthChannelSignals[] = {4, 8, 9, 15, 19};

}  // namespace

DspSignalRecords dsp_signal_records() {
    // Value-initialized, then each field is set from its row; count_offset and eng_offset start at
    // 0 for every signal.
    DspSignalRecords records{};
    for (int i = 0; i < kDspSignalCount; ++i) {
        const SignalRow& row = kRows[i];
        PumpChannel& ch = records[i];
        ch.name = row.name;
        ch.range_min[0] = row.range_min0;
        ch.range_max[0] = row.range_max0;
        ch.range_min[1] = row.range_min1;
        ch.range_max[1] = row.range_max1;
        ch.eng_min = row.eng_min;
        ch.eng_max = row.eng_max;
        ch.count_min = row.count_min;
        ch.count_max = row.count_max;
        ch.percent_offset = row.percent_offset;
        ch.count_offset = 0;
        ch.eng_offset = 0;
        ch.trace_color = row.color;
    }
    return records;
}

bool channel_may_record(int channel, int signal) {
    // An out-of-range channel or signal is refused, so callers may pass unchecked list values.
    if (channel < 1 || channel > kDspChannelCount || signal < 1 || signal > kDspSignalCount) return false;
    const bool fourth_kind = std::find(std::begin(kFourthChannelSignals), std::end(kFourthChannelSignals),
                                       signal) != std::end(kFourthChannelSignals);
    // Channel 2 with signal 9 is refused, and channel 4 with signal 9 is allowed; channel 4 with
    // signal 1 is refused.
    return channel == kDspChannelCount ? fourth_kind : !fourth_kind;
}

std::vector<int> selectable_signals(int channel) {
    std::vector<int> signals;
    // The loop gives ascending order; an invalid channel gives an empty list.
    for (int s = 1; s <= kDspSignalCount; ++s)
        if (channel_may_record(channel, s)) signals.push_back(s);
    return signals;
}

// These keep the unsigned count in decode_dsp_sample even with the signed switch on.
bool always_unsigned(int signal) { return signal == 4 || signal == 8 || signal == 9 || signal == 20; }

// 1500 becomes 2000, 7000 becomes 5000, and 3000 stays.
int clamp_sample_count(int count) { return std::clamp(count, kDspMinSampleCount, kDspMaxSampleCount); }

// Only the signal's range is checked, not whether the channel may record it; channel 3 with 0
// gives 6, and channel 7 with 0 gives 1.
int clamp_channel_signal(int channel, int signal) {
    if (signal >= 1 && signal <= kDspSignalCount) return signal;
    if (channel < 1 || channel > kDspChannelCount) return 1;
    return kDspDefaultSignals[channel - 1];
}

}  // namespace zarn
