#pragma once

#include <functional>
#include <map>
#include <vector>

#include "runtime/event_list.h"
#include "ui/user_interface.h"
#include "variables/variable_table.h"

namespace zarn {

// Shows variables on every control bound to them, in the current unit system.
class VariableDisplay {
public:
    VariableDisplay(VariableTable& vars, UserInterface& ui) : vars_(vars), ui_(ui) {}

    // Shows the variable's value on all its controls except the one the change came from.
    void update_variable_controls(int number, ControlRef source = {});
    // Every variable, then whatever depends on all of them (scales, lists, access).
    void update_all_variable_controls();
    // Range and precision of the variable's scaled entry controls.
    void set_variable_scaled_controls_altvar(int number);
    void init_variable_scaled_controls();
    // Applies display_units to the fixed pressure controls and every scaled control.
    void update_display_units();
    // Shows the pump-type dependent controls of the pump's type (variables 27 and 28).
    void show_pump_type_controls();
    // The store-settings notice of the main panel.
    void update_savemsg(bool connected, int setttings_changed);
    // The variable summary of the engineer command panel, when it follows selections.
    void update_varlist_controls(int number);
    void update_devvarlist_controls(int number);

    // Raised first when a variable is refreshed, for what other subsystems show of it.
    std::map<int, EventList<int>> before_refresh;
    // Views of the whole table (not bound to single controls) follow every
    // refresh: one variable, or all of them after a bulk refresh or a unit change.
    EventList<int> variable_refreshed;
    EventList<> table_refreshed;

    // The tool panel's watch field: this variable's scaling is shown there.
    int watch_number = 0;
    // The engineer command panel's follow switch.
    bool varlist_follow = true;
    // Set by the connection: the quick-settings ramp indicator and others need the link.
    int ZARN_CAN_ctrl = 0;

private:
    void show_scaled(const Variable& v, ControlRef source);
    void show_watch(const Variable& v);

    VariableTable& vars_;
    UserInterface& ui_;
};

}  // namespace zarn
