#pragma once

#include "ui/user_interface.h"
#include "variables/variable_table.h"

namespace zarn {

// Controls that depend on the pump's type come in three sets: one for a standard pump, one for an
// over-center pump (variable 27 is 1), and one for a pump whose valve type (variable 28) is 0, which
// replaces the other two whatever 27 holds.
enum class PumpTypeSet { standard, over_center, valve_type_0 };

PumpTypeSet pump_type_set(const VariableTable& vars);

// Shows the set of the pump at hand on the production test's ratings page and hides the others.
void show_pump_type_controls(const VariableTable& vars, UserInterface& ui);

}  // namespace zarn
