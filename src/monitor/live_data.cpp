/*
 * Runs the live data cycle: each pass reads the controller's data block, turns its byte pairs into
 * raw counts, scales every channel into two unit systems and a percent, logs and plots them and
 * refreshes the panels. live_pass drives it in order: atod_data_read fills block_ and the
 * channels' raw counts, then atod_data_process scales each channel through scale_channel (which
 * feeds the log per enabled channel and closes the pass with end_of_pass), then status codes, the
 * numeric panels and the pass_read event follow. A block of the wrong size goes to
 * stop_for_block_size instead, which saves the log before telling the person.
 */
#include "monitor/live_data.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "link/byte_text.h"
#include "monitor/channel_text.h"
#include "runtime/text_format.h"
#include "ui/panels.h"
#include "variables/scaling.h"

namespace zarn {

namespace {

// Data command 700 moves the three state words from positions 10 to 12 down to 7 to 9.
constexpr int kKx07Data = 700;
// A loaded definition with this command value skips the position-7 override, the channel 6 cut-off
// and the channel 9 formula.
constexpr int kZarnSpecial = 604;
// A range_min of exactly this value marks a channel whose count is read as a signed 16-bit number.
constexpr int kSigned16 = -32767;
// Indexed by pump_mode_data 0 to 4, giving the indicator's value: mode 3 shows as 2.
constexpr int kModeIndicator[5] = {0, 1, 0, 2, 4};

// NaN (the only value unequal to itself) gives 0, values beyond int clamp to INT_MIN or INT_MAX,
// others truncate toward zero: -2.7 gives -2, 1e12 gives INT_MAX.
int truncate(double x) {
    if (!(x == x)) return 0;
    if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(x);
}

// In these control modes the computed power and margin channels are forced to 0.
bool torque_mode(int mode) { return mode == 4 || mode == 5 || mode == 10; }

// A definition file as the person knows it: within the program folder from there
// ("cmddef/cancmd600.csv"), elsewhere whole.
std::string definition_name(const ChannelTable& table) {
    // lexically_relative is empty when the roots differ and starts with ".." when the file lies
    // outside the program folder; either case shows the whole path.
    const std::filesystem::path inside = table.loaded_file.lexically_relative(table.program_dir);
    const bool within = !inside.empty() && *inside.begin() != "..";
    return (within ? inside : table.loaded_file).generic_string();
}

}  // namespace

// Must run after a definition loads: two bytes per data point, so 24 points expect 48 bytes,
// capped later by block_size.
void LiveData::definition_loaded() {
    data_command = s_.channels.data_cmd_value;
    expected_bytes = 2 * s_.channels.file_adtod_data_points;
}

void LiveData::append_diagnostics(const std::string& line) {
    diagnostics_text += line + "\n";
    s_.ui.append_line(ctrl(diagcomPanel, diagcom::diagnostics_text), line);
}

// block_ is filled with -1 first, so positions the read did not reach stay -1; command 606 gets an
// extra millisecond before the usual read_delay.
int LiveData::atod_data_read() {
    s_.link.reading_atod_data = 1;
    block_.fill(-1);
    s_.tx.send_read_command(data_command);
    if (data_command == 606) s_.clock.delay(0.001);
    s_.clock.delay(read_delay);
    const int expected = block_size();
    const int received = s_.link.comreadbytes_data(expected, block_);
    s_.ui.set_value(ctrl(comtoolPanel, comtool::received_count), received);
    s_.ui.set_value(ctrl(comtoolPanel, comtool::expected_count), expected);
    int result = 1;
    block_bytes = received;
    if (received != expected) {
        ++data_errors;
        result = 0;
        append_diagnostics(strformat("ERROR-Expected %d, %d bytes received at %s on %s", expected, received,
                                     s_.clock.time_str().c_str(), s_.clock.date_str().c_str()));
    }
    ++data_reads;
    s_.ui.set_value(ctrl(diagcomPanel, diagcom::reads), data_reads);
    s_.ui.set_value(ctrl(diagcomPanel, diagcom::data_errors), data_errors);
    // data_reads is counted before this division, so it is never zero: 3 errors in 60 reads shows
    // 5.
    s_.ui.set_value(ctrl(diagcomPanel, diagcom::error_percent), 100.0 * data_errors / data_reads);

    if (result == 1) {
        ChannelTable& ch = s_.channels;
        // On a ZARN connection data position 7 carries the typed value instead of the
        // controller's, except under definition 604.
        const bool zarn_override = s_.connection.ZARN_pump && ch.loaded_data_cmdval != kZarnSpecial;
        // Only positions both defined and actually covered by the expected bytes are decoded.
        const int positions = std::min(ch.file_adtod_data_points, expected / 2);
        std::array<int, kChannelCount> values{};
        std::string hex, dec;
        for (int p = 0; p < positions && p < kChannelCount; ++p) {
            // High byte first: 0x01, 0x2C gives 300.
            const int hi = block_[2 * p], lo = block_[2 * p + 1];
            int value = hi * 256 + lo;
            if (zarn_override && p == 7) value = zarn_position7_override;
            values[p] = value;
            // num_data_index maps a data position to its channel; a position mapped out of range
            // sets no raw count.
            const int k = ch.num_data_index[p];
            if (k >= 0 && k < kChannelCount) ch.pump_data[k].raw = value;
            hex += dectohex2(hi) + "," + dectohex2(lo) + "\n";
            dec += std::to_string(hi) + "," + std::to_string(lo) + "\n";
        }
        s_.ui.set_text(ctrl(devPanel, dev::hex_pairs), hex);
        s_.ui.set_text(ctrl(devPanel, dev::dec_pairs), dec);
        // values starts zeroed, so a state word beyond the decoded positions reads as 0.
        const int first_state = data_command == kKx07Data ? 7 : 10;
        pump_enabled_data = values[first_state];
        controller_ready_data = values[first_state + 1];
        pump_mode_data = values[first_state + 2];
        // Implausible state words are only reported; they are kept as read.
        if (pump_mode_data > 4 || pump_enabled_data > 1 || controller_ready_data > 1)
            append_diagnostics(
                strformat("ERROR-pump_mode_data=%d, pump_enabled_data=%d controller_ready_data=%d",
                          pump_mode_data, pump_enabled_data, controller_ready_data));
        s_.status.decode(std::span<const int>(block_.data(), static_cast<size_t>(expected)),
                         ch.status_byte_index);
    }
    // Cleared on both the good and the failed path; data_counts counts every read attempt.
    s_.link.reading_atod_data = 0;
    ++data_counts;
    return result;
}

void LiveData::calculate_power() {
    const ChannelArray& ch = s_.channels.pump_data;
    // Uses channels 1 and 4 as already scaled in this pass, since scale_channel runs in ascending
    // order and calls this at channel 7; results under 1 kW show as 0.
    calculated_power_kw = 0.75 * ch[7].scaled_value[0] * ch[1].percent_int * ch[4].scaled_value[0] / 600000.0;
    if (calculated_power_kw < 1.0) calculated_power_kw = 0.0;
    calculated_power_hp = calculated_power_kw * 1.341;
    s_.ui.set_text(ctrl(devPanel, dev::power_text),
                   strformat("%.2f kW, %.2f HP", calculated_power_kw, calculated_power_hp));
}

void LiveData::atod_data_process() {
    // strip_int_data is zeroed so channels past atod_data_points plot at 0; end_of_pass runs only
    // after every channel has been logged.
    strip_int_data.fill(0);
    const int points = std::min(s_.channels.atod_data_points, kChannelCount);
    for (int i = 0; i < points; ++i) scale_channel(i);
    s_.log.end_of_pass();
}

void LiveData::scale_channel(int i) {
    ChannelTable& table = s_.channels;
    PumpChannel& ch = table.pump_data[i];
    const int loaded = table.loaded_data_cmdval;
    // The override replaces the raw count before any scaling; a negative override is wrapped, so
    // -1 becomes 65534.
    if (override_on && override_channel == i)
        ch.raw = override_value < 0 ? override_value + 65535 : override_value;

    const int r = ch.raw;
    int off = ch.count_offset;
    ch.signed16 = false;
    // Channels with a negative range drop count_offset: the signed kind reads 0xFFFE as -2, the
    // others turn counts above 32767 negative, so 40000 becomes -25535. r keeps the count as read
    // for the inspector.
    if (ch.range_min[0] < 0) {
        if (ch.range_min[0] == kSigned16) {
            ch.raw = static_cast<std::int16_t>(static_cast<std::uint16_t>(r & 0xFFFF));
            ch.signed16 = true;
        } else if (r > 32767) {
            ch.raw = r - 65535;
        }
        off = 0;
    }
    const int x = ch.raw;

    if (i == table.torque_cmd_index || i == table.torque_data_index) {
        int lbf_in = 0;
        ch.eng_max = get_torq_cmd_max(s_.vars, lbf_in);
    }
    // Channel 2 is fixed at -100 to 100 over counts -4000 to 4000, a slope of 200/8000 = 0.025.
    if (i == 2) {
        ch.eng_min = -100;
        ch.eng_max = 100;
        ch.count_min = -4000;
        ch.count_max = 4000;
        ch.percent_offset = 100;
    }
    if ((i == 0 || i == 1) && s_.vars.disp_cal.adjust) ch.eng_min = truncate(s_.vars.disp_cal.offset);
    // Equal count limits would divide by zero, so the previous slope is kept.
    if (ch.count_max != ch.count_min)
        ch.slope = static_cast<double>(ch.eng_max - ch.eng_min) / (ch.count_max - ch.count_min);

    int d = x;
    if (i == 6 && loaded != kZarnSpecial && x > 32767) d = 0;
    // Channel 0 is held to 100..4000: 5000 becomes 4000, while 40000 and 50 both become 100.
    if (i == 0) {
        if (x > 4000) d = 4000;
        if (x < 100 || x > 32767) d = 100;
    }
    double value = ch.eng_offset + ch.slope * (off + d);
    if (i == 0 || i == 1) {
        // Displacement channels replace the linear value: style 0 gives (4000 - 100) / 39 = 100 at
        // full count, style 1 gives (4000 - 2050) / 19.5 = 100.
        if (displacement_adj_style == 0) {
            value = (d - 100) / 39.0;
            if (pump_disp_data_limit == 1 && d >= 32767) value = -(65535 - d) / 34.0;
        } else {
            value = (d - 2050) / 19.5;
        }
    }
    ch.scaled_value[0] = value;
    // The second unit system is derived from the first, or copied when the channel has precision
    // and identical ranges in both.
    ch.scaled_value[1] = ch.unit_offset + ch.unit_factor * value;
    if (ch.precision > 0 && ch.range_min[0] == ch.range_min[1] && ch.range_max[0] == ch.range_max[1])
        ch.scaled_value[1] = ch.scaled_value[0];
    if (ch.signed16) ch.scaled_value[0] = ch.scaled_value[1] = ch.raw;
    // Power is computed when channel 7 is reached, so a power channel indexed below 7 shows the
    // previous pass's power.
    if (i == 7) calculate_power();

    const bool computed = i == table.atod_power_index || i == table.atod_margin_index;
    if (i == table.atod_power_index) {
        ch.scaled_value[0] = calculated_power_kw;
        ch.scaled_value[1] = calculated_power_hp;
    } else if (i == table.atod_margin_index) {
        // Margin is channel 4 minus channel 10 in each unit; a margin channel indexed below 10
        // uses channel 10's value from the previous pass.
        for (int u = 0; u < 2; ++u)
            ch.scaled_value[u] = table.pump_data[4].scaled_value[u] - table.pump_data[10].scaled_value[u];
    }
    if (computed && torque_mode(s_.vars.pump_control_mode())) ch.scaled_value[0] = ch.scaled_value[1] = 0.0;

    // Compared as unsigned, so a negative count ranks above any non-negative one.
    const auto ux = static_cast<std::uint32_t>(x);
    if (ux > static_cast<std::uint32_t>(ch.max_count)) ch.max_count = x;
    if (ux < static_cast<std::uint32_t>(ch.min_count)) ch.min_count = x;

    // The computed channels have no span of their own: they plot at 0.
    const int span = ch.eng_max + ch.percent_offset;
    // With eng_max 100 and percent_offset 100 the slope is 0.5, so a value of 0 plots at 50
    // percent.
    ch.percent_slope = span != 0 ? 100.0 / span : 0.0;
    ch.percent = ch.percent_slope * (ch.scaled_value[0] + ch.percent_offset);
    if (computed && ch.scaled_value[0] == 0) ch.percent = 0;
    ch.percent_int = truncate(ch.percent);

    if (i == 11) {
        // A non-zero calibration test count takes the place of the raw count.
        const int n = cam_test_count > 0 ? cam_test_count : ch.raw;
        cam_volts = 0.06 + 0.001085334418667752 * n;
    }
    // Channel 9 overwrites both unit values with its own linear formula of the unsigned raw count.
    if (i == 9 && loaded != kZarnSpecial)
        ch.scaled_value[0] = ch.scaled_value[1] = static_cast<std::uint32_t>(ch.raw) * 0.012482 - 4.30103;

    // The lowest and highest values shown, from the values themselves and from the first one
    // on: converting the extreme counts back gave the error channels a minimum above their
    // maximum, and the computed channels none at all.
    for (int u = 0; u < 2; ++u) {
        if (!ch.extremes_seen || ch.scaled_value[u] < ch.min_seen_value[u])
            ch.min_seen_value[u] = ch.scaled_value[u];
        if (!ch.extremes_seen || ch.scaled_value[u] > ch.max_seen_value[u])
            ch.max_seen_value[u] = ch.scaled_value[u];
    }
    ch.extremes_seen = true;

    strip_percent_data[i] = ch.percent;
    strip_int_data[i] = truncate(ch.percent);
    // Displacement channels plot on their own scale: style 1 maps percent_int -100..100 to 0..100
    // by integer division, 45 giving 72.
    if (i == 0 || i == 1) {
        if (displacement_adj_style == 0)
            strip_percent_data[i] = pump_disp_data_limit == 1 ? (ch.percent_int + 20) * 0.8 : ch.percent_int;
        else
            strip_percent_data[i] = (ch.percent_int + 100) / 2;
    }
    if (i == 1) pump_displacement_percent = ch.scaled_value[0];
    // The inspector gets both the count as read and the count after signed conversion.
    if (i == inspector_channel) show_inspector(ch, r, x, strip_percent_data[i]);
    if (ch.enabled) s_.log.log_channel(i);
}

void LiveData::show_inspector(const PumpChannel& ch, int raw_read, int raw_used, double plotted) {
    s_.ui.set_text(
        ctrl(toolPanel, tool::inspector_text),
        strformat("%s\nraw %d, as used %d\ncounts %d to %d, eng %d to %d\nslope %g, eng offset %d\n"
                  "value %g %s, %g %s\npercent slope %g, percent offset %d\npercent %g, plotted %g",
                  ch.name.c_str(), raw_read, raw_used, ch.count_min, ch.count_max, ch.eng_min, ch.eng_max,
                  ch.slope, ch.eng_offset, ch.scaled_value[0], ch.unit_name[0].c_str(), ch.scaled_value[1],
                  ch.unit_name[1].c_str(), ch.percent_slope, ch.percent_offset, ch.percent, plotted));
}

void LiveData::atod_data_update_numeric() {
    const ChannelTable& table = s_.channels;
    // Unit system 1 only when display_units is 1; any other setting shows the first.
    const int u = s_.vars.display_units == 1 ? 1 : 0;
    std::string names, values, minimums, maximums, percents;
    auto number = [&](const PumpChannel& ch, double v) { return channel_value_text(ch, v, u) + "\n"; };
    for (int i = 0; i < table.atod_data_points && i < kChannelCount; ++i) {
        const PumpChannel& ch = table.pump_data[i];
        // An unlisted channel still adds an empty line to every column, keeping the five text
        // columns aligned row by row.
        if (!channel_listed(ch)) {
            names += "\n";
            values += "\n";
            minimums += "\n";
            maximums += "\n";
            percents += "\n";
            continue;
        }
        names += ch.name + "\n";
        values += number(ch, ch.scaled_value[u]);
        minimums += number(ch, ch.min_seen_value[u]);
        maximums += number(ch, ch.max_seen_value[u]);
        percents += channel_percent_text(ch) + "\n";
    }
    UserInterface& ui = s_.ui;
    ui.set_text(ctrl(dataPanel, data::names), names);
    ui.set_text(ctrl(dataPanel, data::values), values);
    ui.set_text(ctrl(dataPanel, data::minimums), minimums);
    ui.set_text(ctrl(dataPanel, data::maximums), maximums);
    ui.set_text(ctrl(dataPanel, data::percents), percents);
    // An implausible mode word (already reported) shows as mode 0.
    const int mode = pump_mode_data >= 0 && pump_mode_data <= 4 ? kModeIndicator[pump_mode_data] : 0;
    ui.set_value(ctrl(mainPanel, mainp::mode_indicator), mode);
    ui.set_value(ctrl(dataPanel, data::mode_indicator), mode);
    ui.set_value(ctrl(devPanel, dev::mode_indicator), mode);
    ui.set_text(ctrl(devPanel, dev::state_text),
                strformat("Pump Enabled=%d, Controller Ready=%d, Pump Mode=%d", pump_enabled_data,
                          controller_ready_data, pump_mode_data));
    // Each bound extra place of a channel shows its value in the chosen units.
    for (int i = 0; i < table.atod_data_points && i < kChannelCount; ++i)
        for (ControlRef c : table.pump_data[i].value_places)
            if (c.bound()) ui.set_value(c, table.pump_data[i].scaled_value[u]);
}

int LiveData::live_pass() {
    Connection& connection = s_.connection;
    // Nothing is read unless connected with live data switched on.
    if (connection.connection_status != connected || connection.get_data_on != 1) return 0;
    int ok = atod_data_read();
    const int first_size = block_bytes;
    bool same_size = true, answered = false;
    // A longer block comes again however often it is asked for: no retry mends it.
    for (int retry = 0; !ok && block_bytes < block_size() && retry < 2; ++retry) {
        answered = connection.attempt_reconnection() != 0;
        if (!answered) append_diagnostics("After data error, attempt_reconnection returned 0");
        ok = atod_data_read();
        // same_size holds only if every read, the first included, brought the same count, while
        // answered reflects just the last reconnection: 40 of 48 bytes three times with the
        // controller answering stops live data.
        same_size = same_size && block_bytes == first_size;
        ++data_retries;
        s_.ui.set_value(ctrl(diagcomPanel, diagcom::retries), data_retries);
        s_.ui.process_events();
    }
    // A controller that still answers its ACK but cuts every block to the same size is not lost:
    // its blocks are shorter than the definition.
    const bool short_every_time = !ok && answered && same_size && block_bytes > 0;
    if (block_bytes > block_size() || short_every_time) return stop_for_block_size();
    if (!ok) {
        connection.connection_status = connection_lost;
        return -1;
    }
    // Scaling and logging come before the status codes and the numeric panels, which show this
    // pass's values.
    atod_data_process();
    s_.status.atod_data_process_status_codes(connection.connection_status, s_.link.comport);
    atod_data_update_numeric();
    // Only a pass read from the controller moves the chart on; a refresh of the numbers does not.
    pass_read.raise(strip_percent_data);
    s_.ui.process_events();
    return 1;
}

// Every value of a block read against the wrong definition lands in another channel's place,
// so none is shown, plotted or logged, and the person is told once which file does not fit.
int LiveData::stop_for_block_size() {
    // Live data is switched off in the connection and on the panel switch, so the next pass
    // returns 0.
    s_.connection.get_data_on = 0;
    s_.ui.set_value(ctrl(comtoolPanel, comtool::live_data_switch), 0);
    // A single block read may show what the controller sends.
    s_.ui.set_dimmed(ctrl(comtoolPanel, comtool::read_data_button), false);
    const int expected = block_size();
    // A read that reached kMaxBlockRead cannot tell how much more was sent, hence "at least".
    const std::string message = strformat(
        "The controller sent %s%d bytes for data command %d; %s describes %d channels (%d bytes). "
        "Load the definition file that matches the controller's software.",
        block_bytes >= SerialLink::kMaxBlockRead ? "at least " : "", block_bytes, data_command,
        definition_name(s_.channels).c_str(), expected / 2, expected);
    // The rows read before are true; they are saved before anyone is asked anything.
    s_.log.stop_datalog();
    s_.ui.message_box("LIVE DATA STOPPED", message);
    return kPassStopped;
}

// The one-second timer only drives the log's interval and save timing.
void LiveData::datatimer_tick() { s_.log.timer_tick(); }

}  // namespace zarn
