/*
 * Drives the controller's high-speed log from the host side. Settings come from the variable
 * table, and the run switch is written as a controller variable. After a countdown, read_log
 * requests one byte block per channel over the serial link, decodes it into samples, scales them
 * and fills the two chart histories. While start_log or read_log runs, busy_ is set and
 * close_panel refuses. Every reset sets dsplog_read to 0 and each read sets it to 1; this decides
 * whether plot_dsplog_data rescales and whether write_csv writes anything.
 */
#include "dsplog/dsp_log.h"

#include <algorithm>

#include "dsplog/dsp_log_file.h"
#include "runtime/atomic_file.h"
#include "runtime/text_format.h"
#include "variables/variable_numbers.h"

namespace zarn {

namespace {
constexpr int kListedSamples = 50;
}

// Every per-sample vector is sized once to the largest sample count, so decoding and plotting
// index into them without resizing.
DspLog::DspLog(Services s) : dsp_sdata(dsp_signal_records()), s_(s) {
    for (DspChannelData& d : data) {
        d.samples.assign(kDspMaxSampleCount, 0);
        d.scaled.assign(kDspMaxSampleCount, 0.0);
        d.percent.assign(kDspMaxSampleCount, 0);
        d.bytes.reserve(2 * kDspMaxSampleCount);
    }
}

int DspLog::value_of(int number) const {
    const Variable* v = s_.vars.find(number);
    // A variable missing from the table reads as 0.
    return v ? v->value : 0;
}

int DspLog::sample_count() const { return clamp_sample_count(value_of(kDspSampleCount)); }
int DspLog::sample_rate() const { return value_of(kDspSampleRate); }
int DspLog::sample_time() const { return value_of(kDspSampleTime); }

int DspLog::channel_signal(int channel) const {
    if (channel < 1 || channel > kDspChannelCount) return 0;
    return clamp_channel_signal(channel, value_of(kDspChannelSignal1 + channel - 1));
}

int DspLog::get_bytes_to_read() const { return 2 * sample_count(); }

void DspLog::open_panel() {
    // The live-data setting is saved only on the first open, so a second open cannot save the 0
    // written below and lose the real value.
    if (!panel_open_) saved_get_data_on_ = s_.connection.get_data_on;
    panel_open_ = true;
    s_.connection.get_data_on = 0;
    hispeed_data_mode = 1;
    reset_dsplog();
}

bool DspLog::close_panel() {
    if (busy_) return false;
    if (panel_open_) s_.connection.get_data_on = saved_get_data_on_;
    panel_open_ = false;
    hispeed_data_mode = 0;
    return true;
}

void DspLog::set_run_switch(int on) {
    s_.tx.set_variable_int(kDspLogRun, on);
    run_switch = on;
    run_switch_changed.raise();
}

void DspLog::clear_dsplog_data() {
    for (DspChannelData& d : data) {
        d.bytes.clear();
        std::fill(d.scaled.begin(), d.scaled.end(), 0.0);
    }
}

void DspLog::reset_dsplog() {
    for (DspChannelData& d : data) {
        d.bytes.clear();
        std::fill(d.samples.begin(), d.samples.end(), 0);
        std::fill(d.scaled.begin(), d.scaled.end(), 0.0);
        std::fill(d.percent.begin(), d.percent.end(), 0);
    }
    set_run_switch(0);
    raw_trace.clear();
    scaled_trace.clear();
    first_samples.clear();
    plotted_samples = 0;
    dsplog_read = 0;
    data_changed.raise();
}

void DspLog::stop_log() { set_run_switch(0); }

int DspLog::start_log(int wait_seconds, bool ask) {
    if (ask && s_.ui.confirm("START DSP LOG",
                             strformat("Wait time to read data: %d sec\nStart DSP Data Log?", wait_seconds),
                             2) != 1) {
        // Declining only resets the local switch and notifies; nothing is written to the
        // controller.
        run_switch = 0;
        run_switch_changed.raise();
        return kNotStarted;
    }
    busy_ = true;
    clear_dsplog_data();
    set_run_switch(1);
    info_text.clear();
    raw_trace.clear();
    scaled_trace.clear();
    data_changed.raise();
    s_.messages.show_progress_popup(strformat("Wait time to read data: %d sec", wait_seconds), 0);
    // Counts wait_seconds down to 0 inclusive, with a one-second delay between steps: a wait of 3
    // shows 3, 2, 1, 0 and delays three times. Events handled in each step may call stop_log,
    // which ends the wait.
    for (int left = wait_seconds; left >= 0; --left) {
        s_.messages.update_progress_popup(strformat("Wait time to read data: %d sec", left), 0);
        s_.ui.process_events();
        // The switch turned off meanwhile: the recording was stopped, nothing is read.
        if (run_switch == 0) {
            s_.messages.hide_progress_popup();
            busy_ = false;
            return kNotStarted;
        }
        if (left > 0) s_.clock.delay(1.0);
    }
    busy_ = false;
    return read_log();
}

int DspLog::read_block(int channel, int wanted, int total) {
    std::vector<std::uint8_t>& bytes = data[channel - 1].bytes;
    bytes.clear();
    IntBuffer buffer;
    // Counts the bytes of the earlier channels' blocks, so progress runs over all four: with 4000
    // wanted, channel 2 holding 1000 bytes gives (4000 + 1000) x 100 / 16000 = 31 percent.
    const int before = (channel - 1) * wanted;
    while (static_cast<int>(bytes.size()) < wanted) {
        const int room = wanted - static_cast<int>(bytes.size());
        // Never asks for more than the block still needs or one line read allows. A read that
        // brings nothing leaves the block short instead of waiting.
        const int n = s_.link.comread(0, buffer, std::min(room, SerialLink::kLineReadMost));
        if (n <= 0) break;
        for (int i = 0; i < n && static_cast<int>(bytes.size()) < wanted; ++i)
            bytes.push_back(static_cast<std::uint8_t>(buffer[i]));
        const int got = static_cast<int>(bytes.size());
        line_text =
            strformat("Plot %d maxbytes=%d\nbytes_read=%d bytes_to_read=%d ", channel, wanted, got, wanted);
        line_trace =
            strformat("Reading DSP Log Data...Plot %d maxbytes=%d bytes_read_count=%d", channel, wanted, got);
        line_read.raise();
        s_.messages.update_progress_popup(
            strformat("Reading DSP Log Data Plot %d", channel),
            std::min(100, static_cast<int>((before + got) * 100LL / std::max(total, 1))));
        s_.ui.process_events();
    }
    return static_cast<int>(bytes.size());
}

void DspLog::decode(int channel, bool signed_switch) {
    DspChannelData& d = data[channel - 1];
    const int signal = dsplog_dataindex[channel - 1];
    const int count = sample_count();
    // An odd trailing byte is dropped: 2999 bytes give 1499 samples, and samples from 1499 up to
    // the count stay 0.
    const int whole = static_cast<int>(d.bytes.size()) / 2;
    for (int j = 0; j < count; ++j)
        d.samples[j] =
            j < whole ? decode_dsp_sample(d.bytes[2 * j], d.bytes[2 * j + 1], signed_switch, signal) : 0;
}

int DspLog::read_log() {
    const int n = get_bytes_to_read();
    const int count = sample_count();
    const int rate = sample_rate();
    // Refused before anything is reset, so the stored data survives; a count equal to the rate
    // passes this check.
    if (count < rate) {
        s_.ui.message_box(
            "ERROR",
            strformat("sample count=%d\nsample rate=%d\nsample count must be greater than sample rate ",
                      count, rate));
        return kReadRefused;
    }
    busy_ = true;
    s_.messages.show_progress_popup("Reading DSP Log Data Plot 1", 1);
    reset_dsplog();
    plotted_samples = count;
    // Taken once, so all four channels decode with the same setting even if events during the read
    // change signed_data.
    const bool signed_switch = signed_data;
    // The signals are taken from the variable table now and kept with the data, because the labels
    // and CSV names later read dsplog_dataindex.
    for (int k = 1; k <= kDspChannelCount; ++k) dsplog_dataindex[k - 1] = channel_signal(k);
    info_text = strformat("Data index: %d,%d,%d,%d,", dsplog_dataindex[0], dsplog_dataindex[1],
                          dsplog_dataindex[2], dsplog_dataindex[3]);
    // The blocks are not traced byte by byte on the engineer panel, as live data blocks are not.
    const int tracing_was = s_.link.reading_atod_data;
    // Restored after the loop to its earlier value, not to 0.
    s_.link.reading_atod_data = 1;
    const int total = kDspChannelCount * n;
    bool whole = true;
    const WriteOperation operation(s_.tx, "High-speed log read");
    for (int k = 1; k <= kDspChannelCount; ++k) {
        s_.messages.update_progress_popup(strformat("Reading DSP Log Data Plot %d", k),
                                          std::min(100, (k - 1) * n * 100 / std::max(total, 1)));
        s_.ui.process_events();
        // Each block is requested only after the previous block has been read, so the blocks
        // arrive one at a time.
        s_.tx.send_command_data(kDspReadBlock1 + k - 1, 1);
        const int got = read_block(k, n, total);
        info_text += strformat("\nPlot %d maxbytes=%d bytes_read=%d bytes_to_read=%d", k, n, got, n);
        if (got < n) whole = false;
        decode(k, signed_switch);
    }
    s_.link.reading_atod_data = tracing_was;
    set_run_switch(0);
    s_.messages.hide_progress_popup();
    // Runs while dsplog_read is still 0 from the reset above, so the new samples get scaled.
    // Setting dsplog_read to 1 afterwards makes later plots reuse the stored scaled and percent
    // values.
    plot_dsplog_data();
    dsplog_read = 1;
    busy_ = false;
    data_changed.raise();
    return whole ? kReadWhole : kReadShort;
}

bool DspLog::erase_log() {
    if (s_.ui.confirm("DSP DATA LOG", "Select OK to clear data DSP log memory\n", 2) != 1) return false;
    reset_dsplog();
    return true;
}

void DspLog::plot_dsplog_data() {
    const int count = plotted_samples;
    const DspScaleContext context{value_of(kPumpSize), s_.live.displacement_adj_style};
    first_samples.clear();
    // Gives about a hundred progress updates whatever the count: 2000 samples give a step of 20.
    const int step = std::max(1, count / 100);
    s_.messages.show_progress_popup("Plotting DSP log data...", 1);
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < kDspChannelCount; ++k) {
            DspChannelData& d = data[k];
            const int signal = dsplog_dataindex[k];
            if (dsplog_read != 1)
                d.percent[i] = calc_dsplog_plot_data(dsp_sdata, d.samples[i], signal, context, d.scaled[i]);
            // Only the first 50 samples are listed, four lines each, so at most 200 lines.
            if (i < kListedSamples)
                first_samples.push_back(strformat("%d %d: Counts=%d Scaled=%f Strip=%d", i, signal,
                                                  d.samples[i], d.scaled[i], d.percent[i]));
        }
        if (i % step == 0 && count > 0)
            s_.messages.update_progress_popup("Plotting DSP log data...", i * 100 / count);
    }
    s_.messages.hide_progress_popup();
    fill_traces();
}

void DspLog::fill_traces() {
    raw_trace.clear();
    scaled_trace.clear();
    const int count = plotted_samples;
    // Raw counts are placed as a percent of the axis range: 32768 on an axis of 0 to 65535 plots
    // at about 50.0.
    const double raw_span = std::max(1, raw_axis_high - raw_axis_low);
    for (int i = 0; i < count; ++i) {
        double raw[kDspChannelCount];
        double scaled[kDspChannelCount];
        for (int k = 0; k < kDspChannelCount; ++k) {
            raw[k] = (data[k].samples[i] - raw_axis_low) * 100.0 / raw_span;
            // The percent is divided by the axis top: 50 on an axis running to 200 plots at 25.
            scaled[k] = data[k].percent[i] * 100.0 / scaled_axis_top;
        }
        raw_trace.add_points(raw, kDspChannelCount);
        scaled_trace.add_points(scaled, kDspChannelCount);
    }
    data_changed.raise();
}

void DspLog::set_scaled_axis(double top) {
    // Written as a negation so that NaN is rejected as well as values below 100.
    if (!(top >= 100.0)) return;
    scaled_axis_top = top;
    fill_traces();
}

void DspLog::set_raw_axis(int low, int high) {
    // Equal or reversed limits are ignored, which keeps the span above zero.
    if (low >= high) return;
    raw_axis_low = low;
    raw_axis_high = high;
    fill_traces();
}

ScaleLabels DspLog::left_scale(int signal) const {
    // White unless some channel recorded this in-range signal, in which case the signal's own
    // trace colour is used.
    int color = 0xFFFFFF;
    for (int k = 0; k < kDspChannelCount; ++k)
        if (dsplog_dataindex[k] == signal && signal >= 1 && signal <= kDspSignalCount) {
            color = dsp_sdata[signal - 1].trace_color;
            break;
        }
    return dsplog_left_scale(dsp_sdata, signal, s_.live.displacement_adj_style, color);
}

std::string DspLog::csv_text(bool raw) const {
    DspCsvContent content;
    content.created = s_.clock.get_time_now();
    for (int k = 0; k < kDspChannelCount; ++k) {
        const int signal = dsplog_dataindex[k];
        content.names[k] = signal >= 1 && signal <= kDspSignalCount ? dsp_sdata[signal - 1].name : "";
        // These are pointers into the channel data, so the content is turned into text just below,
        // while this object is alive.
        content.raw_samples[k] = &data[k].samples;
        content.scaled[k] = &data[k].scaled;
    }
    content.raw = raw;
    content.samples = plotted_samples;
    return dsplog_csv_text(content);
}

bool DspLog::write_csv(const std::filesystem::path& path, bool raw) {
    // Nothing is written until a read has finished; any reset brings dsplog_read back to 0.
    if (dsplog_read != 1) {
        s_.ui.message_box("DSP DATA LOG", "No DSP log data has been read: nothing was written");
        return false;
    }
    std::string reason;
    // An empty path counts as a failure to open the file; the reason, when replace_file gives one,
    // is added to the message.
    if (path.empty() || replace_file(path, csv_text(raw), &reason) != FileWrite::written) {
        s_.ui.message_box("SYSTEM ERROR", "SYSTEM ERROR-CANNOT OPEN FILE\n" + path.string() +
                                              (reason.empty() ? "" : "\n" + reason));
        return false;
    }
    return true;
}

bool DspLog::explore_folder() {
    if (s_.ui.open_path(hs_log_data_folder)) return true;
    s_.ui.message_box("SYSTEM ERROR", "ERROR: Could not open the log folder\n" + hs_log_data_folder.string());
    return false;
}

std::string DspLog::proposed_file_name() const { return strformat("plotlog_%d.csv", file_counter); }

}  // namespace zarn
