/*
 * Decides whether a pump control mode allows loop tuning and which gain groups the tuning panel
 * shows, and switches TuningMode on and off after asking the person. begin_click fixes the groups
 * once on entry. end_click and end_tuning_mode both clear the flag, raise switched with false and
 * limit access again.
 */
#include "calibration/tuning_mode.h"

#include <algorithm>
#include <initializer_list>

namespace zarn {

namespace {
bool one_of(int mode, std::initializer_list<int> modes) {
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}
constexpr int kRestrictedFieldsLevel = 5;
}  // namespace

bool tuning_allowed(int control_mode) { return one_of(control_mode, {1, 2, 4, 8, 9, 31, 32, 48}); }

GainGroups gain_groups(int control_mode, int access_level, bool quick_view_second_entry) {
    GainGroups g;
    g.displacement = one_of(control_mode, {1, 4, 31, 32});
    // The restricted displacement fields need both a displacement mode and access level 5 or
    // higher; mode 1 at level 4 gives displacement true and restricted false.
    g.displacement_restricted = g.displacement && access_level >= kRestrictedFieldsLevel;
    g.pressure = one_of(control_mode, {2, 4, 31, 32});
    g.load_sense = one_of(control_mode, {8, 9, 32});
    g.load_sense_extra = g.load_sense && !quick_view_second_entry;
    g.torque = control_mode == 4;
    return g;
}

bool TuningMode::begin_click(bool quick_view_second_entry) {
    if (on_) return false;
    const int mode = s_.vars.pump_control_mode();
    if (!tuning_allowed(mode)) {
        s_.msg.show_timed_message("Tuning Mode not available", 2);
        return false;
    }
    if (!s_.ui.yes_no("TUNING MODE", "Enter Controller Tuning Mode?")) return false;
    // on_ and groups_ are set before switched is raised, so a handler reading on() or groups()
    // sees the new state.
    on_ = true;
    groups_ = gain_groups(mode, s_.access.access_level, quick_view_second_entry);
    s_.flags.trap_input = 0;
    switched.raise(true);
    s_.access.limit_access();
    return true;
}

bool TuningMode::end_click() {
    if (!on_) return false;
    if (!s_.ui.yes_no("TUNING MODE", "End Controller Tuning Mode?")) return false;
    // The mode ends before the save question, so declining to save still leaves tuning off and
    // returns true.
    end_tuning_mode();
    if (s_.ui.yes_no("END TUNING MODE", "Save all settings to NOVRAM?")) s_.tx.save_to_novram();
    return true;
}

void TuningMode::end_tuning_mode() {
    if (!on_) return;
    on_ = false;
    switched.raise(false);
    s_.access.limit_access();
}

}  // namespace zarn
