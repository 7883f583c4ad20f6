/*
 * Pushes each variable's state from the table onto the controls bound to it, in the unit system in
 * force. update_variable_controls is the entry point for one variable. It runs that variable's
 * before_refresh hooks, handles the command source, over-center and valve type specially, then
 * writes controls by value kind (raw, ring, button pair, text or scaled), then unit labels, and
 * finally raises variable_refreshed. Scaled variables go through show_scaled, which rebuilds the
 * record's scale before showing it, while set_variable_scaled_controls_altvar sets the entry
 * ranges. The remaining methods fill fixed panels: the unit switch, the save notice, the variable
 * list and the developer view.
 */
#include "variables/variable_display.h"

#include <algorithm>

#include "runtime/text_format.h"
#include "ui/panels.h"
#include "variables/engineering_text.h"
#include "variables/pump_type_controls.h"
#include "variables/scaling.h"
#include "variables/variable_numbers.h"

namespace zarn {

namespace {

// Skips unbound slots and the control the change came from, so a value being entered is not
// written back over itself.
template <class F>
void each(const ControlSlots& slots, ControlRef source, F&& f) {
    for (ControlRef c : slots)
        if (c.bound() && !(c == source)) f(c);
}

}  // namespace

void VariableDisplay::update_variable_controls(int number, ControlRef source) {
    Variable* found = vars_.find(number);
    if (!found) return;
    Variable& v = *found;

    // Hooks run before any control is written, and only for numbers that have an entry in the map.
    if (auto it = before_refresh.find(number); it != before_refresh.end()) it->second.raise(number);
    if (number == kCommandSource)
        ui_.set_value(ctrl(quickPanel, quick::digital_ramp_lamp), v.value == 16 ? 1 : 0);
    if (number == kOverCenter) {
        const ControlRef field = ctrl(qviewPanel, qview::displacement_command);
        // An over-center pump's displacement field runs from -100 to 100; any other pump's runs
        // from 0 to 100.
        ui_.set_range(field, v.value != 0 ? -100 : 0, 100, 1);
    }
    if (number == kOverCenter || number == kValveType) show_pump_type_controls();

    // The main control gets the raw value whatever the variable's kind.
    if (v.main_control.bound() && !(v.main_control == source)) ui_.set_value(v.main_control, v.value);
    // Entry ranges are refreshed here only for variables that have a switch variable, since their
    // scale can change under them.
    if (v.alt_var > 0) set_variable_scaled_controls_altvar(number);
    if (v.alt_control.bound() && !(v.alt_control == source))
        ui_.set_value(v.alt_control, v.value == 0 ? 0 : v.alt_on_value);

    switch (v.kind) {
        case kind_integer: {
            each(v.raw_controls, source, [&](ControlRef c) { ui_.set_value(c, v.value); });
            each(v.value_controls, source, [&](ControlRef c) { ui_.set_value(c, v.value); });
            // Command sources 4 and 5 share ring item 3; every other value is used as the item
            // index.
            const int item = number == kCommandSource && (v.value == 4 || v.value == 5) ? 3 : v.value;
            each(v.ring_controls, source, [&](ControlRef c) { ui_.set_value(c, item); });
            // A pair with panel 0 or less is an empty slot. Pairs are written even when one of
            // their controls was the source. A value of 2 turns the one-control on and the
            // zero-control off.
            for (const ButtonPair& b : v.button_pairs) {
                if (b.panel <= 0) continue;
                ui_.set_value(ControlRef{b.panel, b.zero_control}, v.value == 0 ? 1 : 0);
                ui_.set_value(ControlRef{b.panel, b.one_control}, v.value != 0 ? 1 : 0);
            }
            break;
        }
        case kind_text:
            each(v.value_controls, source, [&](ControlRef c) { ui_.set_text(c, v.text); });
            break;
        case kind_scaled:
            if (v.scale_type == -1) {
                each(v.raw_controls, source, [&](ControlRef c) { ui_.set_value(c, v.value); });
                each(v.scaled_controls, source,
                     [&](ControlRef c) { ui_.set_value(c, v.value - kSignedOffset); });
            } else if (v.scale_type == 1 || v.scale_type == 2) {
                show_scaled(v, source);
            }
            break;
        default:
            break;
    }
    // Unit labels are written for every kind, with the name of the unit system in force.
    const std::string& unit = v.unit_name[unit_index(vars_)];
    each(v.unit_label_controls, source, [&](ControlRef c) { ui_.set_text(c, unit); });
    // The counts of the variables on the over-center pump's own scale mean another displacement now.
    if (number == kOverCenter)
        for (int n = 1; n < kVariableCount; ++n)
            if (vars_.find(n)->alt_var == kOverCenter) update_variable_controls(n);
    // Raised last, so listeners see controls and record already updated.
    variable_refreshed.raise(number);
}

void VariableDisplay::show_scaled(const Variable& v, ControlRef source) {
    // Rebuilding the scale first makes scaled_value and slope match the current raw value and
    // switch state before anything is shown.
    set_variable_scale_altvar(vars_, v.number);
    // For the coil current, the record's scaled values, unit names and precision are overwritten
    // with the amps form it is shown in.
    if (coil_current_in_amps(v)) {
        Variable& record = *vars_.find(v.number);
        for (int k = 0; k < 2; ++k) {
            record.scaled_value[k] = shown_engineering(vars_, v, v.value, k);
            record.unit_name[k] = shown_unit(v, k);
        }
        record.precision = shown_precision(v);
    }
    show_watch(v);
    each(v.raw_controls, source, [&](ControlRef c) { ui_.set_value(c, v.value); });
    const double shown = v.scaled_value[unit_index(vars_)];
    each(v.scaled_controls, source, [&](ControlRef c) { ui_.set_value(c, shown); });
}

void VariableDisplay::show_watch(const Variable& v) {
    // Only a positive watch number that matches this variable is shown.
    if (watch_number <= 0 || v.number != watch_number) return;
    ui_.set_value(ctrl(toolPanel, tool::watch_raw), v.value);
    ui_.set_value(ctrl(toolPanel, tool::watch_slope1), v.slope[1]);
    ui_.set_value(ctrl(toolPanel, tool::watch_scaled0), v.scaled_value[0]);
    ui_.set_value(ctrl(toolPanel, tool::watch_scaled1), v.scaled_value[1]);
}

void VariableDisplay::update_all_variable_controls() {
    // Starts at 1, so variable 0 is never refreshed here. table_refreshed is raised once, after
    // every variable.
    for (int n = 1; n < kVariableCount; ++n) update_variable_controls(n);
    table_refreshed.raise();
}

void VariableDisplay::set_variable_scaled_controls_altvar(int number) {
    const Variable* found = vars_.find(number);
    if (!found) return;
    const Variable& v = *found;
    // Variables with no bound scaled control are skipped.
    if (std::none_of(v.scaled_controls.begin(), v.scaled_controls.end(),
                     [](ControlRef c) { return c.bound(); }))
        return;
    // One range for the variable wherever it is shown or entered: the counts it may hold, on the
    // scale in force (the alternative scale and the units included).
    const int u = unit_index(vars_);
    // The range is min_value and max_value converted through the scale in force: counts 0 to 4000
    // at slope 0.1 give 0 to 400.
    double lo = shown_engineering(vars_, v, v.min_value, u);
    const double hi = shown_engineering(vars_, v, v.max_value, u);
    // While calibration mode and adjust are both on, the low end of every scaled control becomes
    // the offset truncated, so 12.7 gives 12.
    if (vars_.disp_cal.user_disp_cal_mode && vars_.disp_cal.adjust)
        lo = static_cast<int>(vars_.disp_cal.offset);
    for (ControlRef c : v.scaled_controls)
        if (c.bound()) ui_.set_range(c, lo, hi, shown_precision(v));
}

void VariableDisplay::init_variable_scaled_controls() {
    // Starts at 0, unlike update_all_variable_controls.
    for (int n = 0; n < kVariableCount; ++n) set_variable_scaled_controls_altvar(n);
}

void VariableDisplay::update_display_units() {
    const bool psi = vars_.display_units == 1;
    ui_.set_visible(ctrl(quickPanel, quick::pressure_bar), !psi);
    ui_.set_visible(ctrl(quickPanel, quick::pressure_psi), psi);
    ui_.set_text(ctrl(specPanel, spec::unit_text), psi ? "PSI" : "BAR");
    table_refreshed.raise();
    // Ranges are set before values are shown again, so each value meets its new range. Showing
    // variable 27 again then refreshes the variables it switches.
    init_variable_scaled_controls();
    update_variable_controls(kOverCenter);
}

void VariableDisplay::show_pump_type_controls() { zarn::show_pump_type_controls(vars_, ui_); }

void VariableDisplay::update_savemsg(bool connected, int setttings_changed) {
    const ControlRef notice = ctrl(mainPanel, mainp::save_notice);
    // When disconnected, only this notice is shown, in colour 0.
    if (!connected) {
        ui_.set_text(notice, "Pump is not connected");
        ui_.set_color(notice, 0);
        return;
    }
    // Only exactly 1 counts as changed; that case gets the highlight colour.
    if (setttings_changed == 1) {
        ui_.set_text(notice, "Settings have changed. Click button to permanently store settings>>");
        ui_.set_color(notice, 0xFF0000);
    } else {
        ui_.set_text(notice, "Click button to permanently store settings>>");
        ui_.set_color(notice, 0);
    }
}

void VariableDisplay::update_varlist_controls(int number) {
    const Variable* found = vars_.find(number);
    // Nothing changes while follow is off. Fields not written below keep the previous variable's
    // contents.
    if (!varlist_follow || !found) return;
    const Variable& v = *found;
    auto at = [](int control) { return ctrl(varlistPanel, control); };
    ui_.set_value(at(varlist::number), number);
    ui_.set_text(at(varlist::name), v.name);
    // Decimal and hex values are shown only for integer and signed-offset variables. Hex prints
    // the bits of the value taken as unsigned.
    if (v.kind == kind_integer || (v.kind == kind_scaled && v.scale_type == -1)) {
        ui_.set_value(at(varlist::value_dec), v.value);
        ui_.set_text(at(varlist::value_hex), strformat("%X", static_cast<unsigned>(v.value)));
    }
    if (v.kind == kind_text) ui_.set_text(at(varlist::text), v.text);
    ui_.set_text(at(varlist::unit_name0), v.unit_name[0]);
    ui_.set_text(at(varlist::unit_name1), v.unit_name[1]);
    if (v.scale_type != 0) {
        ui_.set_value(at(varlist::scaled0), v.scaled_value[0]);
        ui_.set_value(at(varlist::scaled1), v.scaled_value[1]);
        ui_.set_value(at(varlist::count_min), v.count_min);
        ui_.set_value(at(varlist::count_max), v.count_max);
        ui_.set_value(at(varlist::eng_min0), v.eng_min[0]);
        ui_.set_value(at(varlist::eng_max0), v.eng_max[0]);
        ui_.set_value(at(varlist::eng_min1), v.eng_min[1]);
        ui_.set_value(at(varlist::eng_max1), v.eng_max[1]);
        ui_.set_value(at(varlist::slope0), v.slope[0]);
        ui_.set_value(at(varlist::slope1), v.slope[1]);
    }
    if (v.scale_type == -1) ui_.set_value(at(varlist::signed_value), v.value - kSignedOffset);
    // The limit fields can be edited only for linear scaled variables; all other variables see
    // them dimmed.
    const bool operable = v.kind == kind_scaled && v.scale_type == 1;
    for (int c : {varlist::count_min, varlist::count_max, varlist::eng_min0, varlist::eng_max0,
                  varlist::eng_min1, varlist::eng_max1})
        ui_.set_dimmed(at(c), !operable);
}

void VariableDisplay::update_devvarlist_controls(int number) {
    const Variable* found = vars_.find(number);
    if (!found) return;
    const Variable& v = *found;
    auto at = [](int control) { return ctrl(devPanel, control); };
    ui_.set_value(at(dev::number), number);
    ui_.set_value(at(dev::value), v.value);
    // The text field is hidden for variables that are not text.
    ui_.set_visible(at(dev::text), v.kind == kind_text);
    if (v.kind == kind_text) ui_.set_text(at(dev::text), v.text);
    // With scale type 0, the unit and scaled fields keep whatever they last showed.
    if (v.scale_type != 0) {
        ui_.set_text(at(dev::unit_name0), v.unit_name[0]);
        ui_.set_text(at(dev::unit_name1), v.unit_name[1]);
        ui_.set_value(at(dev::scaled0), v.scaled_value[0]);
        ui_.set_value(at(dev::scaled1), v.scaled_value[1]);
    }
}

}  // namespace zarn
