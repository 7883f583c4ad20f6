/*
 * Decides which of three pump-type control sets applies and shows only that set's fail-safe
 * control on the spec panel. pump_type_set reads variables 28 and 27 in that order, and
 * show_pump_type_controls walks the fixed table, making each control visible exactly when its set
 * matches.
 */
#include "variables/pump_type_controls.h"

#include "ui/panels.h"
#include "variables/variable_numbers.h"

namespace zarn {

namespace {

struct SetControl {
    PumpTypeSet set;
    ControlRef control;
};

// One row per set: a set without a row here is never shown or hidden.
const SetControl kSetControls[] = {
    {PumpTypeSet::standard, ctrl(specPanel, spec::failsafe_standard)},
    {PumpTypeSet::over_center, ctrl(specPanel, spec::failsafe_over_center)},
    {PumpTypeSet::valve_type_0, ctrl(specPanel, spec::failsafe_valve_type_0)},
};

// An absent variable reads as 0, so a table without variable 28 yields valve_type_0.
int value_of(const VariableTable& vars, int number) {
    const Variable* v = vars.find(number);
    return v ? v->value : 0;
}

}  // namespace

PumpTypeSet pump_type_set(const VariableTable& vars) {
    if (value_of(vars, kValveType) == 0) return PumpTypeSet::valve_type_0;
    return value_of(vars, kOverCenter) != 0 ? PumpTypeSet::over_center : PumpTypeSet::standard;
}

void show_pump_type_controls(const VariableTable& vars, UserInterface& ui) {
    const PumpTypeSet shown = pump_type_set(vars);
    for (const SetControl& c : kSetControls) ui.set_visible(c.control, c.set == shown);
}

}  // namespace zarn
