#include "variables/pump_type_controls.h"

#include <gtest/gtest.h>

#include "runtime/program_flags.h"
#include "support/scripted_ui.h"
#include "ui/panels.h"
#include "variables/access.h"

namespace zarn {
namespace {

// The access rules show the pump-type dependent controls of the pump in the table, without a
// refresh of variable 27 or 28 (as after a start offline, with the definitions' values).
TEST(PumpTypeControlsTest, TheAccessRulesShowTheSetOfThePumpType) {
    ScriptedUi ui;
    VirtualClock clock;
    ProgramFlags flags;
    VariableTable vars(ui, clock);
    VariableDisplay display(vars, ui);
    Access access(ui, flags, display);
    struct Case {
        int over_center, valve_type;
        bool standard, over_center_set, valve_type_0;
    };
    for (const Case& c : {Case{0, 1, true, false, false}, Case{1, 1, false, true, false},
                          Case{0, 0, false, false, true}, Case{1, 0, false, false, true}}) {
        SCOPED_TRACE(::testing::Message() << "27=" << c.over_center << " 28=" << c.valve_type);
        vars.find(27)->value = c.over_center;
        vars.find(28)->value = c.valve_type;
        access.limit_access();
        EXPECT_EQ((ui.visible[{specPanel, spec::failsafe_standard}]), c.standard);
        EXPECT_EQ((ui.visible[{specPanel, spec::failsafe_over_center}]), c.over_center_set);
        EXPECT_EQ((ui.visible[{specPanel, spec::failsafe_valve_type_0}]), c.valve_type_0);
    }
}

}  // namespace
}  // namespace zarn
