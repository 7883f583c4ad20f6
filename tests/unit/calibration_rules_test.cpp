/*
 * Tests the pure calibration rules. It covers the pump configuration picked by v27 and v29 with
 * its text and default cam counts, and counts derived from measured voltages and whether those
 * voltages are plausible. It also covers splitting ramp seconds into whole and fractional parts,
 * and which tuning modes and gain groups a mode and access level allow.
 */
#include <gtest/gtest.h>

#include "calibration/pump_configuration.h"
#include "calibration/ramp_times.h"
#include "calibration/tuning_mode.h"

namespace zarn {
namespace {

TEST(PumpConfiguration, EachConfigurationHasItsTextAndDefaultCounts) {
    struct Case {
        int v27, v29;
        const char* text;
        CamCounts defaults;
    };
    const Case cases[] = {
        {0, 0, "Pump configuration: CW Standard", {2252, 778}},
        {1, 0, "Pump configuration: CW Overcenter", {3726, 778}},
        {0, 1, "Pump configuration: CCW Standard", {2252, 3726}},
        {1, 1, "Pump configuration: CCW Overcenter", {778, 3726}},
    };
    for (const Case& c : cases) {
        // Per the texts, v27 selects Overcenter and v29 selects CCW. For every configuration, the
        // model defaults at 75 equal the general defaults.
        const PumpConfiguration config = configuration_of(c.v27, c.v29);
        EXPECT_EQ(configuration_text(config), c.text);
        EXPECT_EQ(default_counts(config), c.defaults) << c.text;
        EXPECT_EQ(model_default_counts(config, 75), c.defaults) << c.text;
    }
    // By default both defaults share one line; with true, the second default goes on its own line.
    EXPECT_EQ(defaults_message(configuration_of(0, 1)),
              "Pump configuration: CCW Standard\n Default Cmd 53=2252, Default Cmd 54=3726");
    EXPECT_EQ(defaults_message(configuration_of(0, 0), true),
              "Pump configuration: CW Standard\n Default Cmd 53=2252\nDefault Cmd 54=778");
}

TEST(PumpConfiguration, AFortyFiveCcStandardPumpHasItsOwnModelDefaults) {
    // At 45, the standard CW pump has its own 2210 and 830. Standard CCW shares 2210 but keeps
    // 3726, and CW overcenter matches the general defaults.
    EXPECT_EQ(model_default_counts({false, false}, 45), (CamCounts{2210, 830}));
    EXPECT_EQ(model_default_counts({false, true}, 45), (CamCounts{2210, 3726}));
    EXPECT_EQ(model_default_counts({true, false}, 45), (CamCounts{3726, 778}));
}

TEST(UserCalibration, MeasuredVoltagesGiveTheCountsOfEachConfiguration) {
    // counts(x) = trunc((-0.0375 + 0.675 x) * 1365): 2.5 V 2252.25, 0.79 V 676.7, 4.1 V 3726.5.
    EXPECT_EQ(counts_for_volts(2.5), 2252);
    // The pin 9 count (2252) takes the place of the default 2252 end, and the 0.79 V count (676)
    // takes the place of the 778 end. The 3726 end stays as it is in every configuration.
    EXPECT_EQ(user_calibration_counts({false, false}, 2.5, 0.0), (CamCounts{2252, 676}));
    EXPECT_EQ(user_calibration_counts({true, false}, 2.5, 0.0), (CamCounts{3726, 676}));
    EXPECT_EQ(user_calibration_counts({false, true}, 2.5, 0.0), (CamCounts{2252, 3726}));
    EXPECT_EQ(user_calibration_counts({true, true}, 2.5, 0.0), (CamCounts{676, 3726}));
    // 0.1 V higher at pin 9 and 0.1 V of offset cancel; 0.2 V higher moves both ends by 184.275 counts.
    EXPECT_EQ(user_calibration_counts({false, false}, 2.6, 0.1), (CamCounts{2252, 676}));
    // 0.2 V more adds 0.2 × 0.675 × 1365 = 184.275 counts: 2252.25 becomes 2436.525, truncated to
    // 2436, and 676.7 becomes 860.975, truncated to 860.
    EXPECT_EQ(user_calibration_counts({false, false}, 2.7, 0.0), (CamCounts{2436, 860}));
}

TEST(UserCalibration, OnlyPlausibleVoltagesAreAccepted) {
    struct Case {
        double pin9, offset;
        bool valid;
    };
    // The bounds are inclusive: 0.5 and 5.0 V at pin 9 and an offset of 2.5 V pass, while 0.49,
    // 5.01 and 2.51 fail. An offset above pin 9, as with 1.5 over 1.0, also fails.
    const Case cases[] = {{2.5, 0.0, true},   {0.5, 0.0, true},  {5.0, 2.5, true},   {0.49, 0.0, false},
                          {5.01, 0.0, false}, {1.0, 1.5, false}, {4.0, 2.51, false}, {2.5, 2.5, true}};
    for (const Case& c : cases)
        EXPECT_EQ(calibration_voltages_valid(c.pin9, c.offset), c.valid) << c.pin9 << " " << c.offset;
}

TEST(RampTimes, SecondsSplitIntoWholeAndFraction) {
    struct Case {
        double seconds;
        RampSplit analog, digital;
    };
    // The analog split keeps hundredths and the digital split thousandths. 59.9996 carries into a
    // whole 60 with no fraction on both sides, and 2.001 leaves the analog side no hundredths but
    // gives the digital side 1.
    const Case cases[] = {
        {2.505, {2, 50}, {2, 505}}, {2.5, {2, 50}, {2, 500}}, {2.75, {2, 75}, {2, 750}},
        {0.1, {0, 10}, {0, 100}},   {10.0, {10, 0}, {10, 0}}, {59.9996, {60, 0}, {60, 0}},
        {2.001, {2, 0}, {2, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(analog_ramp_split(c.seconds), c.analog) << c.seconds;
        EXPECT_EQ(digital_ramp_split(c.seconds), c.digital) << c.seconds;
    }
    // ramp_seconds adds the fraction over the given divisor to the whole: 2 + 50/100 = 2.5 and 2 +
    // 505/1000 = 2.505.
    EXPECT_DOUBLE_EQ(ramp_seconds(2, 50, 100), 2.5);
    EXPECT_DOUBLE_EQ(ramp_seconds(2, 505, 1000), 2.505);
}

TEST(TuningModeRules, OnlyTheTunableModesAllowTuningMode) {
    // The allowed modes are not one range: 8 and 9 pass while 10 and 11 fail, and 47 fails between
    // the allowed 32 and 48.
    for (int mode : {1, 2, 4, 8, 9, 31, 32, 48}) EXPECT_TRUE(tuning_allowed(mode)) << mode;
    for (int mode : {0, 3, 5, 10, 11, 33, 47}) EXPECT_FALSE(tuning_allowed(mode)) << mode;
}

TEST(TuningModeRules, EachModeEnablesTheGainGroupsItUses) {
    struct Case {
        int mode, level;
        bool second_entry;
        GainGroups groups;  // displacement, restricted, pressure, load sense, extra, torque
    };
    // The groups depend on mode, level and second_entry together. Mode 32 loses the extra group on
    // a second entry, and mode 48 enables none.
    const Case cases[] = {
        {4, 5, false, {true, true, true, false, false, true}},
        {32, 5, false, {true, true, true, true, true, false}},
        {32, 5, true, {true, true, true, true, false, false}},
        {1, 4, false, {true, false, false, false, false, false}},
        {2, 5, false, {false, false, true, false, false, false}},
        {8, 2, false, {false, false, false, true, true, false}},
        {48, 5, false, {false, false, false, false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gain_groups(c.mode, c.level, c.second_entry), c.groups) << c.mode << " at " << c.level;
}

}  // namespace
}  // namespace zarn
