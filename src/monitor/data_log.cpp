#include "monitor/data_log.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "runtime/text_format.h"
#include "ui/panels.h"

namespace zarn {

namespace {

ControlRef log_control(logpanel::Control control) { return ControlRef{logPanel, control}; }

std::uint64_t column_bit(int channel) { return std::uint64_t{1} << channel; }

}  // namespace

DataLog::DataLog(UserInterface& ui, Clock& clock, Messages& messages,
                 const std::array<PumpChannel, kChannelCount>& pump_data)
    : datalog_array(kRows, Row{}),
      datalog_time(kRows),
      ui_(ui),
      clock_(clock),
      messages_(messages),
      pump_data_(pump_data),
      row_channels_(kRows, 0) {}

void DataLog::show(int control, const std::string& text) {
    ui_.set_text(ControlRef{logPanel, control}, text);
}

void DataLog::show_status2(const std::string& text) {
    status_line2_ = text;
    show(logpanel::status_line2, text);
}

void DataLog::show_tool_counters() {
    ui_.set_value(ctrl(toolPanel, toollog::log_index), log_data_index);
    ui_.set_value(ctrl(toolPanel, toollog::log_total), log_data_points_saved + log_data_index);
}

// --- starting and stopping

int DataLog::startdata_log() {
    if (log_status != 0) return 0;
    FileChoice choice;
    choice.start_folder = log_data_folder;
    choice.pattern = "*.csv";
    choice.title = "ZARN/OLVE GUI DATA LOG-Select or enter file name";
    choice.save = true;
    std::optional<std::filesystem::path> chosen = ui_.select_file(choice);
    if (!chosen || chosen->empty()) return 0;
    // A name typed without an extension is a CSV file all the same; without ".csv" the
    // spreadsheet program and the program's own file choice would not see it.
    if (!chosen->has_extension()) *chosen += ".csv";
    std::error_code ec;
    if (std::filesystem::exists(*chosen, ec) &&
        !ui_.yes_no("ZARN/OLVE GUI DATA LOG",
                    "Selected file exists:\n" + chosen->string() + "\n\nDo you want to overwrite the file?"))
        return 0;
    return start_log(*chosen);
}

int DataLog::start_log(const std::filesystem::path& path) {
    if (log_status != 0 || path.empty()) return 0;
    // Rows left over when the last run's final save failed belong to that
    // run's file; the reason it failed (the file open in the spreadsheet
    // program, a removed stick) may be gone by now.
    if (log_data_index > 0 && !data_log_filename.empty()) save_log_data(data_log_filename);

    append_log_data = 0;
    log_data_points_saved = 0;
    log_data_save_start = 0;
    data_log_filename = path;
    // The columns of the run are those logged when it starts; the header names them.
    run_columns_ = 0;
    for (int c = 0; c < kChannelCount; ++c)
        if (logs(pump_data_[c])) run_columns_ |= column_bit(c);
    log_status = 1;
    log_seconds = 0;
    log_unlimited_data_points = 1;
    stop_data_log = 0;
    // The save period and the endurance cycle count from the start of the run,
    // not from whenever the last run ended.
    log_save_secs = 0;
    log_endurance_active = 0;
    pass_open_ = false;
    row_filled_ = false;

    if (log_data_index > 0) {
        // Still not saved: rather than drop them, they open the new file.
        messages_.show_timed_message(
            strformat("Rows of the last log that could not be saved (%d)\nbegin the new log file",
                      log_data_index),
            2);
        save_log_data(data_log_filename);
    }

    ui_.set_value(ctrl(devPanel, devlog::log_switch), 1);
    update_log_controls_dimmed(port_open_);
    set_log_buttons_visible();
    show_tool_counters();
    return 1;
}

void DataLog::stopdata_log() {
    if (log_status != 1) return;
    if (ui_.yes_no("ZARN/OLVE GUI-LOG ACTIVE", "Data Log is active\nDo you want to stop logging data"))
        stop_datalog();
}

void DataLog::stop_datalog() {
    if (log_status != 1) return;
    finish_run();
}

void DataLog::finish_run() {
    log_status = 0;
    pass_open_ = false;
    show_status2("Saving log...");
    // After a failed save the file name and the count of rows already in it
    // stay with the kept rows, so the next start can append them there.
    if (save_log_data(data_log_filename) == 1) {
        log_data_points_saved = 0;
        last_saved_log = data_log_filename;
        data_log_filename.clear();
    }
    log_save_secs = 0;
    ui_.set_value(ctrl(devPanel, devlog::log_switch), 0);
    update_log_controls_dimmed(port_open_);
    set_log_buttons_visible();
    show_tool_counters();
}

// --- the live cycle and the timer

void DataLog::begin_pass_row() {
    pass_open_ = true;
    live_text_.clear();
    if (log_data_index < 0 || log_data_index >= kRows) return;
    row_channels_[log_data_index] = 0;
    datalog_time[log_data_index] = clock_.get_date_now() + " " + clock_.get_time_now();
}

void DataLog::log_channel(int index) {
    if (log_status != 1 || index < 0 || index >= kChannelCount) return;
    const PumpChannel& channel = pump_data_[index];
    if (!logs(channel) || (run_columns_ & column_bit(index)) == 0) return;
    if (!pass_open_) begin_pass_row();
    if (log_data_index < 0 || log_data_index >= kRows) return;
    const double value = channel.shown_value();
    datalog_array[log_data_index][index] = value;
    row_channels_[log_data_index] |= column_bit(index);
    live_text_ += strformat("%s, %s\n", channel.name.c_str(), format_real(value, 2).c_str());
}

void DataLog::next_row() {
    if (log_data_index >= kFullRow) return;
    ++log_data_index;
    row_filled_ = false;
}

void DataLog::end_of_pass() {
    if (log_status == 1) {
        // A pass without a logged channel still stamps its row.
        if (!pass_open_) begin_pass_row();
        pass_open_ = false;
        row_filled_ = true;
        show(logpanel::live_text, live_text_);
        if (stop_data_log == 0) {
            const std::string logging = strformat("Logging...%d", log_data_points_saved + log_data_index);
            show(logpanel::status_line, logging);
            ui_.set_text(ctrl(devPanel, devlog::log_item), logging);
            if (log_time == 0 || (log_endurance == 1 && log_endurance_active == 1)) next_row();
            if (log_save_secs >= save_log_time * 60) {
                show_status2("Saving log...");
                save_log_data(data_log_filename);
                save_log_time = save_period_field_;
                log_save_secs = 0;
            }
            // Checked after the row stepped, so the pass that filled the last
            // free row is saved with the others.
            if (log_data_index >= kFullRow) stop_data_log = 1;
        }
        if (stop_data_log != 0) {
            ui_.set_text(ctrl(devPanel, devlog::log_item), strformat("LOGGED:%d", log_data_index));
            finish_run();
            show(logpanel::status_line, "Log Stopped");
            stop_data_log = 0;
        }
    }
    show_tool_counters();
    if (log_save_secs > 2 && status_line2_ == "Saving log...") show_status2("");
}

void DataLog::timer_tick() {
    ++log_seconds;
    ++log_save_secs;
    const bool logging = log_status == 1 && log_time > 0;
    if (log_endurance == 0) {
        if (logging && log_seconds >= log_time && row_filled_) {
            next_row();
            log_seconds = 0;
            show_status2("");
        }
        return;
    }
    if (logging) {
        if (log_seconds >= log_cycle_min && log_seconds < log_cycle_max) {
            log_endurance_active = 1;
        } else if (log_seconds >= log_cycle_max && log_seconds >= log_cycle_min && log_seconds > 0) {
            log_seconds = 0;
            log_endurance_active = 0;
        }
    }
    if (log_status != 1)
        show_status2("");
    else if (log_endurance_active == 1)
        show_status2(strformat("cycle on...%d", log_cycle_max - log_seconds));
    else
        show_status2(strformat("cycle off...%d", log_cycle_min - log_seconds));
}

// --- settings of the log panel

void DataLog::set_log_time(int value, int endurance_period, int endurance_unit, int on_time) {
    if (value < 0 || log_status == 1) return;
    const auto entry = std::find_if(kLogIntervals.begin(), kLogIntervals.end(),
                                    [&](const LogInterval& i) { return i.seconds == value; });
    if (entry != kLogIntervals.end())
        log_data_interval_index = static_cast<int>(entry - kLogIntervals.begin());
    if (value != kEnduranceInterval) {
        log_time = value;
        log_endurance = 0;
    } else {
        log_cycle_min = endurance_unit * endurance_period;
        log_cycle_max = endurance_unit * endurance_period + on_time;
        log_time = endurance_period;
        log_endurance = 1;
    }
    update_log_controls_dimmed(port_open_);
}

void DataLog::set_log_control_index() {
    if (log_status == 1) return;
    log_data_interval_index = 1;
    ui_.set_value(log_control(logpanel::interval_ring), kLogIntervals[1].seconds);
    set_log_time(kLogIntervals[1].seconds, 0, 0, 0);
}

// A period of 0 would save on every pass.
void DataLog::set_save_period(int minutes) { save_period_field_ = std::max(1, minutes); }

void DataLog::show_log_lists() {
    std::vector<std::pair<int, std::string>> items;
    for (const LogInterval& i : kLogIntervals) items.emplace_back(i.seconds, i.label);
    ui_.set_items(log_control(logpanel::interval_ring), items);
    items.clear();
    for (const LogInterval& u : kEnduranceUnits) items.emplace_back(u.seconds, u.label);
    ui_.set_items(log_control(logpanel::endurance_unit), items);
}

void DataLog::update_log_controls_dimmed(bool port_open) {
    port_open_ = port_open;
    const bool logging = log_status == 1;
    // After a run the file it was saved to stays in view, whole, beside "Open log folder".
    show(logpanel::file_name, !data_log_filename.empty() ? data_log_filename.filename().string()
                              : !last_saved_log.empty()  ? "Saved to " + last_saved_log.string()
                                                         : std::string());
    ui_.set_value(log_control(logpanel::status_lamp), log_status);
    show(logpanel::status_line, logging ? "Logging data..." : "Log stopped");

    const bool idle_dimmed = logging || !port_open;
    const bool endurance_dimmed = logging || !(port_open && log_endurance == 1);
    ui_.set_dimmed(log_control(logpanel::start_button), idle_dimmed);
    ui_.set_dimmed(log_control(logpanel::interval_ring), idle_dimmed);
    ui_.set_dimmed(log_control(logpanel::save_period), idle_dimmed);
    ui_.set_dimmed(log_control(logpanel::endurance_period), endurance_dimmed);
    ui_.set_dimmed(log_control(logpanel::endurance_unit), endurance_dimmed);
    ui_.set_dimmed(log_control(logpanel::endurance_on_time), endurance_dimmed);
    ui_.set_dimmed(log_control(logpanel::channel_list), logging);
}

void DataLog::set_log_buttons_visible() {
    ui_.set_visible(log_control(logpanel::start_button), log_status != 1);
    ui_.set_visible(log_control(logpanel::stop_button), log_status == 1);
}

// The spreadsheet program and the explorer are reached through the desktop's
// open action, never through a command line, so no path is ever read as a command.
int DataLog::log_setfile_click() {
    FileChoice choice;
    choice.start_folder = log_data_folder;
    choice.pattern = "*.csv";
    choice.title = "ZARN GUI DATA LOG-Select or enter file name";
    int result = 0;
    const auto chosen = ui_.select_file(choice);
    std::error_code ec;
    if (chosen && std::filesystem::is_regular_file(*chosen, ec)) {
        if (ui_.open_path(*chosen)) {
            result = 1;
        } else {
            ui_.message_box(
                "SYSTEM ERROR",
                "ERROR: Could not open the log file in the spreadsheet program\n" + chosen->string());
            result = -1;
        }
    }
    update_log_controls_dimmed(port_open_);
    return result;
}

int DataLog::explorelog_click() {
    if (ui_.open_path(log_data_folder)) return 1;
    ui_.message_box("SYSTEM ERROR", "ERROR: Could not open the log folder\n" + log_data_folder.string());
    return -1;
}

void DataLog::clear_columns() {
    for (Row& row : datalog_array) std::fill(row.begin(), row.begin() + 20, 0.0);
}

}  // namespace zarn
