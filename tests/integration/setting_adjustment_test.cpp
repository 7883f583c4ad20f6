/*
 * Runs the program against the simulated controller with the quick-settings page's controls bound.
 * Each test checks what changing a setting does to the controller, the loaded data definition, the
 * dimmed control groups and the scales. connect_and_read loads the variable definitions and reads
 * the controller. Tests that need the controller seeded call set_value before it, because the read
 * takes whatever the simulator holds at that moment.
 */
#include <gtest/gtest.h>

#include "support/control_binder.h"
#include "support/sim_fixture.h"
#include "ui/panels.h"
#include "variables/scaling.h"

namespace zarn::test {
namespace {

// The whole program against the simulated ZARN controller, with controls of
// the quick-settings page bound as the page binds them.
class SettingAdjustmentSession : public SimFixture {
protected:
    void connect_and_read() {
        ASSERT_TRUE(system.load_definitions());
        system.connection.connect_read_variables();
        ASSERT_EQ(system.connection.connection_status, connected);
    }
    bool dimmed(int group) { return ui.dimmed.at({quickPanel, group}); }

    ControlBinder controls{system.variables, quickPanel, quick::kFirstBound};
};

TEST_F(SettingAdjustmentSession, AControlModeChosenOnTheQuickSettingsPageDrivesTheDataAndTheTorqueScales) {
    // The definitions are loaded without connecting, so limit_access is checked before any
    // controller read: all four groups start dimmed.
    ASSERT_TRUE(system.load_definitions());
    system.access.limit_access();
    for (int group :
         {quick::displacement_group, quick::pressure_group, quick::load_sense_group, quick::torque_group})
        EXPECT_TRUE(dimmed(group)) << group;

    // Mode 1 and pump size 100 are placed in the simulator before the read, so the read brings
    // them in.
    controller().set_value(20, 1);
    controller().set_value(21, 100);
    system.connection.connect_read_variables();
    ASSERT_EQ(system.connection.connection_status, connected);
    EXPECT_FALSE(dimmed(quick::displacement_group));
    EXPECT_TRUE(dimmed(quick::torque_group));

    // Choosing mode 4 writes it, loads data definition 603, swaps which groups are dimmed, and
    // sets variable 231's maximum to 495 for the 100 cc pump.
    system.adjust.setting_adjustment(controls.ring(20), 4);
    EXPECT_EQ(controller().value(20), 4);
    EXPECT_EQ(system.channels.loaded_data_cmdval, 603);
    EXPECT_FALSE(dimmed(quick::torque_group));
    EXPECT_TRUE(dimmed(quick::load_sense_group));
    EXPECT_EQ(system.variables.find(231)->eng_max[0], 495);
    EXPECT_EQ(system.tx.setttings_changed, 1);

    // A 45 cc pump brings 231's maximum down to 222, and the torque channel's eng_max follows it.
    system.adjust.setting_adjustment(controls.value_control(21), 45);
    EXPECT_EQ(controller().value(21), 45);
    EXPECT_EQ(system.variables.find(231)->eng_max[0], 222);
    ASSERT_LT(system.channels.torque_cmd_index, kNoChannel);
    EXPECT_EQ(system.channels.pump_data[system.channels.torque_cmd_index].eng_max, 222);
}

TEST_F(SettingAdjustmentSession, ANewPressureRangeKeepsTheControllersPressuresAndCapsItsMaximumPressure) {
    // The ZARN transducer: 0 to 350 bar over 410 to 2473 counts.
    controller().set_value(34, 350);
    controller().set_value(141, 2000);
    controller().set_value(159, 2473);
    controller().set_value(181, 100);
    connect_and_read();
    const int definition = system.channels.loaded_data_cmdval;

    // Maximum pressure 159 is rescaled to the new range: 410 + 280 × 2063 / 350 = 2060.4, kept as
    // 2060; 141 and 181 stay as they were.
    system.adjust.setting_adjustment(controls.scaled_control(34), 280);
    EXPECT_EQ(controller().value(34), 280);
    EXPECT_EQ(controller().value(141), 2000);
    EXPECT_EQ(controller().value(159), 2060);  // 280 bar
    EXPECT_EQ(controller().value(181), 100);
    EXPECT_EQ(system.channels.loaded_data_cmdval, definition);
}

TEST_F(SettingAdjustmentSession, AClearedControllerNameIsASingleSpaceInTheControllerAndTheInformationList) {
    controller().set_text(11, "BENCH 4");
    connect_and_read();
    // An empty text answer followed by the answer 1 clears the name; the controller stores a
    // single space, and the list row splits name and value with a tab.
    ui.text_answers = {""};
    ui.answers = {1};
    system.adjust.usertext_change(ctrl(infoPanel, info::name_button));
    EXPECT_EQ(controller().text(11), " ");
    const auto& items = ui.items.at({infoPanel, info::text_list});
    const auto name =
        std::find_if(items.begin(), items.end(), [](const auto& item) { return item.first == 11; });
    ASSERT_NE(name, items.end());
    EXPECT_EQ(name->second, "Controller name\t ");
}

TEST_F(SettingAdjustmentSession, AStoredControlModeBeyond255IsReplacedByModeOneWhenTheSettingsAreRead) {
    // A mode out of range is read in: the program shows a message, writes 1 back to the controller
    // and uses 1 itself.
    controller().set_value(20, 300);
    connect_and_read();
    EXPECT_NE(std::find(ui.panel_texts.begin(), ui.panel_texts.end(),
                        "Control mode 300 is not valid\nControl mode set to 1"),
              ui.panel_texts.end());
    EXPECT_EQ(controller().value(20), 1);
    EXPECT_EQ(system.variables.pump_control_mode(), 1);
}

}  // namespace
}  // namespace zarn::test
