#include <algorithm>

#include "monitor/data_log.h"
#include "runtime/atomic_file.h"
#include "runtime/text_format.h"

namespace zarn {

std::string DataLog::log_file_text() const {
    std::string text;
    if (log_data_points_saved == 0) {
        text = strformat("ZARER LOGGED DATA FILE,File date,%s,File time,%s,\n", clock_.date_str().c_str(),
                         clock_.time_str().c_str());
        std::string names = " ,";
        std::string units = " ,";
        for (int c = 0; c < kChannelCount; ++c) {
            if (((run_columns_ >> c) & 1U) == 0) continue;
            names += pump_data_[c].name + ",";
            units += pump_data_[c].shown_unit() + ",";
        }
        text += names + "\n" + units + "\n";
    }
    const int first = append_log_data != 0 ? log_data_save_start : 0;
    for (int r = std::max(first, 0); r < log_data_index && r < kRows; ++r) {
        text += datalog_time[r];
        text += ',';
        // A channel switched off during the run leaves its cell empty: the columns stay under
        // their names.
        for (int c = 0; c < kChannelCount; ++c) {
            if (((run_columns_ >> c) & 1U) == 0) continue;
            if (((row_channels_[r] >> c) & 1U) != 0) text += format_real(datalog_array[r][c], 2);
            text += ',';
        }
        text += '\n';
    }
    return text;
}

int DataLog::save_log_data(const std::filesystem::path& path) {
    if (log_data_index <= 0) return 1;
    const bool append = log_data_points_saved >= 1;
    const std::string mode = append ? "Append" : "Truncate";
    show(logpanel::mode_text, mode);

    const std::string text = log_file_text();
    // The first write of a run replaces the file, so a failure leaves the earlier file as it was.
    const FileWrite result = path.empty() ? FileWrite::not_opened
                             : append     ? append_to_file(path, text)
                                          : replace_file(path, text);
    if (result != FileWrite::written) {
        const char* what = result == FileWrite::not_opened ? "open" : "write";
        ui_.message_box("SYSTEM ERROR",
                        strformat("ERROR: Could not %s log file\n%s", what, path.string().c_str()));
        return 0;
    }

    const int first = append_log_data != 0 ? log_data_save_start : 0;
    log_data_points_saved += log_data_index - std::max(first, 0);
    log_data_save_start = log_data_index;
    if (log_unlimited_data_points != 0) restart_buffer();
    show(logpanel::saved_text, strformat("Saved log file, index %d\n%s", log_data_index, mode.c_str()));
    show_tool_counters();
    return 1;
}

// The row being filled moves to the top, so an interval row that is still
// collecting passes is not lost when the rows before it are saved.
void DataLog::restart_buffer() {
    if (row_filled_ && log_data_index > 0 && log_data_index < kRows) {
        datalog_array[0] = datalog_array[log_data_index];
        datalog_time[0] = datalog_time[log_data_index];
        row_channels_[0] = row_channels_[log_data_index];
    }
    log_data_index = 0;
    log_data_save_start = 0;
}

}  // namespace zarn
