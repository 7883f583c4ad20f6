#include <gtest/gtest.h>

#include <array>

#include "support/sim_fixture.h"

namespace zarn::test {
namespace {

class SimulatedMasks : public SimFixture {};

// The error mask button asks the controller for the masks of its mode and reads them back.
TEST_F(SimulatedMasks, TheControllerSetsItsMasksFromItsControlModeOnARead423) {
    struct Case {
        int mode;
        std::array<int, 6> masks;  // 281 to 286
    };
    const Case cases[] = {
        {1, {8192, 4, 0, 0, 0, 16}},    // displacement
        {2, {8192, 0, 2, 0, 0, 16}},    // pressure
        {9, {8192, 4, 2, 8, 0, 16}},    // load sensing and pressure
        {13, {8192, 4, 2, 8, 64, 16}},  // load sensing with anti-stall
        {100, {1, 1, 1, 1, 1, 1}},      // no operating mode: the masks stay
    };
    connect();
    for (const Case& c : cases) {
        controller().set_value(20, c.mode);
        for (int n = 281; n <= 286; ++n) controller().set_value(n, 1);
        system.tx.read_pump_variable(20);
        ui.answers = {1};
        ASSERT_EQ(system.masks.defmask_button(), 1);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(controller().value(281 + i), c.masks[i]) << "mode " << c.mode << " mask " << 281 + i;
            EXPECT_EQ(system.variables.find(281 + i)->value, c.masks[i]) << "mode " << c.mode;
        }
    }
}

}  // namespace
}  // namespace zarn::test
