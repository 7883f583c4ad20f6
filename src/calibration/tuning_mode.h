#pragma once

#include "link/transactions.h"
#include "runtime/event_list.h"
#include "runtime/program_flags.h"
#include "ui/messages.h"
#include "ui/user_interface.h"
#include "variables/access.h"
#include "variables/variable_table.h"

namespace zarn {

// The control modes (variable 20) in which the loops may be tuned.
bool tuning_allowed(int control_mode);

// Which gain groups of the tuning panel a control mode uses.
struct GainGroups {
    bool displacement = false;
    // Four fields of the displacement group, only from access level 5.
    bool displacement_restricted = false;
    bool pressure = false;
    bool load_sense = false;
    // Two further load-sense fields, unless the quick view's selector stands at its second entry.
    bool load_sense_extra = false;
    bool torque = false;
    bool operator==(const GainGroups&) const = default;
};
GainGroups gain_groups(int control_mode, int access_level, bool quick_view_second_entry);

// Tuning mode: one panel of loop gains over the main window while the pump runs; the other
// panels but the main panel, the strip chart and the engineer panel are dimmed meanwhile, and
// the main window's close box is held off.
class TuningMode {
public:
    struct Services {
        Transactions& tx;
        VariableTable& vars;
        Access& access;
        ProgramFlags& flags;
        UserInterface& ui;
        Messages& msg;
    };
    explicit TuningMode(Services s) : s_(s) {}

    // The begin button: in an allowed mode, after the question, tuning mode begins (true).
    bool begin_click(bool quick_view_second_entry = false);
    // The end button: after the question tuning mode ends, and the settings are stored if the
    // person says so. False when it stays on.
    bool end_click();
    // The engineer's way out: no questions.
    void end_tuning_mode();

    bool on() const { return on_; }
    // The groups set when the mode began; a change of mode meanwhile does not change them.
    const GainGroups& groups() const { return groups_; }

    // Tuning mode began or ended: the panels dim or come back, the tuning panel shows or hides.
    EventList<bool> switched;

private:
    Services s_;
    bool on_ = false;
    GainGroups groups_;
};

}  // namespace zarn
