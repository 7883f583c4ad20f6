/*
 * Tests conversions between raw counts and engineering units on a VariableTable loaded from the
 * inline definitions below. It covers the fixed pressure and torque conversions, linear scales,
 * the alternative scale chosen by another variable, and the pump-type dependent displacement
 * command. It then checks how VariableDisplay writes values to bound controls, how controls and
 * names are mapped back to variable numbers, and the text of the save notice.
 */
#include "variables/scaling.h"

#include <gtest/gtest.h>

#include "link/byte_text.h"
#include "runtime/clock.h"
#include "runtime/line_reader.h"
#include "support/scripted_ui.h"
#include "ui/panels.h"
#include "variables/lookups.h"
#include "variables/variable_display.h"

namespace zarn {
namespace {

// Each line after a variable line that starts with unit names, such as "BAR,PSI", belongs to the
// variable above it.
const char* kDefinitions =
    "21,Pump size,size,2,0,18,140,75,0,0,0\n"
    "27,Over center pump,over_center,2,0,0,1,0,0,0,0\n"
    "33,Controller model,model,2,0,0,8,2,0,0,0\n"
    "34,Pressure range,range,5,0,0,500,280,0,0,2\n"
    "BAR,PSI,0,0,500,0,7251,0,500,0,0,0,0,0\n"
    "41,Displacement command,disp_cmd,5,0,100,4000,4000,0,1,1\n"
    "%,%,1,0,100,0,100,100,4000,-100,100,100,4000,27\n"
    "68,Coil current,coil,5,0,1035,37500,1036,0,0,1\n"
    "mA,mA,2,0,2800,0,2800,1036,40815,0,0,0,0,0\n"
    "136,Signed trim,trim,5,0,32267,33267,32767,0,0,-1\n"
    "141,Pressure command,press_cmd,5,0,410,2990,2420,0,1,1\n"
    "BAR,PSI,0,0,420,0,6091,410,2990,0,350,410,2473,33\n"
    "231,Torque command,torque,5,0,0,4000,2000,0,1,1\n"
    "Nm,lbf.in,0,0,693,0,6133,0,4000,0,0,0,0,0\n";

class Scaling : public ::testing::Test {
protected:
    // vars needs ui and clock, and display needs vars, which the member order guarantees.
    Scaling() : vars(ui, clock), display(vars, ui) {
        LineReader reader{std::string_view(kDefinitions)};
        vars.load_variables(reader, "test");
    }
    Variable& var(int n) { return *vars.find(n); }

    VirtualClock clock;
    ScriptedUi ui;
    VariableTable vars;
    VariableDisplay display;
};

// 100 psi is 6.89 bar, giving 6, and 6 bar is 87.02 psi, giving 87. The negative case gives -87,
// not -88, so the result is truncated toward zero.
TEST_F(Scaling, PressureConversionsTruncateTowardZero) {
    EXPECT_EQ(convert_intpsi_to_intbar(100), 6);
    EXPECT_EQ(convert_intbar_to_intpsi(6), 87);
    EXPECT_EQ(convert_intbar_to_intpsi(-6), -87);
}

// The maxima grow with pump size, from 89 Nm at 18 to 693 Nm at 140. Size 33 gets the same maxima
// as 140.
TEST_F(Scaling, TorqueMaximaFollowThePumpSize) {
    struct Case {
        int size, nm, lbf_in;
    };
    for (Case c : {Case{18, 89, 787}, Case{45, 222, 1964}, Case{100, 495, 4381}, Case{140, 693, 6133},
                   Case{33, 693, 6133}}) {
        var(21).value = c.size;
        int lbf_in = 0;
        EXPECT_EQ(get_torq_cmd_max(vars, lbf_in), c.nm) << c.size;
        EXPECT_EQ(lbf_in, c.lbf_in) << c.size;
    }
}

// 0 A gives the 1035 floor and 3 A gives the 37500 ceiling of variable 68.
TEST_F(Scaling, CoilCurrentCountsFromAmps) {
    struct Case {
        double amps;
        int counts;
    };
    for (Case c : {Case{1.45, 20261}, Case{2.5, 34186}, Case{3.0, 37500}, Case{0.0, 1035}}) {
        EXPECT_EQ(set_scaled_variable_value(vars, 68, c.amps), c.counts) << c.amps;
    }
}

// scaled_value[0] is in bar and [1] in psi. With display_units 1, the input is psi: 1450 psi is
// 99.97 bar, which is stored as 99 counts while the entered 1450 is kept.
TEST_F(Scaling, APressureInBarIsShownInBothSystems) {
    var(34).value = 100;
    set_variable_scale_altvar(vars, 34);
    EXPECT_DOUBLE_EQ(var(34).scaled_value[0], 100);
    EXPECT_DOUBLE_EQ(var(34).scaled_value[1], 1450);
    vars.display_units = 1;
    EXPECT_EQ(set_scaled_variable_value(vars, 34, 1450), 99);  // 1450 psi is 99.97 bar
    EXPECT_DOUBLE_EQ(var(34).scaled_value[1], 1450);
}

// At size 45 the maximum is 222 Nm, so 2000 of 4000 counts is 111 Nm, and 111 Nm maps back to
// 2000.
TEST_F(Scaling, LinearScalesRoundTripThroughEngineeringUnits) {
    var(21).value = 45;
    var(231).value = 2000;
    set_variable_scale_altvar(vars, 231);
    EXPECT_DOUBLE_EQ(var(231).scaled_value[0], 111);  // half of 222 Nm
    EXPECT_EQ(set_scaled_variable_value(vars, 231, 111), 2000);
}

// (1441-410)/(2990-410)*420 = 167.8, shown as 168. With 33 at 1, the alternative scale gives
// (1441-410)/(2473-410)*350 = 174.915.
TEST_F(Scaling, TheAlternativeScaleTakesOverWhileItsSwitchIsOne) {
    var(141).value = 1441;
    set_variable_scale_altvar(vars, 141);
    EXPECT_DOUBLE_EQ(var(141).scaled_value[0], 168);  // 410..2990 counts over 0..420 bar
    var(33).value = 1;
    set_variable_scale_altvar(vars, 141);
    EXPECT_NEAR(var(141).scaled_value[0], 174.915, 0.001);  // 410..2473 counts over 0..350 bar
    EXPECT_NEAR(var(141).scaled_value[1], 174.915 * kPsiPerBar, 0.01);
    EXPECT_EQ(set_scaled_variable_value(vars, 141, 175), 1441);
    vars.display_units = 1;
    // The added 0.01 psi keeps the converted value on the same side of the count boundary.
    EXPECT_EQ(set_scaled_variable_value(vars, 141, 175 * kPsiPerBar + 0.01), 1441);
}

// With 27 at 0, 0..100% maps to 100..4000. With 27 at 1, -100..100% maps to the same counts, so 0%
// is the midpoint 2050. With 27 at 7, 30% also gives 2050.
TEST_F(Scaling, DisplacementCommandCountsDependOnThePumpType) {
    struct Case {
        int over_center;
        double percent;
        int counts;
    };
    for (Case c : {Case{0, 0, 100}, Case{0, 100, 4000}, Case{0, 50, 2050}, Case{1, -100, 100},
                   Case{1, 100, 4000}, Case{1, 0, 2050}, Case{7, 30, 2050}}) {
        var(27).value = c.over_center;
        EXPECT_EQ(set_scaled_variable_value(vars, 41, c.percent), c.counts)
            << c.over_center << " " << c.percent;
    }
    vars.disp_cal = {1, true, 20.0};
    // With this disp_cal, 60 maps to 100 + 3900/80*40 = 2050 counts.
    EXPECT_EQ(get_qcmd_counts(vars, 60), 100 + static_cast<int>(3900 / 80.0 * 40));
}

// 20261 counts shows as 1.4499 A with unit "Amps" and precision 2, and the same value reaches the
// bound scaled control.
TEST_F(Scaling, CoilCurrentIsShownInAmpsOnTheMetricSide) {
    var(68).value = 20261;
    var(68).scaled_controls[0] = {toolPanel, 50};
    display.update_variable_controls(68);
    EXPECT_NEAR(var(68).scaled_value[0], 1.4499, 0.0001);
    EXPECT_EQ(var(68).unit_name[0], "Amps");
    EXPECT_EQ(var(68).precision, 2);
    EXPECT_NEAR((ui.values[{toolPanel, 50}]), 1.4499, 0.0001);
}

// The scaled control shows 32700 - 32767 = -67, while the raw control keeps 32700.
TEST_F(Scaling, ASignedVariableShowsItsOffsetFromTheMiddle) {
    var(136).value = 32700;
    var(136).scaled_controls[0] = {toolPanel, 51};
    var(136).raw_controls[0] = {toolPanel, 52};
    display.update_variable_controls(136);
    EXPECT_EQ((ui.values[{toolPanel, 51}]), -67);
    EXPECT_EQ((ui.values[{toolPanel, 52}]), 32700);
}

// The control passed as the change's source is not written back, while the other bound control
// gets 100.
TEST_F(Scaling, TheRefreshSkipsTheControlTheChangeCameFrom) {
    var(21).value_controls[0] = {toolPanel, 60};
    var(21).value_controls[1] = {toolPanel, 61};
    var(21).value = 100;
    display.update_variable_controls(21, {toolPanel, 60});
    EXPECT_EQ(ui.values.count({toolPanel, 60}), 0u);
    EXPECT_EQ((ui.values[{toolPanel, 61}]), 100);
}

// Value bindings are searched before ring bindings. An unbound control gives 0 and binding_none.
// Name lookup is case-sensitive, and a missing short name logs a message and returns -1.
TEST_F(Scaling, AControlBoundTwiceIsFoundAsTheValueControlFirst) {
    const ControlRef shared{toolPanel, 70};
    var(27).ring_controls[0] = shared;
    var(21).value_controls[0] = shared;
    int kind = 0;
    EXPECT_EQ(find_variable_index(vars, shared, kind), 21);
    EXPECT_EQ(kind, binding_value);
    EXPECT_EQ(find_variable_index(vars, {toolPanel, 71}, kind), 0);
    EXPECT_EQ(kind, binding_none);
    EXPECT_EQ(get_variable_index_from_name(vars, "Pump size"), 21);
    EXPECT_EQ(get_variable_index_from_name(vars, "pump size"), -1);
    EXPECT_EQ(get_variable_index_short_name(vars, ui, "nothing"), -1);
    EXPECT_TRUE(ui.logged("message: Index not found for | nothing"));
}

// Without a link the notice does not depend on the changed flag. With a link, flag 1 adds
// "Settings have changed."
TEST_F(Scaling, TheSaveNoticeFollowsTheLinkAndTheChangedFlag) {
    const ControlRef notice{mainPanel, mainp::save_notice};
    display.update_savemsg(false, 1);
    EXPECT_EQ(ui.text_of(notice), "Pump is not connected");
    display.update_savemsg(true, 0);
    EXPECT_EQ(ui.text_of(notice), "Click button to permanently store settings>>");
    display.update_savemsg(true, 1);
    EXPECT_EQ(ui.text_of(notice), "Settings have changed. Click button to permanently store settings>>");
}

}  // namespace
}  // namespace zarn
