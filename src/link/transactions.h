#pragma once

#include <functional>
#include <string>

#include "link/serial_link.h"
#include "runtime/clock.h"
#include "ui/messages.h"
#include "ui/user_interface.h"
#include "variables/variable_table.h"

namespace zarn {

// The exchanges with the controller above the byte level: fixed sequences
// of frames and waits that read a variable into its record, write values and
// texts, store the settings and read them all. Writes are fire-and-forget.
class Transactions {
public:
    Transactions(SerialLink& link, VariableTable& variables, UserInterface& ui, Clock& clock,
                 Messages& messages);

    void send_read_command(int number);
    void send_write_command(int number);
    void send_command_value(int number, int value);
    void send_command_data(int number, int value);
    void send_data_string(const std::string& text);
    void set_variable_string(int number, const std::string& text);
    void set_variable_int_xctrl(int number, int value, ControlRef source);
    // Stores the value, refreshes its controls and, with a port open, sends it.
    int set_variable_int(int number, int value);
    // Reads again every plain variable that has a main control on a panel.
    void update_panel_variables();
    // Returns how many reply bytes came (0: the controller did not answer).
    int read_pump_variable(int number);
    // The value read, or -1 when no byte at all came (value then 0); 0 without a port.
    int read_pump_setting(int number, int& value);
    int read_pump_version();
    void read_pump_vital_settings() { read_pump_version(); }
    void save_to_novram();
    // Reads every listed setting (all != 0) or the few that shape the
    // displays. 1 when done, 0 with no port open, -1 when the port went away.
    int read_pump_variables(int all);
    void get_var41_value();

    std::string last_var_string;
    int send_text_show_progress = 0;
    int setttings_changed = 0;

    // Set by the subsystems above the link.
    std::function<void(int number, ControlRef source)> update_variable_controls;
    // Run near the end of a bulk read: precision of the ramps, current limits,
    // the live data definition, and a refresh of every control.
    std::function<void()> after_settings_read;
    std::function<void()> apply_access_rules;

private:
    bool port_is_open() const { return link_.comport != 0; }
    void history_top(const std::string& line);
    void history_append(const std::string& line);
    void show_version();

    SerialLink& link_;
    VariableTable& vars_;
    UserInterface& ui_;
    Clock& clock_;
    Messages& msg_;
};

}  // namespace zarn
