#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/event_list.h"
#include "runtime/line_reader.h"
#include "ui/messages.h"
#include "ui/user_interface.h"
#include "variables/variable.h"
#include "variables/variable_numbers.h"

namespace zarn {

// The table of controller variables, indexed by variable number, filled from
// the variable definition file.
class VariableTable {
public:
    VariableTable(UserInterface& ui, Clock& clock);

    // The record of a number, or nullptr outside 0..8195.
    Variable* find(int number);
    const Variable* find(int number) const;
    static bool valid_number(int number) { return number >= 0 && number < kVariableCount; }

    // Clears every record, then loads the definition file.
    void init_variables();
    // Reads and applies one definition file; problems are shown to the user.
    void load_variables_from_file(const std::filesystem::path& path);
    // The same from a reader already open; `name` names the source in messages.
    void load_variables(LineReader& reader, const std::string& name);
    // Recomputes the slopes of one scaled variable.
    void calc_scale(int number);

    // The control mode, variable 20.
    int pump_control_mode() const { return variable_[kControlMode].value; }

    // The unit system shown everywhere: 0 bar and Nm, 1 psi and lbf.in.
    int display_units = 0;

    // The scaled-displacement view of the cam calibration: while it is open
    // with its adjust switch set, displacement commands are spread over the
    // span above its offset.
    struct DisplacementCalibrationView {
        int user_disp_cal_mode = 0;
        bool adjust = false;
        double offset = 0.0;
        // The scaled minimum count, kept between openings of the view; below 1 until it was
        // first opened, and again after a configuration from a model code gave new counts.
        int last_cmd53_s = 0;
    } disp_cal;

    std::filesystem::path canvars_filename;
    // The definitions are read: default_value is to be filled from the factory default file.
    EventList<> factory_defaults_wanted;
    // The records are fresh: the panels' controls are bound to them and their rings filled.
    EventList<> records_loaded;
    // The person chose to end the program after a load failure.
    EventList<> exit_requested;

    // The "Scaled vars:" summary shown on the engineer panel.
    const std::string& scaled_vars_text() const { return scaled_vars_text_; }
    // The lines that failed in the last load, as "line N: text".
    const std::vector<std::string>& load_errors() const { return load_errors_; }

    static constexpr int kFileBufferLines = 8196;

private:
    void clear_all();
    void apply_definition_lines(const std::vector<std::string>& lines, const std::vector<int>& line_numbers);
    void fill_selector_lists();

    UserInterface& ui_;
    Clock& clock_;
    std::vector<Variable> variable_;
    std::string scaled_vars_text_;
    std::vector<std::string> load_errors_;
};

}  // namespace zarn
