/*
 * Turns edits in the user interface into writes of controller variables. Each handler first maps
 * its control to a variable number, with the digital ramp switch mapped by hand to the command
 * source (40). It then converts the entered value to raw counts according to how the control is
 * bound, and passes it to adjust_variable. adjust_variable applies the refusals, writes through
 * write_setting, and then runs the follow-ups of control mode, pressure scales and error masks.
 * var_ctrl_changed and set_qcmd_value_dbl instead store and send directly, without those refusals
 * or follow-ups. Every input handler except the right-click and show ones returns at once while
 * s_.flags.trap_input is set.
 */
#include "adjustment/setting_adjustment.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "adjustment/adjustment_numbers.h"
#include "runtime/text_format.h"
#include "variables/lookups.h"
#include "variables/scaling.h"

namespace zarn {

using namespace adjustment;

namespace {

// The pause passed to s_.clock.delay after a scaled entry has been converted.
constexpr double kAfterScaledEntry = 0.01;

// Truncation toward zero that cannot overflow; what a frame cannot carry is refused later.
int truncated(double x) {
    // NaN becomes INT_MIN and values beyond int are clamped to its ends. All of these lie outside
    // 0..65535, so refused_outside_frame turns them away. Within range, the cast truncates, so 3.9
    // gives 3 and -0.7 gives 0.
    if (std::isnan(x)) return std::numeric_limits<int>::min();
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(x, lo, hi));
}

}  // namespace

int SettingAdjustment::variable_of_control(ControlRef control, int& kind) const {
    // The switch is treated as a plain value binding of the command source, so its 16-or-2 value
    // from raw_from_control passes through unchanged.
    if (control == digital_ramp_switch()) {
        kind = binding_value;
        return kCommandSource;
    }
    return find_variable_index(s_.vars, control, kind);
}

bool SettingAdjustment::shows_raw_value(ControlRef control) const {
    // Returns true only for a control bound directly to raw counts. refused_by_limits uses this to
    // let such counts bypass the maximum displacement check.
    if (!control.bound() || control == digital_ramp_switch()) return false;
    int kind = binding_none;
    return find_variable_index(s_.vars, control, kind) != 0 && kind == binding_value;
}

int SettingAdjustment::raw_from_engineering(int number, double entered) {
    const Variable* v = s_.vars.find(number);
    // An unknown variable gives 0 counts.
    return v ? counts_of_entry(s_.vars, *v, entered) : 0;
}

int SettingAdjustment::raw_from_control(int number, int kind, ControlRef control, double entered) {
    // Switch on gives 16 (digital ramp) and switch off gives 2 (analog voltage).
    if (control == digital_ramp_switch()) return entered != 0 ? kDigitalRampSource : kAnalogVoltageSource;
    switch (kind) {
        case binding_alternative:
            // The entry is truncated before the test, so 0.5 counts as off and stores 0.
            return truncated(entered) == 0 ? 0 : s_.vars.find(number)->alt_on_value;
        case binding_buttons:
            return get_variable_value_radio(s_.vars, control, number);
        case binding_scaled: {
            const int raw = raw_from_engineering(number, entered);
            s_.clock.delay(kAfterScaledEntry);
            return raw;
        }
        default:
            return truncated(entered);
    }
}

void SettingAdjustment::setting_adjustment(ControlRef control, double entered) {
    if (s_.flags.trap_input) return;
    int kind = binding_none;
    const int number = variable_of_control(control, kind);
    // A number of 0 means the control is bound to no variable, so the edit is ignored.
    if (number == 0) return;
    adjust_variable(number, raw_from_control(number, kind, control, entered), control);
}

void SettingAdjustment::setting_adjustment_right_click(ControlRef control) {
    int kind = binding_none;
    const int number = variable_of_control(control, kind);
    // Acts only at access level 5.
    if (number == 0 || s_.access.access_level != 5) return;
    s_.engineer.read_cmdval_update(number);
}

void SettingAdjustment::show_control_variable(ControlRef control) {
    int kind = binding_none;
    const int number = variable_of_control(control, kind);
    if (number != 0) s_.engineer.show_variable(number);
}

// Returns 1 when a new value was written, 0 when the variable is undefined or unchanged, and -1
// when it was refused. The checks in refused_before_comparing run even when the value is
// unchanged, so the confirmation for leaving the digital ramp can still cancel. The limit checks
// run only when there is a change.
int SettingAdjustment::adjust_variable(int number, int raw, ControlRef source) {
    const Variable* v = s_.vars.find(number);
    if (!v || !v->defined()) return 0;
    if (refused_before_comparing(number, raw, source)) return -1;
    int result = 0;
    if (raw != v->value) {
        if (refused_by_limits(number, raw, source)) return -1;
        write_setting(number, raw);
        result = 1;
    }
    const bool from_ramp_switch = source == digital_ramp_switch();
    // The ramp select follows the switch even when the command source did not change. For example,
    // turning the switch on stores 16 and sets select to 1. Settings are marked changed only if
    // the select value actually differs.
    if (from_ramp_switch) {
        const int select = raw == kDigitalRampSource ? kRampSelectDigital : kRampSelectAnalog;
        if (s_.vars.find(kRampSelect)->value != select) s_.tx.setttings_changed = 1;
        s_.tx.set_variable_int(kRampSelect, select);
    }
    s_.engineer.show_variable(number);
    // The ramp selection's controls were refreshed by its write, the source's by its own.
    s_.access.limit_access();
    return result;
}

void SettingAdjustment::write_setting(int number, int raw) {
    // The old value is read before the write so that the status line can show, for example, "Cmd
    // 81 changed from 500 to 600-SENT" while the port is open.
    const int old = s_.vars.find(number)->value;
    // Every control of the variable is refreshed, the source too: it then shows the value as
    // stored, in its own form (a scaled field its engineering value, a button its state).
    s_.tx.set_variable_int_xctrl(number, raw, ControlRef{});
    const char* format = port_open() ? "Cmd %d changed from %d to %d-SENT" : "Cmd %d changed from %d to %d";
    s_.ui.set_text(ctrl(toolPanel, tool::status_text), strformat(format, number, old, raw));

    // These follow-ups read the table, so they must run after the new value has been stored.
    if (number == kControlMode || number == kPumpSize) follow_control_mode();
    if (number == kMaxPressure) rescale_pressure_settings();
    // Called for every variable, but it acts only when the number is one of the error masks.
    set_mask_limits(number, ControlRef{});
    if (number == kControlMode || number == kOverCenter) {
        s_.display.init_variable_scaled_controls();
        s_.tx.read_pump_variables(1);
        s_.display.update_variable_controls(kDisplacementCommand);
        command_setup_changed.raise();
    }
    s_.tx.setttings_changed = 1;
    // The pressure range is handled last. follow_pressure_range rewrites the pressure settings
    // through the same transmitter calls.
    if (number == kPressureRange) follow_pressure_range();
}

// Runs once the new value is stored: the data definition and the torque scales are
// chosen from the mode and pump size in the table, which must already be the new ones.
void SettingAdjustment::follow_control_mode() {
    // In a torque mode the connection also sets up the torque scales.
    s_.connection.choose_data_definition(true);
}

void SettingAdjustment::rescale_pressure_settings() {
    for (int number : {kPressureCommand, kMaxPressure, kMarginPressure}) s_.vars.calc_scale(number);
}

void SettingAdjustment::varadj_check_range(ControlRef control, int entered) {
    if (s_.flags.trap_input) return;
    if (control == digital_ramp_switch()) {
        setting_adjustment(control, entered);
        return;
    }
    int kind = binding_none;
    const int number = find_variable_index(s_.vars, control, kind);
    if (number == 0 || kind != binding_value) return;
    const Variable& v = *s_.vars.find(number);
    // The bounds are inclusive. For example, with limits 0 to 100, an entry of 150 writes nothing
    // and the controls are put back to the stored value.
    if (entered >= v.min_value && entered <= v.max_value) {
        adjust_variable(number, entered, control);
        return;
    }
    restore_controls(number);
    s_.engineer.show_variable(number);
    s_.access.limit_access();
}

void SettingAdjustment::var_ctrl_changed(ControlRef control, int entered) {
    if (s_.flags.trap_input) return;
    int kind = binding_none;
    const int number = find_variable_index(s_.vars, control, kind);
    if (number == 0 || kind != binding_value) return;
    // Apart from the 0..65535 frame check, this path skips adjust_variable: no limit checks, no
    // status line and no follow-ups. The value goes into the table and out to the controller at
    // once.
    if (refused_outside_frame(number, entered)) return;
    s_.vars.find(number)->value = entered;
    s_.tx.send_command_data(number, entered);
    s_.tx.setttings_changed = 1;
    s_.display.update_variable_controls(number, control);
    s_.connection.update_savemsg();
}

void SettingAdjustment::ringctrl_change(ControlRef control, int item_value) {
    if (s_.flags.trap_input) return;
    const int number = get_variable_index_ring(s_.vars, control);
    if (number != 0) adjust_variable(number, item_value, control);
}

void SettingAdjustment::radioctrl_change(ControlRef control) {
    if (s_.flags.trap_input) return;
    const int number = get_variable_index_radio(s_.vars, control);
    if (number != 0) adjust_variable(number, get_variable_value_radio(s_.vars, control, number), control);
}

void SettingAdjustment::qcmd_change(double percent) {
    if (s_.flags.trap_input) return;
    set_qcmd_value_dbl(percent);
    s_.display.update_variable_controls(kDisplacementCommand);
}

void SettingAdjustment::set_qcmd_value_dbl(double percent) {
    // NaN or an infinite percentage is ignored rather than clamped.
    if (!std::isfinite(percent)) return;
    Variable& v = *s_.vars.find(kDisplacementCommand);
    // A command beyond full displacement either way is never meant, whatever the field let through.
    const int counts = get_qcmd_counts(s_.vars, std::clamp(percent, -100.0, 100.0));
    // The percentage is held to ±100 and the counts are then held to the variable's own limits.
    // For example, 150% is sent as the counts for 100%. The command is sent even when its value is
    // unchanged.
    v.value = std::clamp(counts, v.min_value, v.max_value);
    s_.tx.send_command_data(kDisplacementCommand, v.value);
}

void SettingAdjustment::show_digital_ramp_switch() {
    // The switch is on exactly when the command source holds 16.
    const bool on = s_.vars.find(kCommandSource)->value == kDigitalRampSource;
    s_.ui.set_value(digital_ramp_switch(), on ? 1 : 0);
}

void SettingAdjustment::restore_controls(int number) {
    s_.display.update_variable_controls(number);
    // The ramp switch is set from the command source here as well, because variable_of_control
    // maps it by hand rather than through the variable's bindings.
    if (number == kCommandSource) show_digital_ramp_switch();
}

}  // namespace zarn
