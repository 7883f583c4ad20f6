/*
 * Converts log samples for the charts. decode_dsp_sample joins two bytes into a count.
 * calc_dsplog_plot_data maps a count through its signal's record, with per-signal overrides, to an
 * engineering value and a truncated chart percent. dsplog_left_scale builds the five labels that
 * read that percent axis in the signal's units. Both signal-taking functions use 1-based numbers
 * with records[signal - 1], and give zeros or empty labels for a signal outside 1 to 20.
 */
#include "dsplog/dsp_scaling.h"

#include "runtime/text_format.h"

namespace zarn {

namespace {

// The torque's full scale in Nm for the smaller pump sizes; 693 otherwise.
double torque_full_scale(int pump_size_cc) {
    if (pump_size_cc == 100) return 495;
    if (pump_size_cc == 75) return 371;
    return 693;
}

}  // namespace

int decode_dsp_sample(std::uint8_t high, std::uint8_t low, bool signed_data, int signal) {
    // High byte first: high 0x12 and low 0x34 give 4660.
    int sample = high * 256 + low;
    // For example, 65000 on a signed signal becomes 65000 - 65535 = -535, while signals 4, 8, 9
    // and 20 keep 65000.
    if (signed_data && sample > 32767 && !always_unsigned(signal)) sample -= 65535;
    return sample;
}

int calc_dsplog_plot_data(const DspSignalRecords& records, int raw_sample, int signal,
                          const DspScaleContext& context, double& value) {
    // An out-of-range signal gives value 0 and percent 0 instead of indexing past the records.
    if (signal < 1 || signal > kDspSignalCount) {
        value = 0.0;
        return 0;
    }
    const PumpChannel& rec = records[signal - 1];
    const bool fixed_points = signal == kDspFixedPointSignal;
    double raw = raw_sample;
    // The fixed-point signal counts up to 37500: it is never read as a signed number.
    if (rec.range_min[0] < 0 && !fixed_points) {
        // A record whose range starts at -32767 reads the low 16 bits as two's complement, so
        // 65535 becomes -1; other signed records subtract 65535 above 32767, so 40000 becomes
        // -25535.
        if (rec.range_min[0] == -32767)
            raw = static_cast<std::int16_t>(static_cast<std::uint16_t>(raw_sample & 0xFFFF));
        else if (raw > 32767)
            raw -= 65535;
    }
    double eng_min = rec.eng_min;
    double eng_max = rec.eng_max;
    double count_min = rec.count_min;
    double count_max = rec.count_max;
    double percent_offset = rec.percent_offset;
    // Torque signals take their full scale from the pump size (100 cc gives 495) instead of the
    // record's eng_max, and that value also sets the percent's span below.
    if (signal == 16 || signal == 17) eng_max = torque_full_scale(context.pump_size_cc);
    const bool displacement = signal == 1 || signal == 2;
    // Displacement ignores its record's counts and percent base; its value is recomputed below
    // from the adjustment style.
    if (displacement) {
        eng_min = -100;
        eng_max = 100;
        count_min = -4000;
        count_max = 4000;
        percent_offset = 100;
    }

    if (fixed_points) {
        // A straight line through the two points, plotted over their span as the left scale shows it.
        const double slope =
            (kFixedPointEngMax - kFixedPointEngMin) / (kFixedPointCountMax - kFixedPointCountMin);
        // Count 900 gives 0.04 and 37500 gives 2.58; the percent is the position in that count
        // span, so 19200 gives 50.
        value = kFixedPointEngMin + slope * (raw - kFixedPointCountMin);
        return static_cast<int>(100.0 * (raw - kFixedPointCountMin) /
                                (kFixedPointCountMax - kFixedPointCountMin));
    }

    const double slope = (eng_max - eng_min) / (count_max - count_min);
    // Count_min maps to eng_offset, not to eng_min; eng_min only enters through the slope.
    value = rec.eng_offset + slope * (raw - count_min);
    // Style 0 gives (count - 100) / 39, so 4000 reads 100; other styles give (count - 2050) /
    // 19.5, so 100 reads -100 and 4000 reads 100.
    if (displacement) value = context.displacement_adj_style == 0 ? (raw - 100) / 39.0 : (raw - 2050) / 19.5;
    // Valve current counts are hundredths: 275 gives 2.75.
    if (signal == kDspValveCurrentSignal) value = raw / 100.0;

    double percent;
    if (displacement)
        percent = context.displacement_adj_style == 0 ? value : (100 + value) / 2;
    else if (signal == kDspValveCurrentSignal)
        percent = 100.0 / (percent_offset + kValveCurrentFullScale) * (percent_offset + value);
    else
        percent = 100.0 / (percent_offset + eng_max) * (percent_offset + value);
    // Truncation toward zero: 49.9 plots as 49, and -0.5 as 0.
    return static_cast<int>(percent);
}

ScaleLabels dsplog_left_scale(const DspSignalRecords& records, int signal, int displacement_adj_style,
                              int color) {
    ScaleLabels out;
    // An out-of-range signal returns the default-constructed labels.
    if (signal < 1 || signal > kDspSignalCount) return out;
    const PumpChannel& rec = records[signal - 1];
    double bottom = rec.range_min[0];
    double top = rec.range_max[0];
    // Over-center displacement puts -100 at the bottom and keeps the record's top.
    if ((signal == 1 || signal == 2) && displacement_adj_style != 0) bottom = -100;
    if (signal == kDspValveCurrentSignal) {
        bottom = 0.0;
        top = kValveCurrentFullScale;
    }
    if (signal == kDspFixedPointSignal) {
        bottom = kFixedPointEngMin;
        top = kFixedPointEngMax;
    }
    // Five evenly spaced labels: 0 to 280 gives a step of 70 and labels 0, 70, 140, 210, 280; the
    // last is printed from top itself, not from bottom + 4 * step.
    const double step = (top - bottom) / 4;
    const char* format = scale_label_format(step);
    for (int k = 0; k < 4; ++k) out.labels[k] = strformat(format, bottom + k * step);
    out.labels[4] = strformat(format, top);
    out.title = "<" + rec.name + "-" + rec.unit_name[0];
    out.color = color;
    return out;
}

}  // namespace zarn
