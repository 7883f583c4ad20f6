#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "link/connection.h"
#include "link/serial_link.h"
#include "link/transactions.h"
#include "monitor/channel_table.h"
#include "monitor/data_log.h"
#include "monitor/status_codes.h"
#include "runtime/clock.h"
#include "runtime/event_list.h"
#include "runtime/program_flags.h"
#include "ui/user_interface.h"
#include "variables/variable_table.h"

namespace zarn {

// The live data cycle: read the controller's data block, scale every channel
// in both unit systems, compute power and pressure margin, decode the status
// codes, feed the log and refresh the displays.
class LiveData {
public:
    struct Services {
        SerialLink& link;
        Transactions& tx;
        Connection& connection;
        VariableTable& vars;
        ChannelTable& channels;
        StatusCodes& status;
        DataLog& log;
        UserInterface& ui;
        Clock& clock;
    };
    explicit LiveData(Services s) : s_(s) {}

    // 1 for a whole block: exactly the expected bytes, with the line quiet after them. 0
    // otherwise: a block cut short, or a longer one (block_bytes holds what came).
    int atod_data_read();
    void atod_data_process();
    void calculate_power();
    void atod_data_update_numeric();
    // One pass of the run loop: 1 after a good pass, 0 when there was nothing
    // to do, -1 when the link counts as lost (connection_status 3), kPassStopped
    // when live data stopped because the controller's blocks are longer than the
    // definition, or shorter each time while it answers (the person is told so).
    int live_pass();
    static constexpr int kPassStopped = -2;
    void datatimer_tick();
    // The data command and block size follow the loaded definition.
    void definition_loaded();

    int pump_enabled_data = 0;
    int controller_ready_data = 0;
    int pump_mode_data = 0;
    long data_counts = 0;
    std::array<double, kChannelCount> strip_percent_data{};
    std::array<int, kChannelCount> strip_int_data{};
    double calculated_power_kw = 0.0;
    double calculated_power_hp = 0.0;
    double pump_displacement_percent = 0.0;
    int displacement_adj_style = 0;
    int pump_disp_data_limit = 0;

    // The engineer command panel's fields for the block read.
    int data_command = 600;
    int expected_bytes = 0;
    double read_delay = 0.0;
    // The tool panel's override of one channel's raw count, and its inspector.
    bool override_on = false;
    int override_channel = -1;
    int override_value = 0;
    int inspector_channel = -1;
    // The quick-settings field that stands in for data position 7 (the speed)
    // on a ZARN controller, which is mounted away from the pump; a common
    // motor speed until someone types the real one.
    int zarn_position7_override = 1800;
    // The calibration panel's test count for the cam sensor channel.
    int cam_test_count = 0;
    double cam_volts = 0.0;

    int data_errors = 0;
    int data_reads = 0;
    int data_retries = 0;
    std::string diagnostics_text;
    // How many bytes the last block read brought, also beyond the expected ones.
    int block_bytes = 0;

    // Raised after every pass read from the controller (not after a refresh of the numbers),
    // with one new point per trace: the channels' percents as plotted.
    EventList<const std::array<double, kChannelCount>&> pass_read;

    static constexpr int kMaxBlockBytes = 2 * kChannelCount;

private:
    // The bytes a block read asks for.
    int block_size() const { return std::min(expected_bytes, SerialLink::kMaxBlockRead); }
    void scale_channel(int i);
    // The tool panel's inspector: every step of one channel's scaling.
    void show_inspector(const PumpChannel& ch, int raw_read, int raw_used, double plotted);
    void append_diagnostics(const std::string& line);
    // A block of another size than the definition: live data stops and the data log is saved.
    int stop_for_block_size();

    Services s_;
    std::array<int, SerialLink::kMaxBlockRead> block_{};
};

}  // namespace zarn
