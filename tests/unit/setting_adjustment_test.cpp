/*
 * Tests SettingAdjustment, which turns edits on the quick-settings, information and engineer
 * panels into checked writes to the controller over a fake port. The fixture loads the variable
 * table from canvars.csv, and ControlBinder binds the controls each test needs. Tests then compare
 * the bytes sent, the table values, what the ScriptedUi shows and the settings-changed counter.
 * Corrections and dependent writes act only on values marked as read from the controller, which
 * set() does. Each refused edit must leave the port silent.
 */
#include "adjustment/setting_adjustment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "runtime/text_format.h"
#include "support/control_binder.h"
#include "support/link_fixture.h"
#include "ui/panels.h"
#include "variables/scaling.h"

namespace zarn::test {
namespace {

using Bytes = FakePort::Frame;

// High and low bytes of a 16-bit value, in the order the frames carry them.
std::uint8_t hi(int x) { return static_cast<std::uint8_t>(x >> 8); }
std::uint8_t lo(int x) { return static_cast<std::uint8_t>(x & 0xFF); }

// The value frame, then the write frame of the number.
Bytes write_of(int number, int value) {
    // Four bytes of value frame (0x30, high, low, 0x30), then the write frame with 0x80 on the
    // number's high byte, as in write_frame. For example, write_of(82, 300) gives 0x30, 0x01,
    // 0x2C, 0x30, 0x31, 0x80, 0x52, 0x31.
    return {0x30,       hi(value), lo(value), 0x30, 0x31, static_cast<std::uint8_t>(hi(number) | 0x80),
            lo(number), 0x31};
}

Bytes text_write_of(int number, const std::string& text) {
    Bytes out;
    // Each character travels in its own value frame with a zero high byte, and one write frame
    // ends the text.
    for (char c : text) out.insert(out.end(), {0x30, 0x00, static_cast<std::uint8_t>(c), 0x30});
    out.insert(out.end(), {0x31, static_cast<std::uint8_t>(hi(number) | 0x80), lo(number), 0x31});
    return out;
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The link over a FakePort with the program's own variable definitions, and
// controls bound on the quick-settings page as each test needs them.
class SettingAdjustmentTest : public LinkFixture {
protected:
    SettingAdjustmentTest()
        : adjust({vars, tx, display, access, connection, engineer, link, flags, ui, clock, messages}) {
        // The numbers, limits and names in these tests are those of this file's variable
        // definitions.
        vars.canvars_filename = data_dir() / "canvars.csv";
        vars.init_variables();
    }

    ControlRef value_control(int number) { return controls.value_control(number); }
    ControlRef scaled_control(int number) { return controls.scaled_control(number); }
    ControlRef ring(int number) { return controls.ring(number); }
    ButtonPair button_pair(int number) { return controls.button_pair(number); }

    // The controller holds the value, as read from it.
    void set(int number, int value) {
        vars.find(number)->value = value;
        vars.find(number)->from_controller = true;
    }
    int value(int number) const { return vars.find(number)->value; }
    Bytes sent() const { return port ? port->written_bytes() : Bytes{}; }
    double shown(ControlRef c) { return ui.values[{c.panel, c.control}]; }
    // The last panel text shown, or empty when none was.
    std::string message() const { return ui.panel_texts.empty() ? "" : ui.panel_texts.back(); }
    // Called at the start of each case so the checks see only that case's bytes, messages,
    // questions and counter.
    void forget_what_happened() {
        if (port) port->written.clear();
        ui.panel_texts.clear();
        ui.log.clear();
        tx.setttings_changed = 0;
    }

    // Declared before adjust because members are built in declaration order and adjust's
    // initializer takes engineer.
    EngineerCommands engineer{{link, tx, connection, display, vars, ui, clock}};
    SettingAdjustment adjust;
    // Declared after adjust; it binds controls on the quick panel from quick::kFirstBound onwards.
    ControlBinder controls{vars, quickPanel, quick::kFirstBound};
};

TEST_F(SettingAdjustmentTest, EachLimitPairKeepsItsMaximumAboveItsMinimum) {
    struct Case {
        int number, start, other, other_value, entered;
        const char* refusal;  // nullptr: accepted
    };
    // 81 and 87 are the maxima and 82 and 88 the minima of their pairs. An entry equal to the
    // other bound is refused, and one count inside it is accepted.
    const Case cases[] = {
        {82, 200, 81, 3900, 3900, "Entered valued 3900 is greater than max value 3900"},
        {82, 200, 81, 3900, 3899, nullptr},
        {81, 3900, 82, 200, 200, "Entered valued 200 is less than min value 200"},
        {81, 3900, 82, 200, 201, nullptr},
        {88, 200, 87, 2200, 2200, "Entered valued 2200 is greater than max value 2200"},
        {88, 200, 87, 2200, 2199, nullptr},
        {87, 2200, 88, 200, 200, "Entered valued 200 is less than min value 200"},
        {87, 2200, 88, 200, 201, nullptr},
    };
    open_port();
    for (const Case& c : cases) {
        SCOPED_TRACE(strformat("variable %d entered %d", c.number, c.entered));
        forget_what_happened();
        set(c.number, c.start);
        set(c.other, c.other_value);
        const ControlRef field = value_control(c.number);
        adjust.setting_adjustment(field, c.entered);
        // A refusal leaves the table, the control and the counter as they were and shows its
        // message through place_message_text. Acceptance writes the value and reports the change
        // ending in -SENT.
        if (c.refusal) {
            EXPECT_EQ(sent(), Bytes{});
            EXPECT_EQ(value(c.number), c.start);
            EXPECT_EQ(shown(field), c.start);
            EXPECT_EQ(message(), place_message_text(c.refusal));
            EXPECT_EQ(tx.setttings_changed, 0);
        } else {
            EXPECT_EQ(sent(), write_of(c.number, c.entered));
            EXPECT_EQ(value(c.number), c.entered);
            EXPECT_EQ(ui.text_of(ctrl(toolPanel, tool::status_text)),
                      strformat("Cmd %d changed from %d to %d-SENT", c.number, c.start, c.entered));
            EXPECT_EQ(tx.setttings_changed, 1);
        }
    }
}

TEST_F(SettingAdjustmentTest, TheAnalogAndTheDigitalRampExcludeEachOther) {
    open_port();
    const ControlRef source_ring = ring(40);
    const ButtonPair analog_ramp = button_pair(90);
    const ControlRef ramp_switch = ctrl(quickPanel, quick::digital_ramp_switch);
    struct Case {
        const char* what;
        int source, analog_ramp;
        std::function<void()> commit;
        ControlRef restored;
        double restored_to;
        const char* refusal;
    };
    // 40 at 16 is the digital ramp and 90 at 1 the analog ramp. Enabling one while the other is on
    // is refused, and the control shows its old value again: 2 for the ring, 0 for the switch and
    // the radio button.
    const Case cases[] = {
        {"digital ramp chosen in the ring", 2, 1, [&] { adjust.ringctrl_change(source_ring, 16); },
         source_ring, 2, "Analog Ramp is Enabled\nCannot enable Digital Ramp"},
        {"digital ramp switched on", 2, 1, [&] { adjust.setting_adjustment(ramp_switch, 1); }, ramp_switch, 0,
         "Analog Ramp is Enabled\nCannot enable Digital Ramp"},
        {"analog ramp switched on", 16, 0,
         [&] {
             adjust.radioctrl_change({quickPanel, analog_ramp.one_control});
         },
         ControlRef{quickPanel, analog_ramp.one_control}, 0,
         "Digital Ramp is Enabled\nCannot enable Analog Ramp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forget_what_happened();
        set(40, c.source);
        set(90, c.analog_ramp);
        c.commit();
        EXPECT_EQ(sent(), Bytes{});
        EXPECT_EQ(value(40), c.source);
        EXPECT_EQ(value(90), c.analog_ramp);
        EXPECT_EQ(shown(c.restored), c.restored_to);
        EXPECT_EQ(message(), c.refusal);
    }
}

TEST_F(SettingAdjustmentTest, TheDigitalRampSwitchSelectsTheRampAndThenTellsVariable300) {
    open_port();
    set(40, 2);
    set(300, 2);
    adjust.setting_adjustment(ctrl(quickPanel, quick::digital_ramp_switch), 1);
    // Variable 40 is written first and then 300; the status text reports only the change of 40.
    EXPECT_EQ(sent(), joined({write_of(40, 16), write_of(300, 1)}));
    EXPECT_EQ(value(40), 16);
    EXPECT_EQ(value(300), 1);
    EXPECT_EQ(ui.text_of(ctrl(toolPanel, tool::status_text)), "Cmd 40 changed from 2 to 16-SENT");
}

TEST_F(SettingAdjustmentTest, LeavingTheDigitalRampIsConfirmedFirst) {
    const std::string question =
        "confirm: DIGITAL RAMP | \nDigital Ramp is enabled.\n\nTo disable digital ramp, Command Type"
        "\nwill be set to 0-5V Analog\n\nContinue and disable Digital Ramp?";
    const ControlRef ramp_switch = ctrl(quickPanel, quick::digital_ramp_switch);
    open_port();
    struct Case {
        int answer;
        Bytes bytes;
        int source, select;
        double switch_shows;
    };
    const Case cases[] = {
        {0, {}, 16, 1, 1},
        {1, joined({write_of(40, 2), write_of(300, 2)}), 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        forget_what_happened();
        set(40, 16);
        set(300, 1);
        // The switch already shows off, as it would after the user's click.
        ui.set_value(ramp_switch, 0);
        ui.answers = {c.answer};
        // Answer 0 keeps the digital ramp and turns the switch back on; answer 1 writes 40 and 300
        // back to 2.
        adjust.setting_adjustment(ramp_switch, 0);
        EXPECT_EQ(ui.log, std::vector<std::string>{question});
        EXPECT_EQ(sent(), c.bytes);
        EXPECT_EQ(value(40), c.source);
        EXPECT_EQ(value(300), c.select);
        EXPECT_EQ(shown(ramp_switch), c.switch_shows);
    }
}

TEST_F(SettingAdjustmentTest, ARangeLimitedEntryOutsideItsLimitsIsSilentlyPutBack) {
    open_port();
    const ControlRef field = value_control(32);  // 0 to 1000 ms
    struct Case {
        int entered;
        bool written;
    };
    // Both ends, 0 and 1000, are inside the range. Outside them the old 10 is shown again, with no
    // message and nothing sent.
    for (const Case& c : {Case{1001, false}, Case{-1, false}, Case{1000, true}, Case{0, true}}) {
        SCOPED_TRACE(c.entered);
        forget_what_happened();
        set(32, 10);
        // The field shows the entry, as it would after typing it.
        ui.set_value(field, c.entered);
        adjust.varadj_check_range(field, c.entered);
        EXPECT_EQ(sent(), c.written ? write_of(32, c.entered) : Bytes{});
        EXPECT_EQ(value(32), c.written ? c.entered : 10);
        EXPECT_EQ(shown(field), value(32));
        EXPECT_TRUE(ui.panel_texts.empty());
    }
}

TEST_F(SettingAdjustmentTest, CommandsAboveTheirMaximaAreRefused) {
    open_port();
    set(159, 2000);
    set(63, 3610);  // 90 %
    // 159 caps the pressure command 141, and 63 caps the displacement command 41 when it is
    // entered as a percentage. The cases fit counts = 100 + 39 × percent, so the 90 % limit is
    // 3610, 95 % gives 3805 and 85 % gives 3415.
    const ControlRef pressure = value_control(141);
    const ControlRef percent = scaled_control(41);
    const ControlRef counts = value_control(41);
    struct Case {
        const char* what;
        ControlRef field;
        double entered;
        int raw;
        const char* refusal;
    };
    // Only the percentage field is checked against 63: 3805 typed as counts into the value field
    // is written.
    const Case cases[] = {
        {"pressure above the maximum", pressure, 2001, 2001,
         "Pressure command setting\nexceeds Max Pressure limit"},
        {"pressure at the maximum", pressure, 2000, 2000, nullptr},
        {"percentage above the maximum", percent, 95, 3805,
         "Displacement command setting\nexceeds Max Displacement limit"},
        {"percentage below the maximum", percent, 85, 3415, nullptr},
        {"counts typed by an engineer", counts, 3805, 3805, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forget_what_happened();
        set(141, 1000);
        set(41, 2000);
        // The variable number follows from the field the case edits.
        const int number = c.field == pressure ? 141 : 41;
        adjust.setting_adjustment(c.field, c.entered);
        if (c.refusal) {
            EXPECT_EQ(sent(), Bytes{});
            EXPECT_EQ(message(), c.refusal);
        } else {
            EXPECT_EQ(sent(), write_of(number, c.raw));
            EXPECT_TRUE(ui.panel_texts.empty());
        }
    }
}

TEST_F(SettingAdjustmentTest, ValuesThatAFrameCannotCarryAreRefused) {
    open_port();
    set(20, 1);
    set(136, 32767);
    struct Case {
        ControlRef field;
        double entered;
        const char* refusal;
    };
    // A frame carries 0 to 65535. Scaled 136 adds 32767 to the entry, so 40000 becomes 72767, and
    // a NaN entry is reported as -1.
    const Case cases[] = {
        {value_control(20), 70000, "Entered value 70000 is outside 0 to 65535"},
        {value_control(20), -5, "Entered value -5 is outside 0 to 65535"},
        {scaled_control(136), 40000, "Entered value 72767 is outside 0 to 65535"},
        {scaled_control(136), std::nan(""), "Entered value -1 is outside 0 to 65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        forget_what_happened();
        adjust.setting_adjustment(c.field, c.entered);
        EXPECT_EQ(sent(), Bytes{});
        EXPECT_EQ(message(), place_message_text(c.refusal));
    }
    // No refusal touched the table. An entry of -20 then gives 32767 - 20 = 32747, which is inside
    // the range, so it is written.
    EXPECT_EQ(value(20), 1);
    EXPECT_EQ(value(136), 32767);
    adjust.setting_adjustment(scaled_control(136), -20);
    EXPECT_EQ(sent(), write_of(136, 32747));
}

TEST_F(SettingAdjustmentTest, WithoutAPortASettingChangesInTheTableOnlyAndIsNotReportedSent) {
    set(82, 200);
    set(81, 3900);
    // With no port the table still changes and the counter still counts, but the status text drops
    // -SENT.
    adjust.setting_adjustment(value_control(82), 300);
    EXPECT_EQ(port, nullptr);
    EXPECT_EQ(value(82), 300);
    EXPECT_EQ(ui.text_of(ctrl(toolPanel, tool::status_text)), "Cmd 82 changed from 200 to 300");
    EXPECT_EQ(tx.setttings_changed, 1);
}

TEST_F(SettingAdjustmentTest, AMainControlWritesWithoutAnyCheckAndMarksTheSettingsChanged) {
    open_port();
    set(81, 3900);
    set(82, 200);
    // The main control bypasses the limit pair: 3950 for 82, above the maximum 3900, is written
    // with no message.
    adjust.var_ctrl_changed(controls.main_control(82), 3950);
    EXPECT_EQ(sent(), write_of(82, 3950));
    EXPECT_EQ(value(82), 3950);
    EXPECT_TRUE(ui.panel_texts.empty());
    EXPECT_EQ(tx.setttings_changed, 1);
}

TEST_F(SettingAdjustmentTest, EachErrorMaskMovesTheFaultLimitsOfItsSensor) {
    struct Case {
        int mask, from, to;
        std::vector<std::pair<int, int>> companions;
    };
    // After the mask itself, each companion limit is written in the listed order. Switching 282,
    // 283 or 284 off also writes 280 as 0, and 285 has no companions.
    const Case cases[] = {
        {281, 0, 8192, {{280, 8192}}},
        {281, 8192, 0, {{280, 0}}},
        {282, 0, 4, {{400, 100}, {401, 4000}}},
        {282, 4, 0, {{400, 0}, {401, 4095}, {280, 0}}},
        {283, 0, 2, {{402, 410}, {403, 4050}}},
        {283, 2, 0, {{402, 0}, {403, 4095}, {280, 0}}},
        {284, 0, 8, {{404, 410}, {405, 4050}}},
        {284, 8, 0, {{404, 0}, {405, 4095}, {280, 0}}},
        {285, 0, 64, {}},
        {286, 0, 16, {{406, 100}, {407, 2400}}},
        {286, 16, 0, {{406, 0}, {407, 4095}}},
    };
    open_port();
    for (const Case& c : cases) {
        SCOPED_TRACE(strformat("mask %d to %d", c.mask, c.to));
        forget_what_happened();
        set(c.mask, c.from);
        adjust.setting_adjustment(value_control(c.mask), c.to);
        Bytes expected = write_of(c.mask, c.to);
        for (auto [number, limit] : c.companions) {
            const Bytes companion = write_of(number, limit);
            expected.insert(expected.end(), companion.begin(), companion.end());
            EXPECT_EQ(value(number), limit);
        }
        EXPECT_EQ(sent(), expected);
    }
}

TEST_F(SettingAdjustmentTest, AMaskLampIsLitOnlyAtItsMaskValue) {
    std::map<int, bool> lamps;
    adjust.mask_lamp_changed.subscribe([&](int number, bool lit) { lamps[number] = lit; });
    // Each mask lights its lamp only at its own value; 284 at 4, which is the value of 282, stays
    // dark.
    const std::tuple<int, int, bool> cases[] = {{281, 8192, true}, {281, 1, false}, {282, 4, true},
                                                {283, 2, true},    {284, 8, true},  {284, 4, false}};
    for (auto [mask, stored, lit] : cases) {
        set(mask, stored);
        adjust.update_mask_controls(mask);
        EXPECT_EQ(lamps.at(mask), lit) << mask << " at " << stored;
    }
}

TEST_F(SettingAdjustmentTest, EachControlModeUndimsOnlyTheCommandGroupsItUses) {
    struct Case {
        int mode;
        bool displacement, pressure, load_sense, torque;
    };
    // Modes 0 and 7 use no group at all.
    const Case cases[] = {
        {1, true, false, false, false},  {2, false, true, false, false}, {3, true, true, false, false},
        {31, true, true, false, false},  {4, true, true, false, true},   {5, true, true, false, true},
        {8, false, false, true, false},  {9, false, true, true, false},  {10, false, true, true, true},
        {32, true, true, true, false},   {48, true, false, true, false}, {0, false, false, false, false},
        {7, false, false, false, false},
    };
    auto dimmed = [&](int group) { return ui.dimmed.at({quickPanel, group}); };
    open_port();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        set(20, c.mode);
        adjust.show_pump_mode_controls();
        EXPECT_EQ(dimmed(quick::displacement_group), !c.displacement);
        EXPECT_EQ(dimmed(quick::pressure_group), !c.pressure);
        EXPECT_EQ(dimmed(quick::load_sense_group), !c.load_sense);
        EXPECT_EQ(dimmed(quick::torque_group), !c.torque);
    }
    // With comport set to 0, every group stays dimmed, even for mode 32.
    link.comport = 0;
    set(20, 32);
    adjust.show_pump_mode_controls();
    for (int group :
         {quick::displacement_group, quick::pressure_group, quick::load_sense_group, quick::torque_group})
        EXPECT_TRUE(dimmed(group)) << group;
}

TEST_F(SettingAdjustmentTest, AStoredModeBeyond255IsReportedAndReplacedByModeOne) {
    open_port();
    set(20, 255);
    // 255 is still accepted, so nothing is written.
    adjust.show_pump_mode();
    EXPECT_EQ(sent(), Bytes{});
    EXPECT_EQ(value(20), 255);

    set(20, 256);
    adjust.show_pump_mode();
    EXPECT_EQ(message(), "Control mode 256 is not valid\nControl mode set to 1");
    // 256 is reported and replaced by 1 in both the controller and the table, and the displacement
    // group that mode 1 uses is undimmed.
    EXPECT_EQ(sent(), write_of(20, 1));
    EXPECT_EQ(value(20), 1);
    EXPECT_FALSE((ui.dimmed.at({quickPanel, quick::displacement_group})));
}

TEST_F(SettingAdjustmentTest, NothingIsCorrectedFromAValueThatWasNotReadWhole) {
    open_port();
    set(20, 256);
    // A value not read from the controller is neither reported nor corrected.
    vars.find(20)->from_controller = false;
    adjust.show_pump_mode();
    EXPECT_EQ(message(), "");
    EXPECT_EQ(sent(), Bytes{});

    // Display units 0 enter pressure in bar, as in the range cases further down.
    vars.display_units = 0;
    set(34, 420);
    set(141, 2420);
    set(159, 2990);
    set(181, 55);
    vars.find(159)->from_controller = false;
    adjust.setting_adjustment(scaled_control(34), 280);
    // The maximum pressure would have been capped at the new range: it was not read, so it is not written.
    EXPECT_EQ(sent(), joined({write_of(34, 280), write_of(141, 2420), write_of(181, 55)}));
}

TEST_F(SettingAdjustmentTest, CommitsAreIgnoredWhileALongProcedureRuns) {
    open_port();
    set(81, 3900);
    set(82, 200);
    set(90, 0);
    set(40, 0);
    vars.find(11)->text = "BENCH 4";
    access.access_level = 5;
    const ControlRef field = value_control(82);
    const ControlRef main = controls.main_control(82);
    const ControlRef source_ring = ring(40);
    const ButtonPair ramp = button_pair(90);
    ui.text_answers = {"NEW NAME", "NEW NAME"};
    ui.answers = {1, 1};
    // With trap_input set, every commit path called below must do nothing: no bytes, no table
    // change, no question, no counter.
    flags.trap_input = 1;

    adjust.setting_adjustment(field, 300);
    adjust.varadj_check_range(field, 300);
    adjust.var_ctrl_changed(main, 300);
    adjust.ringctrl_change(source_ring, 3);
    adjust.radioctrl_change({quickPanel, ramp.one_control});
    adjust.qcmd_change(50);
    adjust.usertext_change(ctrl(infoPanel, info::name_button));
    adjust.infotext_change(11);

    EXPECT_EQ(sent(), Bytes{});
    EXPECT_EQ(value(82), 200);
    EXPECT_EQ(value(40), 0);
    EXPECT_EQ(value(90), 0);
    EXPECT_EQ(vars.find(11)->text, "BENCH 4");
    EXPECT_TRUE(ui.log.empty());
    EXPECT_EQ(tx.setttings_changed, 0);
    // The answers that would have let a question through were never asked for.
    EXPECT_EQ(ui.answers.size(), 2U);
    EXPECT_EQ(ui.text_answers.size(), 2U);
    // Cleared so the unused script does not fail the test when ui goes away.
    ui.answers.clear();
    ui.text_answers.clear();
}

TEST_F(SettingAdjustmentTest, AControlModeOrPumpSizeChangeReloadsWithTheNewValuesInPlace) {
    std::vector<std::string> calls;
    // Each handler records the values at signal time, which shows the new values are already
    // stored when the reload starts.
    connection.definition_wanted.subscribe(
        [&](int definition) { calls.push_back(strformat("definition %d mode %d", definition, value(20))); });
    connection.torque_mode_entered.subscribe(
        [&] { calls.push_back(strformat("torque mode %d size %d", value(20), value(21))); });
    set(20, 1);
    set(21, 45);
    // Mode 4 asks for definition 603 and then signals torque mode. A pump size change in that mode
    // repeats both with size 100 in place, and mode 2 asks for definition 600 only.
    adjust.ringctrl_change(ring(20), 4);
    adjust.setting_adjustment(value_control(21), 100);
    adjust.ringctrl_change(ring(20), 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"definition 603 mode 4", "torque mode 4 size 45",
                                               "definition 603 mode 4", "torque mode 4 size 100",
                                               "definition 600 mode 2"}));
}

TEST_F(SettingAdjustmentTest, ANewPressureRangeKeepsThePressureSettingsAndCapsTheMaximumPressure) {
    struct Case {
        int units;
        double entered;
        int range_raw, max_pressure_raw;
    };
    const Case cases[] = {
        {0, 280, 280, 2130},   // 280 bar: 1720 counts above zero
        {1, 4061, 279, 2123},  // 4061 psi is 279 bar, shown again as 4046 psi
        {0, 450, 450, 2990},   // above the maximum pressure: nothing to cap
    };
    int reloads = 0;
    // Fires once per accepted range change, three times in all.
    adjust.pressure_range_changed.subscribe([&] { ++reloads; });
    open_port();
    const ControlRef range = scaled_control(34);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        forget_what_happened();
        vars.display_units = c.units;
        set(34, 420);
        set(141, 2420);  // 328 bar, shown rounded up
        set(159, 2990);
        set(181, 55);  // a count that converting back would lose
        adjust.setting_adjustment(range, c.entered);
        // Each range write is followed by 141, 159 and 181 in that order. 141 and 181 go out
        // unchanged, and 159 is lowered only when it lies above the new range.
        EXPECT_EQ(sent(), joined({write_of(34, c.range_raw), write_of(141, 2420),
                                  write_of(159, c.max_pressure_raw), write_of(181, 55)}));
        set_variable_scale_altvar(vars, 34);
        set_variable_scale_altvar(vars, 159);
        // Rescaling both with the new range checks that the maximum pressure does not exceed the
        // range in the display units.
        EXPECT_LE(vars.find(159)->scaled_value[c.units], vars.find(34)->scaled_value[c.units] + 1e-9);
    }
    EXPECT_EQ(reloads, 3);
}

TEST_F(SettingAdjustmentTest, ClearingATextIsConfirmedAndSendsASingleSpace) {
    const std::vector<std::string> questions = {
        "enter_text: EDIT CONTROLLER NAME | Controller Name Text:BENCH 4\nEnter new value below.",
        "yes_no: DELETE TEXT | Do you want to delete the text in the controller?"};
    open_port();
    struct Case {
        int answer;
        Bytes bytes;
        std::string text;
    };
    // An empty entry asks whether to delete. No keeps the text; yes sends a single space and
    // counts one settings change.
    for (const Case& c : {Case{0, {}, "BENCH 4"}, Case{1, text_write_of(11, " "), " "}}) {
        SCOPED_TRACE(c.answer);
        forget_what_happened();
        vars.find(11)->text = "BENCH 4";
        ui.text_answers = {""};
        ui.answers = {c.answer};
        adjust.usertext_change(ctrl(infoPanel, info::name_button));
        EXPECT_EQ(ui.log, questions);
        EXPECT_EQ(sent(), c.bytes);
        EXPECT_EQ(vars.find(11)->text, c.text);
        EXPECT_EQ(tx.setttings_changed, c.answer);
    }
    // panel_texts is cleared per case, so this is the last case's progress message; the panel is
    // hidden afterwards.
    EXPECT_EQ(ui.panel_texts, std::vector<std::string>{"\nSending data to pump..."});
    EXPECT_FALSE(ui.panel.visible);
}

TEST_F(SettingAdjustmentTest, ATypedTextLosesLineEndsAndStopsAtItsLengthLimit) {
    open_port();
    // The line break and everything after it are dropped from what is sent and stored.
    ui.text_answers = {"12/31/2025\r\nXYZ"};
    adjust.usertext_change(ctrl(infoPanel, info::born_date_button));
    EXPECT_EQ(ui.log, std::vector<std::string>{
                          "enter_text: EDIT BORN DATE | User Born Date Text:\nEnter new value below."});
    EXPECT_EQ(sent(), text_write_of(10, "12/31/2025"));
    EXPECT_EQ(vars.find(10)->text, "12/31/2025");
}

TEST_F(SettingAdjustmentTest, TheEngineerPanelEditsTheTextChosenInItsListAndOnlyWithAPort) {
    // The choice in the engineer panel's list makes variable 6 the one its edit control changes.
    engineer.devcmdval_click(6);
    vars.find(6)->text = "PS-0";
    ui.text_answers = {"PS-9"};
    const ControlRef edit = ctrl(devPanel, 99);
    // Without a port no question is asked, and the scripted text waits for the second call.
    adjust.usertext_change(edit);
    EXPECT_TRUE(ui.log.empty());

    open_port();
    adjust.usertext_change(edit);
    EXPECT_EQ(ui.log, std::vector<std::string>{"enter_text: EDIT Pump serial number | Var:6  Var Name:Pump "
                                               "serial number\nText:PS-0\nEnter new value below."});
    EXPECT_EQ(sent(), text_write_of(6, "PS-9"));
}

TEST_F(SettingAdjustmentTest, TheInformationListHoldsEveryTextButTheTestRecordsTickedByAccessLevel) {
    vars.find(11)->text = "BENCH 4\r\n";
    const ControlRef list = ctrl(infoPanel, info::text_list);
    access.access_level = 1;
    // Texts 1 to 3 and 6 to 11 are listed, each label being the name, a tab and the text without
    // its line end.
    adjust.update_text_list();
    std::vector<int> listed;
    for (const auto& [number, label] : ui.items.at({list.panel, list.control})) listed.push_back(number);
    EXPECT_EQ(listed, (std::vector<int>{1, 2, 3, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(ui.items.at({list.panel, list.control}).back().second, "Controller name\tBENCH 4");

    struct Case {
        int level;
        std::map<int, bool> ticks;
    };
    // Level 1 ticks only 10 and 11; level 4 adds 6, 8 and 9.
    const Case cases[] = {
        {1,
         {{1, false},
          {2, false},
          {3, false},
          {6, false},
          {7, false},
          {8, false},
          {9, false},
          {10, true},
          {11, true}}},
        {4,
         {{1, false},
          {2, false},
          {3, false},
          {6, true},
          {7, false},
          {8, true},
          {9, true},
          {10, true},
          {11, true}}},
    };
    for (const Case& c : cases) {
        access.access_level = c.level;
        adjust.mark_editable_texts();
        EXPECT_EQ(ui.checked.at({list.panel, list.control}), c.ticks) << c.level;
    }
}

TEST_F(SettingAdjustmentTest, AnInformationEntryIsEditedOnlyWhereTheAccessLevelAllows) {
    open_port();
    connection.connection_status = connected;
    vars.find(6)->text = "PS-0";
    ui.text_answers = {"PS-9"};
    access.access_level = 3;
    // At level 3 variable 6 is not editable and no question is asked; at level 4 the question is
    // asked and the text sent.
    adjust.infotext_change(6);
    EXPECT_TRUE(ui.log.empty());

    access.access_level = 4;
    adjust.infotext_change(6);
    EXPECT_EQ(ui.log,
              std::vector<std::string>{"enter_text: ENTER TEXT | Pump serial number\n\nOld text:PS-0"});
    EXPECT_EQ(sent(), text_write_of(6, "PS-9"));
    EXPECT_EQ(ui.panel_texts, std::vector<std::string>{"\nSending data to pump..."});

    // Numbers outside the text list, including numbers of other variables, give the error message
    // instead of a question.
    for (int unlisted : {12, 20, 9000}) {
        forget_what_happened();
        adjust.infotext_change(unlisted);
        EXPECT_EQ(ui.log, std::vector<std::string>{"message: ZARN/OLVE GUI | Error reading variable index"})
            << unlisted;
    }
}

TEST_F(SettingAdjustmentTest, TheDisplacementFieldSendsTheCountsOfItsPercentage) {
    open_port();
    struct Case {
        int over_center;
        double percent;
        int counts;
    };
    // With over_center at 0, counts = 100 + 39 × percent, capped at 4000, so 50 gives 2050 and 250
    // gives 4000. With it at 1, counts = 2050 + 19.5 × percent, so -50 gives 1075, and 99.9 gives
    // 3998.05, sent as 3998.
    const Case cases[] = {{0, 50, 2050}, {0, 100, 4000}, {0, 250, 4000}, {1, -50, 1075}, {1, 99.9, 3998}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        forget_what_happened();
        set(27, c.over_center);
        adjust.qcmd_change(c.percent);
        EXPECT_EQ(sent(), write_of(41, c.counts));
        EXPECT_EQ(value(41), c.counts);
    }
}

}  // namespace
}  // namespace zarn::test
