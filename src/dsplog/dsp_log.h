#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dsplog/dsp_scaling.h"
#include "dsplog/dsp_signals.h"
#include "link/connection.h"
#include "link/serial_link.h"
#include "link/transactions.h"
#include "monitor/live_data.h"
#include "monitor/trace_history.h"
#include "runtime/clock.h"
#include "runtime/event_list.h"
#include "ui/messages.h"
#include "ui/user_interface.h"
#include "variables/variable_table.h"

namespace zarn {

// One log channel's block as read and as scaled.
struct DspChannelData {
    std::vector<std::uint8_t> bytes;  // as received, at most 2 x the sample count
    std::vector<int> samples;         // decoded; missing samples stay 0
    std::vector<double> scaled;       // engineering values, for the file
    std::vector<int> percent;         // plotted on the scaled chart
};

// The controller's high-speed log: four channels recorded at a high rate into the controller's
// memory, read back block by block, scaled, plotted and written to a CSV file. The settings it
// records with are controller variables (the function generator's refresh reads them); this
// keeps what was read and drives the recording.
class DspLog {
public:
    struct Services {
        SerialLink& link;
        Transactions& tx;
        Connection& connection;
        VariableTable& vars;
        LiveData& live;
        UserInterface& ui;
        Clock& clock;
        Messages& messages;
    };
    explicit DspLog(Services s);

    // --- the panel: live data is suspended while it is open
    void open_panel();
    // False while recording or reading: the panel stays open.
    bool close_panel();
    bool panel_open() const { return panel_open_; }
    bool busy() const { return busy_; }

    // --- settings as the controller holds them (the variable table)
    int sample_count() const;
    int sample_rate() const;
    int sample_time() const;
    // The signal channel k (1 to 4) records.
    int channel_signal(int channel) const;
    // 2 x the sample count: the bytes of one channel's block.
    int get_bytes_to_read() const;
    int get_samples_to_plot() const { return sample_count(); }

    // --- recording and reading
    // Clears the stores and charts and stops the controller's log (variable 460 to 0).
    void reset_dsplog();
    // Zeroes the received bytes and the scaled samples of all four channels.
    void clear_dsplog_data();
    // Asks first when `ask`; then starts the recording, counts `wait_seconds` down and reads.
    // kNotStarted when the person said no.
    int start_log(int wait_seconds, bool ask);
    // Stops the controller's recording.
    void stop_log();
    // Reads the four blocks recorded with the controller's current settings and plots them.
    int read_log();
    static constexpr int kReadWhole = 1;
    static constexpr int kReadShort = 0;  // a block came short: its missing samples are 0
    static constexpr int kReadRefused = -1;
    static constexpr int kNotStarted = -2;
    // Asks, then resets. True when erased.
    bool erase_log();

    // --- the charts and the file
    // Scales (once per read) and fills both charts' histories.
    void plot_dsplog_data();
    // The scaled chart's axis runs 0 to `top` (at least 100).
    void set_scaled_axis(double top);
    // The raw chart's axis runs low to high (low below high).
    void set_raw_axis(int low, int high);
    ScaleLabels left_scale(int signal) const;
    std::string csv_text(bool raw) const;
    // Writes the file anew, whole or not at all; false after the message when it could not.
    bool write_csv(const std::filesystem::path& path, bool raw);
    // "plotlog_%d.csv" with the file counter.
    std::string proposed_file_name() const;
    // Opens the log folder on the desktop; says so when it cannot.
    bool explore_folder();

    DspSignalRecords dsp_sdata;
    std::array<DspChannelData, kDspChannelCount> data;
    // The signal each channel recorded in the last read (1 to 20).
    std::array<int, kDspChannelCount> dsplog_dataindex{1, 2, 6, 9};
    int dsplog_read = 0;
    // The samples per channel of the last read: what is plotted and written.
    int plotted_samples = 0;
    bool signed_data = false;
    int hispeed_data_mode = 0;
    int file_counter = 0;
    std::filesystem::path hs_log_data_folder;
    // Both charts draw from these: four traces each, one point per sample.
    TraceHistory raw_trace{kDspChannelCount, kDspMaxSampleCount};
    TraceHistory scaled_trace{kDspChannelCount, kDspMaxSampleCount};
    double scaled_axis_top = 100.0;
    int raw_axis_low = 0;
    int raw_axis_high = 65535;
    // What the panel's text shows: the signals read and how each block came.
    std::string info_text;
    // How the block being read stands after each line read ("Plot 2 maxbytes=4000\nbytes_read=...
    // bytes_to_read=4000 "), and the same as the engineer's trace line ("Reading DSP Log Data...Plot 2
    // maxbytes=4000 bytes_read_count=..."), which the panel shows at access level 5 only.
    std::string line_text;
    std::string line_trace;
    // The first 50 samples of the last plot, one line each.
    std::vector<std::string> first_samples;
    // The controller's run switch as last written.
    int run_switch = 0;

    // The data or the charts changed: after a reset, a plot, a change of an axis.
    EventList<> data_changed;
    // The run switch changed (recording or not).
    EventList<> run_switch_changed;
    // A line read of a block brought bytes: line_text and line_trace are new.
    EventList<> line_read;

private:
    // Line reads of one block until `wanted` bytes are in or a read brings nothing.
    int read_block(int channel, int wanted, int total);
    void decode(int channel, bool signed_switch);
    void fill_traces();
    void set_run_switch(int on);
    int value_of(int number) const;

    Services s_;
    bool panel_open_ = false;
    bool busy_ = false;
    int saved_get_data_on_ = 0;
};

}  // namespace zarn
