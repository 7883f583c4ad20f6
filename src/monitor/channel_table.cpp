/*
 * Loads a data definition CSV into the pump_data channel table and derives each channel's scaling
 * and chart colour. A load reads the file twice: a checking pass that only counts errors, then,
 * only when that pass found none, a reset of every channel and a loading pass that fills the
 * enabled channels in file order. After that the table is arranged (colours, load-sense
 * suppression), and the loaded counts are copied to loaded_pump_data so reset_counts_to_loaded can
 * restore them. The cleared, arranged, plot_selection_wanted and loaded events are raised in that
 * order for the subsystems that follow the table.
 */
#include "monitor/channel_table.h"

#include "monitor/channel_line.h"
#include "runtime/line_reader.h"
#include "runtime/text_format.h"
#include "runtime/text_utils.h"
#include "variables/scaling.h"
#include "variables/variable_numbers.h"

namespace zarn {

namespace {
constexpr int kBaseColors[21] = {0x0099FF, 0x00FFFF, 0xFF00FF, 0xFF0000, 0x00FF00, 0x008000, 0x808000,
                                 0xFFCCCC, 0xFFFF00, 0x99FF00, 0xFF66FF, 0x99CCCC, 0xFF9900, 0x00FF00,
                                 0xCCCCFF, 0x0000FF, 0xFFFF00, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF};

// Channels from 21 on take the colours again from the first one.
constexpr std::array<int, kChannelCount> make_graphcolors() {
    std::array<int, kChannelCount> colors{};
    // i % 21 wraps the index, so channel 21 gets kBaseColors[0] and channel 40 gets
    // kBaseColors[19].
    for (int i = 0; i < kChannelCount; ++i) colors[i] = kBaseColors[i % 21];
    return colors;
}
}  // namespace

// Computed once at static initialisation; init_pump_data_controls_2 copies channel colours from it
// on every load.
const std::array<int, kChannelCount> ChannelTable::graphcolors = make_graphcolors();

namespace {

// For this definition number no computed Power/DeltaP channels are added, so every slot can take a
// file record.
constexpr int kKx07Data = 700;
// On a ZARN pump, set_pump_data_scale rescales channel 10 only when loaded_data_cmdval has this
// value.
constexpr int kZarnSpecial = 604;

// Blank lines and lines starting with '*' or a space are skipped and do not count toward
// kMaxFileLines.
bool is_comment(const std::string& line) { return line.empty() || line[0] == '*' || line[0] == ' '; }

// Sets up one of the two channels placed after the file's enabled ones, turning it on for display,
// chart and trace; its scaling fields keep the defaults from init_pump_data_controls.
void fill_computed(PumpChannel& ch, const char* name, const char* unit0, const char* unit1, int precision) {
    ch.name = name;
    ch.unit_name[0] = unit0;
    ch.unit_name[1] = unit1;
    ch.precision = precision;
    ch.enabled = ch.shown = ch.trace_on = 1;
}

}  // namespace

// zarn_pump is held by reference, so set_pump_data_scale sees its value at each call; the table
// starts cleared, which also raises cleared.
ChannelTable::ChannelTable(UserInterface& ui, Clock& clock, VariableTable& vars, Access& access,
                           ProgramFlags& flags, const int& zarn_pump)
    : ui_(ui), clock_(clock), vars_(vars), access_(access), flags_(flags), zarn_pump_(zarn_pump) {
    init_pump_data_controls();
}

// -1 reuses the last number. Before any load numbered_cmdval_ is -1, so nothing loads and 0 is
// returned. n = 3 loads program_dir/cmddef/cancmd3.csv.
int ChannelTable::init_pump_data_load_file_cmdval(int n) {
    if (n == -1) n = numbered_cmdval_;
    if (n < 0) return 0;
    numbered_cmdval_ = n;
    return init_pump_data_load_file_name(program_dir / "cmddef" / strformat("cancmd%d.csv", n));
}

int ChannelTable::init_pump_data_load_file_name(const std::filesystem::path& path) {
    // The checking pass leaves the table untouched, so any error keeps the definition in use. The
    // message box is skipped when program_running is 0, as after answering yes to quit in
    // read_file.
    if (init_pump_data_read_file(path, false) != 0) {
        if (flags_.program_running) ui_.message_box("ERROR READING DATA FILE", path.string());
        return 0;
    }
    // Wipes every channel, raising cleared, before the loading pass, which fills only enabled
    // slots; the loading pass's error count is not checked.
    init_pump_data_controls();
    init_pump_data_read_file(path, true);
    loaded_file = path;
    // For definition 603 in control mode 4 or 5, the two computed channels are turned off; their
    // indexes were set by the loading pass just run.
    if (loaded_data_cmdval == 603 && (vars_.pump_control_mode() == 4 || vars_.pump_control_mode() == 5)) {
        for (int i : {atod_power_index, atod_margin_index}) {
            PumpChannel& ch = pump_data[i];
            ch.enabled = ch.shown = ch.trace_on = 0;
        }
    }
    // Order matters here. Colours are set and arranged is raised first, then the plot selection is
    // requested, the counts are snapshotted, access is limited, and loaded is raised last, after a
    // short delay and event processing.
    init_pump_data_controls_2();
    plot_selection_wanted.raise();
    init_loaded_counts();
    access_.limit_access();
    clock_.delay(0.1);
    ui_.process_events();
    loaded.raise();
    return 1;
}

int ChannelTable::init_pump_data_read_file(const std::filesystem::path& path, bool load) {
    LineReader reader(path);
    if (!reader.is_open()) {
        // Returning 1 makes the caller treat this as a failed file; answering yes clears
        // program_running.
        if (ui_.yes_no("CANT OPEN DATA FILE-TERMINATE ZARER?", "File name:\n" + path.string() + "\nQuit?"))
            flags_.program_running = 0;
        // Nothing was read: the table in use must stay.
        return 1;
    }
    std::vector<std::string> kept;
    std::string line;
    int errors = 0;
    int result;
    while ((result = ini_read_line(reader, line)) > 0) {
        if (is_comment(line)) continue;
        // Lines beyond kMaxFileLines are counted as errors instead of stored, so an overlong file
        // fails the checking pass.
        if (static_cast<int>(kept.size()) == kMaxFileLines) {
            ++errors;
            continue;
        }
        kept.push_back(line);
    }
    // A negative result from ini_read_line ends the loop and counts as one error.
    if (result < 0) ++errors;

    // Only names, traces and the position map are reset here; the other fields were reset by
    // init_pump_data_controls just before.
    if (load) {
        num_data_index.fill(-1);
        for (PumpChannel& ch : pump_data) {
            ch.name.clear();
            ch.trace_on = 0;
        }
    }
    int count = 0;
    int header[11] = {};
    // kept[0] is never parsed. kept[1] must hold 11 numbers, and only the first, the definition
    // number, is used.
    if (kept.size() < 2 ||
        scan(kept[1], "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", header[0], header[1], header[2], header[3],
             header[4], header[5], header[6], header[7], header[8], header[9], header[10]) < 11)
        ++errors;
    const int cmdval = header[0];
    if (load) data_cmd_value = cmdval;
    // The computed channels need the last two records.
    const int max_channels = cmdval == kKx07Data ? kChannelCount : kChannelCount - 2;

    // p counts valid records and is the position in the data block; k counts enabled records and
    // is the slot. Records enabled, disabled, enabled give slot 0 position 0 and slot 1 position
    // 2.
    int p = 0, k = 0;
    for (size_t i = 2; i < kept.size(); ++i) {
        std::optional<ChannelLine> line = parse_channel_line(kept[i]);
        // Records past kChannelCount and enabled records past max_channels are skipped as errors,
        // so both passes reject the same lines.
        if (!line || p >= kChannelCount || (line->enabled != 0 && k >= max_channels)) {
            ++errors;
            continue;
        }
        const ChannelLine& c = *line;
        ++count;
        if (!load) {
            if (c.enabled != 0) ++k;
        } else {
            // status_byte_index takes the record's own number column, while the torque indexes
            // take the slot k.
            if (streq_ul(c.name, "Status Byte 1")) status_byte_index = c.number;
            if (c.enabled != 0) {
                PumpChannel& ch = pump_data[k];
                ch.name = c.name;
                if (c.name == "Torque Command") torque_cmd_index = k;
                if (c.name == "Torque Actual") torque_data_index = k;
                ch.unit_name[0] = c.unit0;
                ch.unit_name[1] = c.unit1;
                ch.data_position = p;
                ch.precision = c.precision;
                ch.range_min[0] = c.range_min0;
                ch.range_max[0] = c.range_max0;
                ch.range_min[1] = c.range_min1;
                ch.range_max[1] = c.range_max1;
                ch.eng_max = c.eng_max;
                ch.eng_min = c.eng_min;
                ch.count_max = c.count_max;
                ch.count_min = c.count_min;
                ch.eng_offset = c.eng_offset;
                ch.percent_offset = c.percent_offset;
                // Negated count_min, so a count_min of 410 gives -410.
                ch.count_offset = -c.count_min;
                ch.unit_factor = c.unit_factor;
                ch.unit_offset = c.unit_offset;
                ch.enabled = ch.shown = c.enabled;
                ch.trace_on = c.trace_on;
                set_pump_data_scale(k);
                // Maps a block position to its slot; positions of disabled records stay -1.
                num_data_index[p] = k;
                ++k;
            }
        }
        ++p;
    }
    // The checking pass ends here with only its error count; the table is unchanged.
    if (!load) return errors;
    file_adtod_data_points = count;
    loaded_data_cmdval = data_cmd_value;
    // With 30 enabled channels, Power is slot 30, DeltaP slot 31 and atod_data_points 32; for
    // definition 700 it is 30. With errors, atod_data_points keeps the 0 from
    // init_pump_data_controls.
    if (errors == 0) {
        atod_power_index = k;
        atod_margin_index = k + 1;
        atod_data_points = k + 2;
        if (data_cmd_value == kKx07Data) {
            atod_data_points = k;
        } else {
            fill_computed(pump_data[k], "Calculated Power", "kW", "HP", 2);
            fill_computed(pump_data[k + 1], "Calculated DeltaP", "BAR", "PSI", 1);
        }
    }
    return errors;
}

// Each slot becomes a default PumpChannel whose position and trace number follow its index (slot 0
// is trace 1), in the current display units.
void ChannelTable::init_pump_data_controls() {
    for (int i = 0; i < kChannelCount; ++i) {
        PumpChannel& ch = pump_data[i];
        ch = PumpChannel{};
        ch.data_position = i;
        ch.trace_number = i + 1;
        ch.unit_system = vars_.display_units;
    }
    num_data_index.fill(-1);
    file_adtod_data_points = 0;
    atod_data_points = 0;
    // Any index below kNoChannel marks a found torque channel, as init_pump_data_controls_2 and
    // torque_mode_setup test.
    torque_cmd_index = torque_data_index = kNoChannel;
    load_sense_dimmed = 0;
    load_sense_data_index = 0;
    cleared.raise();
}

void ChannelTable::init_pump_data_controls_2() {
    // These first two colours stay in use when no channel is named Displacement or Pressure
    // Feedback.
    displacement_trace_color = graphcolors[0];
    pressure_trace_color = graphcolors[1];
    for (int i = 0; i < kChannelCount; ++i) {
        PumpChannel& ch = pump_data[i];
        // Colours follow the slot index, so a channel's colour depends on how many enabled records
        // precede it in the file.
        ch.trace_color = graphcolors[i];
        // Load Sense Pressure is suppressed only when a Torque Actual channel was found;
        // load_sense_data_dimmed then keeps its trace off.
        if (ch.name == "Load Sense Pressure" && torque_data_index < kNoChannel) {
            load_sense_dimmed = 1;
            load_sense_data_index = i;
            ch.trace_on = 0;
        }
        if (ch.name == "Displacement Feedback") displacement_trace_color = ch.trace_color;
        if (ch.name == "Pressure Feedback") pressure_trace_color = ch.trace_color;
    }
    // The delay is skipped during initialisation.
    if (!flags_.initializing) clock_.delay(0.01);
    arranged.raise();
    load_sense_data_dimmed();
}

void ChannelTable::set_pump_data_scale(int i) {
    // Indexes 141 and 159 go to the variable table's scaling before the range check and never
    // touch pump_data.
    if (i == 141 || i == 159) {
        vars_.calc_scale(i);
        return;
    }
    if (i < 0 || i >= kChannelCount) return;
    PumpChannel& ch = pump_data[i];
    // Slope is engineering units per count; equal counts keep the previous slope. eng 0..250 over
    // counts 0..4095 gives about 0.061.
    auto compute_slope = [&ch] {
        if (ch.count_max != ch.count_min)
            ch.slope = static_cast<double>(ch.eng_max - ch.eng_min) / (ch.count_max - ch.count_min);
    };
    compute_slope();
    if (zarn_pump_) {
        // Returning here also skips the percent_slope update below.
        if (loaded_data_cmdval != kZarnSpecial && i == 10) return;
        if (i == 3 || i == 4 || i == 10) {
            const int count_min_before = ch.count_min;
            // Channels 3, 4 and 10 get counts 410..2473, a span of 2063. With eng_min 0, an old
            // count_min 0 and range 400, eng_max becomes int(400 / 4095 × 2063) = 201.
            ch.count_min = 410;
            ch.count_max = 2473;
            // One rule for every pressure range: below 280 bar the count 2473 itself was taken
            // for the top of the scale in bar, which showed pressures 16 times too high.
            const double range = vars_.find(kPressureRange)->value;
            // Skipped when count_min was 4095, where the divisor would be zero.
            if (count_min_before != 4095) {
                const double r = (range - ch.eng_min) / (4095 - count_min_before);
                ch.eng_max = static_cast<int>(r * 2063);
            }
            compute_slope();
        }
    }
    // percent_slope is 100 over range_max[0] plus percent_offset, so a span of 200 gives 0.5; a
    // zero span keeps the old slope.
    const double span = ch.range_max[0] + ch.percent_offset;
    if (span != 0) ch.percent_slope = 100.0 / span;
}

void ChannelTable::torque_mode_setup() {
    set_torq_cmd_scale_from_pump_size(vars_);
    int lbf_in = 0;
    // Only the Nm maximum is applied to the channels.
    const int nm = get_torq_cmd_max(vars_, lbf_in);
    for (int i : {torque_cmd_index, torque_data_index}) {
        if (i >= kNoChannel) continue;
        pump_data[i].eng_max = nm;
        set_pump_data_scale(i);
    }
}

// Copies only the two engineering limits and the two counts.
void ChannelTable::init_loaded_counts() {
    for (int i = 0; i < kChannelCount; ++i) {
        loaded_pump_data[i].eng_max = pump_data[i].eng_max;
        loaded_pump_data[i].eng_min = pump_data[i].eng_min;
        loaded_pump_data[i].count_max = pump_data[i].count_max;
        loaded_pump_data[i].count_min = pump_data[i].count_min;
    }
}

// Restores the four copied fields but does not recompute slope or percent_slope.
void ChannelTable::reset_counts_to_loaded() {
    for (int i = 0; i < kChannelCount; ++i) {
        pump_data[i].eng_max = loaded_pump_data[i].eng_max;
        pump_data[i].eng_min = loaded_pump_data[i].eng_min;
        pump_data[i].count_max = loaded_pump_data[i].count_max;
        pump_data[i].count_min = loaded_pump_data[i].count_min;
    }
}

void ChannelTable::load_sense_data_dimmed() {
    // Index 0, which is also the value init_pump_data_controls resets it to, never acts, so
    // nothing happens until a load-sense channel is found above slot 0.
    if (load_sense_data_index < 1 || load_sense_data_index > 98 || load_sense_data_index >= kChannelCount)
        return;
    if (load_sense_dimmed == 1) pump_data[load_sense_data_index].trace_on = 0;
}

}  // namespace zarn
