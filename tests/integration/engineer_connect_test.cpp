/*
 * Checks what connecting and rereading the controller's settings leave on the engineer panel: the
 * panel's selected variable with the controller's value, its hex and scaled forms, and the model
 * ring set from variable 33 together with the CAN setting. It also checks that the definitions
 * reload rebuilds the text list before the reload signal fires.
 */
#include <gtest/gtest.h>

#include "support/sim_fixture.h"
#include "ui/panels.h"

namespace zarn::test {
namespace {

// What connecting shows on the engineer panel: its selected variable from the settings just read,
// and the controller model ring.
class EngineerConnectTest : public SimFixture {
protected:
    // Each test starts connected, so connect_read_variables below runs as a reread over an open
    // link.
    void SetUp() override { connect(); }
    double dev_value(int control) { return ui.values[{devPanel, control}]; }
    std::string dev_text(int control) { return ui.text_of(ctrl(devPanel, control)); }
};

// The panel's own entry of 5 must give way to the controller's 777, which is 0x309 and so shows as
// "309". dev_value is what Change data would send, so a stale 5 there would be written back to the
// controller.
TEST_F(EngineerConnectTest, ReadingTheSettingsShowsTheEngineerPanelsVariableAsTheControllerHoldsIt) {
    system.engineer.devcmdval_click(52);
    system.engineer.dataval_devch(5);
    controller().set_value(52, 777);
    system.connection.connect_read_variables();
    ASSERT_EQ(system.variables.find(52)->value, 777);
    EXPECT_EQ(dev_value(dev::value), 777);
    EXPECT_EQ(dev_text(dev::value_hex), "309");
    // The reload of the definitions chose variable 2 in the list; the panel's own choice is back.
    EXPECT_EQ(dev_value(dev::variable_list), 52);
    EXPECT_EQ(system.engineer.dev_number(), 52);
    // Change data would write what the panel shows.
    EXPECT_EQ(system.engineer.dev_value(), 777);
}

// Both scaled displays and the unit name follow the read value 2050; the 1e-9 tolerance allows for
// floating-point scaling.
TEST_F(EngineerConnectTest, AScaledVariableShowsBothScaledValuesAfterReading) {
    system.engineer.devcmdval_click(63);
    controller().set_value(63, 2050);
    system.connection.connect_read_variables();
    EXPECT_EQ(dev_value(dev::value), 2050);
    EXPECT_NEAR(dev_value(dev::scaled0), 50.0, 1e-9);
    EXPECT_NEAR(dev_value(dev::scaled1), 50.0, 1e-9);
    EXPECT_EQ(dev_text(dev::unit_name0), "%");
}

// Each row gives the value of variable 33, the CAN setting, and the ring entry expected. The ring
// is erased first so that a value left from an earlier row cannot pass the check.
TEST_F(EngineerConnectTest, TheModelRingFollowsVariable33AndTheCanCommand) {
    struct Case {
        int model;
        int can;
        int shown;
    };
    const Case cases[] = {{1, 0, 1}, {1, 1, 2}, {2, 0, 0}, {8, 0, 8}, {8, 1, 8}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.can);
        controller().set_value(33, c.model);
        system.display.ZARN_CAN_ctrl = c.can;
        ui.values.erase({devPanel, dev::model_ring});
        system.connection.connect_read_variables();
        EXPECT_EQ(dev_value(dev::model_ring), c.shown);
    }
}

// Setting the record and refreshing its controls is enough to move the ring, both to 8 and back to
// 1, with no read from the controller.
TEST_F(EngineerConnectTest, ARefreshOfVariable33SetsTheModelRing) {
    system.variables.find(33)->value = 8;
    system.display.update_variable_controls(33);
    EXPECT_EQ(dev_value(dev::model_ring), 8);
    system.variables.find(33)->value = 1;
    system.display.update_variable_controls(33);
    EXPECT_EQ(dev_value(dev::model_ring), 1);
}

// The subscriber counts the list only if it exists when the signal fires, and the list is erased
// beforehand; 1 therefore means the signal fired once, after the rebuild.
TEST_F(EngineerConnectTest, ReloadingTheDefinitionsOnConnectingRebuildsTheTextList) {
    ui.items.erase({infoPanel, info::text_list});
    int lists = 0;
    system.connection.definitions_reloaded.subscribe([this, &lists] {
        if (ui.items.count({infoPanel, info::text_list})) ++lists;
    });
    system.connection.connect_read_variables();
    EXPECT_EQ(lists, 1);
}

}  // namespace
}  // namespace zarn::test
