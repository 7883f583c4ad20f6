/*
 * Handles the communication tool panel's controls by acting on the connection's live-data flag and
 * the LiveData counters, and shows the results on the panels.
 */
#include "monitor/comm_tool.h"

#include "ui/panels.h"

namespace zarn {

void CommTool::datasw_click(int on) {
    // Any nonzero value is stored as 1.
    s_.connection.get_data_on = on != 0 ? 1 : 0;
    // A single block read would only come between two reads of the live data.
    s_.ui.set_dimmed(ctrl(comtoolPanel, comtool::read_data_button), s_.connection.get_data_on == 1);
}

void CommTool::readdata_click() {
    // When the read fails, nothing is decoded or shown.
    if (!s_.live.atod_data_read()) return;
    s_.live.atod_data_process();
    s_.live.atod_data_update_numeric();
}

void CommTool::sectimer_5sec() {
    LiveData& live = s_.live;
    // With 40 reads since the last tick the rate is 8 per second; with live data off it is 0. The
    // counter is cleared either way.
    const double rate =
        s_.connection.get_data_on == 1 ? static_cast<double>(live.data_counts) / kRatePeriod : 0.0;
    s_.ui.set_value(ctrl(comtoolPanel, comtool::read_rate), rate);
    live.data_counts = 0;
}

void CommTool::comreseterr_click() {
    // Clears the connection's errors, then the LiveData counters, and zeroes their displays.
    s_.connection.comreseterr();
    LiveData& live = s_.live;
    live.data_errors = 0;
    live.data_reads = 0;
    live.data_retries = 0;
    s_.ui.set_value(ctrl(diagcomPanel, diagcom::error_percent), 0.0);
    s_.ui.set_value(ctrl(diagcomPanel, diagcom::retries), 0);
}

}  // namespace zarn
