#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "monitor/pump_channel.h"
#include "runtime/clock.h"
#include "runtime/event_list.h"
#include "runtime/program_flags.h"
#include "ui/user_interface.h"
#include "variables/access.h"
#include "variables/variable_table.h"

namespace zarn {

using ChannelArray = std::array<PumpChannel, kChannelCount>;

// The live data channels of the loaded data definition: which value of the
// controller's data block each channel is, its scaling and its displays.
class ChannelTable {
public:
    ChannelTable(UserInterface& ui, Clock& clock, VariableTable& vars, Access& access, ProgramFlags& flags,
                 const int& zarn_pump);

    // Loads cmddef/cancmd<n>.csv of the program folder; -1 loads the number loaded last.
    int init_pump_data_load_file_cmdval(int n);
    // 1 when loaded; 0 when the file had errors (the table in use stays as it was).
    int init_pump_data_load_file_name(const std::filesystem::path& path);
    // The checking pass (load false) or the loading pass; returns the error count.
    int init_pump_data_read_file(const std::filesystem::path& path, bool load);
    void init_pump_data_controls();
    void init_pump_data_controls_2();
    void set_pump_data_scale(int i);
    void init_loaded_counts();
    void reset_counts_to_loaded();
    // Control mode 4, 5 or 10: the torque command's scale and the torque channels' full scale
    // follow the pump size.
    void torque_mode_setup();
    // Keeps the suppressed load-sense channel off the chart and out of the log.
    void load_sense_data_dimmed();

    ChannelArray pump_data;
    ChannelArray loaded_pump_data;
    std::array<int, kChannelCount> num_data_index{};
    int file_adtod_data_points = 0;
    int atod_data_points = 0;
    int data_cmd_value = 0;
    int loaded_data_cmdval = 0;
    int torque_cmd_index = kNoChannel;
    int torque_data_index = kNoChannel;
    int status_byte_index = 0;
    int atod_power_index = 0;
    int atod_margin_index = 1;
    int load_sense_dimmed = 0;
    int load_sense_data_index = 0;
    // Trace colours of the displacement and pressure feedback, for the quick view.
    int displacement_trace_color = 0;
    int pressure_trace_color = 0;
    std::filesystem::path program_dir;
    // The definition file in use, as loaded.
    std::filesystem::path loaded_file;

    static const std::array<int, kChannelCount> graphcolors;
    static constexpr int kMaxFileLines = 8196;

    // What a load tells the subsystems above, in this order.
    // The channels were cleared for a new definition: the log's columns follow.
    EventList<> cleared;
    // The names, colours and places of the new definition are set: the displays (names, colours,
    // lists, scales, numerics) follow.
    EventList<> arranged;
    // The definition's saved plot selection is to be applied (loaded_data_cmdval names it).
    EventList<> plot_selection_wanted;
    // The definition is loaded and the access rules applied: live data may be read again.
    EventList<> loaded;

private:
    int numbered_cmdval_ = -1;
    UserInterface& ui_;
    Clock& clock_;
    VariableTable& vars_;
    Access& access_;
    ProgramFlags& flags_;
    const int& zarn_pump_;
};

}  // namespace zarn
