#pragma once

#include <string>

#include "link/connection.h"
#include "link/engineer_commands.h"
#include "link/serial_link.h"
#include "link/transactions.h"
#include "runtime/clock.h"
#include "runtime/event_list.h"
#include "runtime/program_flags.h"
#include "ui/messages.h"
#include "ui/user_interface.h"
#include "variables/access.h"
#include "variables/variable_display.h"
#include "variables/variable_table.h"

namespace zarn {

// The path of a value from a control to the controller: find the variable
// behind the control, turn the entry into a raw value, apply the interlocks
// between related settings, write it, refresh the other controls, mark the
// settings changed and re-apply the access rules.
//
// The core cannot read widgets, so each commit carries what the control
// holds: the integer of a value control, the item value of a ring, the index
// of an alternative control, the engineering value of a scaled control. A
// button of a pair carries nothing: the control itself says 0 or 1.
class SettingAdjustment {
public:
    struct Services {
        VariableTable& vars;
        Transactions& tx;
        VariableDisplay& display;
        Access& access;
        Connection& connection;
        EngineerCommands& engineer;
        SerialLink& link;
        ProgramFlags& flags;
        UserInterface& ui;
        Clock& clock;
        Messages& msg;
    };
    explicit SettingAdjustment(Services s) : s_(s) {}

    // The general write path of any bound control.
    void setting_adjustment(ControlRef control, double entered);
    // Level 5, right click: the variable is read from the controller into the engineer panel.
    void setting_adjustment_right_click(ControlRef control);
    // A value control: written only inside min_value..max_value, else silently put back.
    void varadj_check_range(ControlRef control, int entered);
    // A main control: stored and sent without any check.
    void var_ctrl_changed(ControlRef control, int entered);
    void ringctrl_change(ControlRef control, int item_value);
    void radioctrl_change(ControlRef control);
    // The displacement command field, in percent.
    void qcmd_change(double percent);
    // The text edit buttons: the born date, the controller name, the engineer panel's text.
    void usertext_change(ControlRef button);
    // The information panel's text list: the entry chosen, by variable number.
    void infotext_change(int number);
    // Got focus on any bound control: shows its variable in the engineer panel.
    void show_control_variable(ControlRef control);

    // The write path for a variable whose raw value is already known (steps
    // from the interlocks on); the "All settings" page uses it directly.
    // 1 written, 0 nothing to do, -1 refused.
    int adjust_variable(int number, int raw, ControlRef source);
    // The raw value an engineering entry stands for in the current unit system.
    int raw_from_engineering(int number, double entered);

    void set_mask_limits(int number, ControlRef source);
    void update_mask_controls(int number);
    void set_qcmd_value_dbl(double percent);
    void show_pump_mode_controls();
    void show_pump_mode();
    void update_text_list();
    // The texts edited through the information page (the test records are not among them).
    static bool listed_on_info_page(const Variable& v);
    // The ticks of the information page's texts that may be edited at the access level in force.
    void mark_editable_texts();
    // The quick-settings digital-ramp switch is on while variable 40 selects the digital ramp.
    void show_digital_ramp_switch();

    // What a change of one setting tells the subsystems above.
    // A new pressure range: the loaded live data definition is loaded again, so that its
    // channel scales follow the range.
    EventList<> pressure_range_changed;
    // A new control mode or over-center setting, once the settings were read again: the
    // high-speed log's signal choices follow.
    EventList<> command_setup_changed;
    // An error mask's lamp, lit or not (281 to 284).
    EventList<int, bool> mask_lamp_changed;

private:
    int variable_of_control(ControlRef control, int& kind) const;
    int raw_from_control(int number, int kind, ControlRef control, double entered);
    bool shows_raw_value(ControlRef control) const;
    // Puts the stored value back on every control of the variable.
    void restore_controls(int number);
    // Tells why an entry is not taken and puts the stored value back; always true.
    bool refuse(int number, const std::string& why);
    bool refused_outside_frame(int number, int raw);
    bool refused_before_comparing(int number, int raw, ControlRef source);
    bool refused_by_limits(int number, int raw, ControlRef source);
    int max_displacement_counts();
    void write_setting(int number, int raw);
    void follow_control_mode();
    void follow_pressure_range();
    // The scales of the pressure settings (141, 159, 181) follow a new maximum pressure or range.
    void rescale_pressure_settings();
    double engineering_value(int number);
    int raw_keeping_engineering(int number, double engineering);
    void send_text(int number, const std::string& text, bool show_progress);
    bool port_open() const { return s_.link.comport != 0; }

    Services s_;
};

}  // namespace zarn
