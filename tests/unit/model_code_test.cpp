/*
 * Tests the reading of a pump model code. pump_model_code_valid walks the fixed positions of the
 * code, builds size and control texts that mark each bad letter with the letters allowed, and
 * derives the pump size, flags and control mode. The compact and dashed long forms, and upper and
 * lower case, give the same fields. The other tests cover which control modes count as operating
 * modes, which stored codes count as set, the gains for each pump size and the command source.
 */
#include "model/model_code.h"

#include <gtest/gtest.h>

#include <string>

#include "model/command_source.h"
#include "model/pump_gains.h"

namespace zarn {
namespace {

// One row per code: whether it is valid, the two display texts expected, and the pump size and
// control mode it must yield.
struct ModelCase {
    const char* code;
    bool valid;
    const char* size_text;
    const char* control_text;
    int pump_size;
    int control_mode;
};

class ModelCodeCheckTest : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelCodeCheckTest, ShowsEachPositionAndJudgesTheCode) {
    const ModelCase& c = GetParam();
    const ModelCodeCheck r = pump_model_code_valid(c.code);
    EXPECT_EQ(r.valid, c.valid);
    EXPECT_EQ(r.size_text, c.size_text);
    EXPECT_EQ(r.control_text, c.control_text);
    EXPECT_EQ(r.pump_size, c.pump_size);
    EXPECT_EQ(r.control_mode, c.control_mode);
}

// An invalid size gives pump size 0 but still fills the flow, rotation and control texts. An
// invalid second control letter gives control mode 0, while invalid first or third letters leave
// the mode as derived. A code too short to reach the size gives only the incomplete message, and
// the unset text gives the prompt.
INSTANTIATE_TEST_SUITE_P(
    Codes, ModelCodeCheckTest,
    ::testing::Values(
        ModelCase{"ZX0", false, "\nINCOMPLETE MODEL NUMBER ENTERED", "", 0, 0},
        ModelCase{"Not Set", false, "**ENTER MODEL CODE**", "", 0, 0},
        ModelCase{"ZX060PABCDR000EPS", true, "Pump Size:060\nPump flow:P\nPump rotation:R",
                  "Control 1:E\nControl 2:P\nControl 3:S", 60, 2},
        // Numeric, but not a size that is built.
        ModelCase{"ZX027PABCDR000EPS", false, "Pump Size:027 INVALID\nPump flow:P\nPump rotation:R",
                  "Control 1:E\nControl 2:P\nControl 3:S", 0, 2},
        ModelCase{"ZX060PABCDR000EQS", false, "Pump Size:060\nPump flow:P\nPump rotation:R",
                  "Control 1:E\nControl 2:Q, INVALID, Valid=DLPTXY0\nControl 3:S", 60, 0},
        ModelCase{"ZX060QABCDQ000AP9", false,
                  "Pump Size:060\nPump flow:Q INVALID\nPump rotation:Q INVALID, Valid=R,L",
                  "Control 1:A, INVALID, Valid=BEFGHJKPSTUVWXYZ\nControl 2:P\nControl 3:9, INVALID, "
                  "Valid=SUW02",
                  60, 2},
        // One dash at 12 puts the controls at the long form's places, the rotation stays compact.
        ModelCase{"ZX060PABCDR0-000EPS", false, "Pump Size:060\nPump flow:P\nPump rotation:R",
                  "Control 1:P\nControl 2:S, INVALID, Valid=DLPTXY0", 60, 0},
        // Ends before the rotation: no text for what is missing, and still not valid.
        ModelCase{"ZX060PABCD", false, "Pump Size:060\nPump flow:P", "", 60, 0},
        ModelCase{"ZX045XABCDL000GL0", true, "Pump Size:045\nPump flow:X\nPump rotation:L",
                  "Control 1:G\nControl 2:L\nControl 3:0", 45, 9},
        // Entered in lower case, long form.
        ModelCase{"zx260xa-bcdl-000-zy2", true, "Pump Size:260\nPump flow:X\nPump rotation:L",
                  "Control 1:Z\nControl 2:Y\nControl 3:2", 260, 31}));

// Every derived field is compared, including the stripped code, so the two forms must agree on all
// of them.
void expect_same_fields(const ModelCodeCheck& a, const ModelCodeCheck& b) {
    EXPECT_EQ(a.valid, b.valid);
    EXPECT_EQ(a.size_text, b.size_text);
    EXPECT_EQ(a.control_text, b.control_text);
    EXPECT_EQ(a.stripped, b.stripped);
    EXPECT_EQ(a.pump_size, b.pump_size);
    EXPECT_EQ(a.over_center, b.over_center);
    EXPECT_EQ(a.ccw, b.ccw);
    EXPECT_EQ(a.configuration_flag, b.configuration_flag);
    EXPECT_EQ(a.option_flag, b.option_flag);
    EXPECT_EQ(a.can_control, b.can_control);
    EXPECT_EQ(a.command_entry, b.command_entry);
    EXPECT_EQ(a.control_mode, b.control_mode);
}

TEST(ModelCode, LongAndCompactFormsGiveTheSameFields) {
    // Dashes are removed before the positions are read, which is why stripped matches the compact
    // text exactly.
    const ModelCodeCheck compact = pump_model_code_valid("ZX045XABCDL000ZY2");
    const ModelCodeCheck long_form = pump_model_code_valid("ZX045XA-BCDL-000-ZY2");
    expect_same_fields(compact, long_form);
    EXPECT_EQ(long_form.stripped, "ZX045XABCDL000ZY2");
    EXPECT_TRUE(long_form.valid);
    // With flow X and rotation L, over_center and ccw are both 1. The E code below, with flow P
    // and rotation R, has both at 0.
    EXPECT_EQ(long_form.over_center, 1);
    EXPECT_EQ(long_form.ccw, 1);
    EXPECT_EQ(long_form.configuration_flag, 0);
    EXPECT_EQ(long_form.option_flag, 1);
    EXPECT_EQ(long_form.can_control, 1);
    EXPECT_EQ(long_form.command_entry, CommandPanelEntry::first);
    EXPECT_EQ(long_form.control_mode, 31);
}

TEST(ModelCode, ControlOneChoosesTheConfigurationAndOptionFlags) {
    // E: neither flag group, the third selector entry, no CAN.
    const ModelCodeCheck e = pump_model_code_valid("ZX060PABCDR000EPS");
    EXPECT_EQ(e.configuration_flag, 1);
    EXPECT_EQ(e.option_flag, 0);
    EXPECT_EQ(e.can_control, 0);
    EXPECT_EQ(e.command_entry, CommandPanelEntry::third);
    EXPECT_EQ(e.over_center, 0);
    EXPECT_EQ(e.ccw, 0);
    // U: configuration 0 and the option, but the flow command is not over CAN.
    const ModelCodeCheck u = pump_model_code_valid("ZX060PABCDR000UPS");
    EXPECT_EQ(u.configuration_flag, 0);
    EXPECT_EQ(u.option_flag, 1);
    EXPECT_EQ(u.can_control, 0);
    EXPECT_EQ(u.command_entry, CommandPanelEntry::third);
    // W: the option and CAN, configuration 1, the first entry.
    const ModelCodeCheck w = pump_model_code_valid("ZX060PABCDR000WPS");
    EXPECT_EQ(w.configuration_flag, 1);
    EXPECT_EQ(w.option_flag, 1);
    EXPECT_EQ(w.can_control, 1);
    EXPECT_EQ(w.command_entry, CommandPanelEntry::first);
}

TEST(ModelCode, ControlTwoLetterLGivesLoadSensingAndPressure) {
    // Mode 9 comes from this code's control letters G, L and 0, and control_mode_name gives its
    // label.
    const int mode = pump_model_code_valid("ZX045XABCDL000GL0").control_mode;
    EXPECT_EQ(mode, 9);
    EXPECT_STREQ(control_mode_name(mode), "Load Sensing & Press");
}

TEST(ModelCode, OnlyOperatingModesAreValid) {
    // 13 and 33 pass through, while 11, 3, 34 and 0 all fall back to mode 1.
    EXPECT_EQ(valid_control_mode_from_model_code(33), 33);
    EXPECT_EQ(valid_control_mode_from_model_code(13), 13);
    EXPECT_EQ(valid_control_mode_from_model_code(11), 1);  // the cam calibration
    EXPECT_EQ(valid_control_mode_from_model_code(3), 1);
    EXPECT_EQ(valid_control_mode_from_model_code(34), 1);
    EXPECT_EQ(valid_control_mode_from_model_code(0), 1);
    EXPECT_STREQ(control_mode_name(11), "displacement transducer calibration");
    EXPECT_STREQ(control_mode_name(13), " Load Sensing, Press & multiple anti-stall");
    EXPECT_STREQ(control_mode_name(3), "NOT SET");
    EXPECT_STREQ(control_mode_name(0), "NOT SET");
}

TEST(ModelCode, StoredCodeIsSetOnlyInCompleteLongFormWithAProductionControlPair) {
    // A stored code counts as set only in the 27-character dashed long form ending in a dash and
    // six characters; case does not matter.
    EXPECT_TRUE(pump_model_code_set("ZX060PA-BCDR-000-EPS-123456"));
    EXPECT_TRUE(pump_model_code_set("zx028xa-bcdl-000-gy0-123456"));
    EXPECT_FALSE(pump_model_code_set("ZX060PA-BCDR-000-EPS-12345"));   // 26 characters
    EXPECT_FALSE(pump_model_code_set("ZX060PA-BCDR-000-ELS-123456"));  // EL is not a set pair
    // Size 027, flow Q and rotation Q each fail the set check just as they fail validation.
    EXPECT_FALSE(pump_model_code_set("ZX027PA-BCDR-000-EPS-123456"));
    EXPECT_FALSE(pump_model_code_set("ZX060QA-BCDR-000-EPS-123456"));
    EXPECT_FALSE(pump_model_code_set("ZX060PA-BCDQ-000-EPS-123456"));
    EXPECT_FALSE(pump_model_code_set("ZX060PABCDR000EPS1234567890"));  // compact
}

TEST(ModelCode, GainsFollowThePumpSize) {
    // Sizes 10 and 18 share one gain set, and each set is compared whole through PumpGains
    // equality.
    EXPECT_EQ(gains_for_pump_size(45), (PumpGains{225, 225, 300, 400, 27300, 19400, 15, 1000, 3, 500, 225}));
    EXPECT_EQ(gains_for_pump_size(10), (PumpGains{125, 125, 150, 200, 25000, 19700, 15, 800, 3, 500, 125}));
    EXPECT_EQ(gains_for_pump_size(18), gains_for_pump_size(10));
    EXPECT_EQ(gains_for_pump_size(100),
              (PumpGains{500, 300, 1000, 1200, 37500, 22600, 20, 1000, 6, 800, 300}));
    // Only both arguments at 1 give command source 8; either one at 0 gives 1.
    EXPECT_EQ(command_source_from_model(1, 1), 8);
    EXPECT_EQ(command_source_from_model(0, 1), 1);
    EXPECT_EQ(command_source_from_model(1, 0), 1);
}

}  // namespace
}  // namespace zarn
