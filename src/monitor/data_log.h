#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "monitor/pump_channel.h"
#include "runtime/clock.h"
#include "ui/messages.h"
#include "ui/user_interface.h"

namespace zarn {

// The data log panel. Kept here until it joins the other panels in ui/panels.h.
inline constexpr int logPanel = 60;

namespace logpanel {
enum Control : int {
    start_button = 1,
    stop_button,
    file_name,
    status_lamp,   // on while logging
    status_line,   // "Logging...%d", "Log stopped"
    status_line2,  // "Saving log...", "cycle on...%d"
    mode_text,     // "Append" or "Truncate"
    saved_text,    // "Saved log file, index %d\n%s"
    live_text,     // the values of the last pass
    interval_ring,
    endurance_period,
    endurance_unit,
    endurance_on_time,
    save_period,
    channel_list,
};
}

// The log's places on the engineer panel and the tool panel, numbered clear of
// the controls those panels already have.
namespace devlog {
enum Control : int { log_switch = 101, log_item };
}
namespace toollog {
enum Control : int { log_index = 101, log_total };
}

// The entries of the log panel's interval ring. The ring's value is the
// number of seconds per row; 0 takes a row every live pass and 999 chooses
// the endurance cycle. The options file keeps the index of the entry, 0 to 8.
struct LogInterval {
    int seconds;
    const char* label;
};
inline constexpr int kEnduranceInterval = 999;
inline constexpr std::array<LogInterval, 9> kLogIntervals{{
    {0, "Every pass"},
    {1, "1 sec"},
    {5, "5 sec"},
    {10, "10 sec"},
    {30, "30 sec"},
    {60, "1 min"},
    {300, "5 min"},
    {600, "10 min"},
    {kEnduranceInterval, "Endurance"},
}};

// The endurance period's unit ring: its value is seconds per unit.
// Two units, as the options file keeps the choice as 0 or 1.
inline constexpr std::array<LogInterval, 2> kEnduranceUnits{{
    {1, "Seconds"},
    {60, "Minutes"},
}};

// The CSV data log: rows of live channel values collected in memory by the
// live cycle and appended to a file every few minutes and when logging stops.
//
// The live cycle calls log_channel() for each enabled channel of a pass and
// end_of_pass() after them; the one-second timer calls timer_tick().
//
// A save reaches the file whole or not at all: when it fails, the user is told,
// the file is left as it was and the rows stay in memory for the next save.
class DataLog {
public:
    static constexpr int kRows = 31999;
    // When the row to fill reaches this one, logging stops and the rows are saved.
    static constexpr int kFullRow = 31998;
    using Row = std::array<double, kChannelCount>;

    DataLog(UserInterface& ui, Clock& clock, Messages& messages,
            const std::array<PumpChannel, kChannelCount>& pump_data);

    // --- starting and stopping
    // The start button: asks for the file (and before overwriting one), then
    // start_log. 1 when logging started, 0 when not.
    int startdata_log();
    // Starts a run into `path` without questions. 0 while already logging.
    int start_log(const std::filesystem::path& path);
    // The stop button: asks, then stop_datalog.
    void stopdata_log();
    // Stops and saves; also when the controller is disconnected.
    void stop_datalog();

    // --- the live cycle and the timer
    void log_channel(int index);
    void end_of_pass();
    void timer_tick();

    // --- settings of the log panel
    // The interval ring's value; endurance (999) takes the period, the value
    // of the period's unit ring and the on time in seconds. Ignored while logging.
    void set_log_time(int value, int endurance_period, int endurance_unit, int on_time);
    // Interval entry 1, shown and applied; the options file asks for it after loading.
    void set_log_control_index();
    // The save-period field, in minutes; read after each save.
    void set_save_period(int minutes);
    // Fills the interval ring and the endurance unit ring.
    void show_log_lists();

    // 1 when written or when there was nothing to write, 0 when the file could
    // not be opened or written (the rows are kept).
    int save_log_data(const std::filesystem::path& path);

    void update_log_controls_dimmed(bool port_open);
    void set_log_buttons_visible();
    // Opens a log file chosen by the user in the spreadsheet program.
    int log_setfile_click();
    // Opens log_data_folder in the file explorer.
    int explorelog_click();

    // A new channel definition gives the first 20 columns another meaning.
    void clear_columns();

    // --- the log's state
    std::vector<Row> datalog_array;
    std::vector<std::string> datalog_time;
    int log_data_index = 0;
    int log_status = 0;
    int stop_data_log = 0;
    std::filesystem::path data_log_filename;
    // The file the last run was saved to.
    std::filesystem::path last_saved_log;
    std::filesystem::path log_data_folder;
    int log_data_points_saved = 0;
    int log_data_save_start = 0;
    int append_log_data = 0;
    int log_unlimited_data_points = 1;
    int log_time = 0;
    int log_endurance = 0;
    int log_cycle_min = 0;
    int log_cycle_max = 0;
    int log_endurance_active = 0;
    int log_seconds = 0;
    int log_save_secs = 0;
    int save_log_time = 1;
    int log_data_interval_index = 1;

private:
    static bool logs(const PumpChannel& channel) { return channel.enabled != 0 && channel.trace_on == 1; }
    void begin_pass_row();
    void next_row();
    void restart_buffer();
    void finish_run();
    std::string log_file_text() const;
    void show_status2(const std::string& text);
    void show_tool_counters();
    void show(int control, const std::string& text);

    UserInterface& ui_;
    Clock& clock_;
    Messages& messages_;
    const std::array<PumpChannel, kChannelCount>& pump_data_;

    // Which channels each row holds. A row keeps the columns of the pass that
    // filled it, so a channel switched on mid-run never prints a value that
    // was not logged, and one switched off keeps its values in earlier rows.
    std::vector<std::uint64_t> row_channels_;
    // The channels logged when the run started: the file's columns.
    std::uint64_t run_columns_ = 0;
    // A pass is writing the current row: its first channel cleared the row.
    bool pass_open_ = false;
    // The current row holds at least one pass. The interval timer steps only
    // past such a row, so a pause in live data leaves no empty rows.
    bool row_filled_ = false;
    std::string live_text_;
    std::string status_line2_;
    int save_period_field_ = 1;
    bool port_open_ = false;
};

}  // namespace zarn
