/*
 * Loads a small variable definition text into a VariableTable and checks the conversions between a
 * variable's raw counts and the values, texts and ranges shown for it. The scales of some
 * variables read the pump size, over-center switch and controller model from variables 21, 27 and
 * 33 at call time, so the conversion functions take the table as well as the variable. The
 * fixture's set_up writes those three values and the unit system. Every case calls it first,
 * because one table serves all the cases of a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/clock.h"
#include "runtime/line_reader.h"
#include "support/scripted_ui.h"
#include "variables/engineering_text.h"
#include "variables/scaling.h"

// Counts to engineering values and back, the texts shown for them and the range an entry keeps,
// worked by hand from the scales below (those of the program's definition file).
namespace zarn {
namespace {

// Each line starts with the variable's number, title and key, and fields six and seven are its
// minimum and maximum counts, as the range texts below show (18..140 for 21, 410..2990 for 141). A
// scaled variable may be followed by a line naming its metric and imperial units with their
// scales; 136 has none, so its texts carry no unit.
const char* kDefinitions =
    "2,Version,version,3,0,0,40,0,0,0,0\n"
    "21,Pump size,size,2,0,18,140,75,0,0,0\n"
    "27,Over center pump,over_center,2,0,0,1,0,0,0,0\n"
    "33,Controller model,model,2,0,0,8,0,0,0,0\n"
    "34,Pressure range,range,5,0,100,500,280,0,0,2\n"
    "BAR,PSI,0,0,500,0,7251,0,500,0,0,0,0,0\n"
    "41,Displacement command,disp_cmd,5,0,100,4000,4000,0,1,1\n"
    "%,%,1,0,100,0,100,100,4000,-100,100,100,4000,27\n"
    "68,Valve coil current limit,coil,5,0,1035,37500,37500,0,0,1\n"
    "Amps,Amps,2,0,3,0,3,1036,40815,0,0,0,0,0\n"
    "136,Signed trim,trim,5,0,32267,33267,32767,0,0,-1\n"
    "141,Pressure command,press_cmd,5,0,410,2990,2420,0,1,1\n"
    "BAR,PSI,0,0,420,0,6091,410,2990,0,350,410,2473,33\n"
    "159,Maximum pressure,max_pressure,5,0,410,2990,2990,0,1,1\n"
    "BAR,PSI,0,0,420,0,6091,410,2990,0,350,410,2473,33\n"
    "231,Torque command,torque,5,0,0,4000,2000,0,1,1\n"
    "Nm,lbf.in,0,0,693,0,6133,0,4000,0,0,0,0,0\n";

// The variables other scales depend on: the pump size (torque maxima), the over-center switch
// (displacement) and the controller model (1: the pressure transducer's alternative scale).
struct Neighbours {
    int pump_size = 75;
    int over_center = 0;
    int model = 0;
};
constexpr Neighbours kOlve{};
constexpr Neighbours kZarn{75, 0, 1};
constexpr Neighbours kOverCenter{75, 1, 0};
constexpr Neighbours kSize45{45, 0, 0};

class EngineeringUnits : public ::testing::Test {
protected:
    // The definitions are read from memory through LineReader once per test, so no file is
    // involved; ui and clock are declared before vars and already exist when it is built.
    EngineeringUnits() : vars(ui, clock) {
        LineReader reader{std::string_view(kDefinitions)};
        vars.load_variables(reader, "test");
    }
    // The number must be one defined in kDefinitions, since the result of find is dereferenced
    // directly.
    const Variable& var(int n) { return *vars.find(n); }
    // Only the three neighbours and the unit system are reset; any other value a case writes stays
    // for later cases.
    void set_up(Neighbours n, int units = 0) {
        vars.find(21)->value = n.pump_size;
        vars.find(27)->value = n.over_center;
        vars.find(33)->value = n.model;
        vars.display_units = units;
    }

    VirtualClock clock;
    ScriptedUi ui;
    VariableTable vars;
};

TEST_F(EngineeringUnits, ACountIsShownInBothUnitSystemsOnTheScaleInForce) {
    struct Case {
        const char* what;
        Neighbours setup;
        int number;
        int raw;
        double metric;
        double imperial;
    };
    // The metric column uses unit system 0 and the imperial column 1. Variables 141 and 159 share
    // one scale line, yet only 141 rounds to whole units, so the rounding belongs to the variable,
    // not to its scale. With model 1, psi is the bar value times 14.5037738: 174.9151721 bar gives
    // 2536.93.
    const Case cases[] = {
        {"pressure in bar", kOlve, 34, 280, 280, 4061},  // 280 x 14.5037738 = 4061.06
        {"pressure in bar", kOlve, 34, 100, 100, 1450},
        // 1290 of 2580 counts over 0..420 bar and 0..6091 psi: 210.00000000000003 and 3045.5.
        {"pressure command, a hair above whole is whole, else up", kOlve, 141, 1700, 210, 3046},
        {"maximum pressure is not rounded", kOlve, 159, 1700, 210, 3045.5},
        {"pressure command rounds up", kOlve, 141, 1441, 168, 2435},  // from 167.84 and 2434.04
        {"maximum pressure", kOlve, 159, 1441, 167.8372093, 2434.0391473},
        // 1031 of 2063 counts over 0..350 bar, the psi from the bar: no whole-unit rounding.
        {"alternative scale", kZarn, 141, 1441, 174.9151721, 2536.9300900},
        {"alternative scale at its top", kZarn, 159, 2990, 437.7120698, 6348.4768499},
        // (20261 - 1035.9116) / 13259.6685 amps; the other side is the scale's 19225 x 3 / 39779.
        {"coil current", kOlve, 68, 20261, 1.4498921, 1.4498856},
        {"torque of a 45 cc pump", kSize45, 231, 2000, 111, 982},     // 222 Nm, 1964 lbf.in at 4000
        {"torque of a 75 cc pump", kOlve, 231, 2000, 185.5, 1641.5},  // 371 Nm, 3283 lbf.in
        {"displacement", kOlve, 41, 2050, 50, 50},
        {"displacement over center", kOverCenter, 41, 2050, 0, 0},
        {"displacement over center", kOverCenter, 41, 100, -100, -100},
        {"signed offset", kOlve, 136, 32700, -67, -67},
        {"no scale", kOlve, 21, 75, 75, 75},
    };
    // SCOPED_TRACE tags every failure inside the loop with the case's description and variable
    // number.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", variable " + std::to_string(c.number));
        set_up(c.setup);
        EXPECT_NEAR(shown_engineering(vars, var(c.number), c.raw, 0), c.metric, 1e-6);
        EXPECT_NEAR(shown_engineering(vars, var(c.number), c.raw, 1), c.imperial, 1e-6);
    }
    // The whole-unit rule gives whole numbers, not numbers near them.
    set_up(kOlve);
    // Unlike the EXPECT_NEAR checks above, EXPECT_EQ would catch 210.00000000000003 leaking
    // through the whole-unit rule.
    EXPECT_EQ(shown_engineering(vars, var(141), 1700, 0), 210.0);
    EXPECT_EQ(shown_engineering(vars, var(141), 1441, 1), 2435.0);
}

TEST_F(EngineeringUnits, AnEngineeringValueBecomesTheCountsOfTheScaleThatShowsIt) {
    struct Case {
        const char* what;
        Neighbours setup;
        int number;
        double eng;
        int units;
        int counts;
    };
    // Going back, 410 + 175 x 2063 / 350 = 1441.5 gives 1441. Psi is cut to a whole number before
    // it is turned into bar, so 4061.5 psi becomes 4061, then 279.996 bar, then 279. A variable
    // with no scale gives 0 counts whatever the value.
    const Case cases[] = {
        {"bar", kOlve, 34, 280.9, 0, 280},
        {"psi, truncated twice", kOlve, 34, 4061.5, 1, 279},  // 4061 psi is 279.996 bar
        {"psi", kOlve, 34, 1450, 1, 99},                      // 99.97 bar
        {"pressure command", kOlve, 141, 210, 0, 1700},
        {"alternative scale", kZarn, 141, 175, 0, 1441},          // 410 + 175 x 2063 / 350 = 1441.5
        {"alternative scale", kZarn, 141, 300, 0, 2178},          // 2178.29
        {"alternative scale in psi", kZarn, 141, 2538, 1, 1441},  // 2538 psi is 174.99 bar
        {"coil current, truncated below 1.45 A", kOlve, 68, 1.45, 0, 20261},
        {"coil current, ceiling above", kOlve, 68, 2.5, 1, 34186},  // 34185.08
        {"coil current at its top", kOlve, 68, 3.0, 0, 37500},      // 40814.9, held to 37500
        {"coil current at zero", kOlve, 68, 0, 0, 1035},
        {"torque in Nm", kSize45, 231, 111, 0, 2000},
        {"torque in lbf.in", kSize45, 231, 982, 1, 2000},
        {"displacement", kOlve, 41, 50, 0, 2050},                     // 100 + 39 x 50
        {"displacement over center", kOverCenter, 41, -100, 0, 100},  // 2050 + 19.5 x -100
        {"displacement over center", kOverCenter, 41, 50, 1, 3025},
        {"no scale", kOlve, 21, 75, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", variable " + std::to_string(c.number));
        set_up(c.setup);
        EXPECT_EQ(counts_for_engineering(vars, var(c.number), c.eng, c.units), c.counts);
    }
}

TEST_F(EngineeringUnits, AnEntryTakesTheUnitsInForceAndRefusesWhatNoScaleCarries) {
    struct Case {
        int number;
        double entered;
        int units;
        int counts;
    };
    // counts_of_entry reads the entry in vars.display_units, which set_up takes from the case.
    // 1450 in psi is 99 counts of variable 34, but 1450 in bar comes back as 1450 counts although
    // 34 spans only 100..500, so the result is not held to the range. NaN, infinity and 1e6 on
    // variable 141 return -1, and the signed trim counts from 32767, so -20 gives 32747.
    const Case cases[] = {
        {136, -20, 0, 32747},
        {34, 1450, 1, 99},
        {34, 1450, 0, 1450},
        {141, std::numeric_limits<double>::quiet_NaN(), 0, -1},
        {141, std::numeric_limits<double>::infinity(), 0, -1},
        {141, 1e6, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " " + std::to_string(c.entered));
        set_up(kOlve, c.units);
        EXPECT_EQ(counts_of_entry(vars, var(c.number), c.entered), c.counts);
    }
}

TEST_F(EngineeringUnits, AnEntryReadAsTheHeldValueOrARangeEndIsThatCount) {
    struct Case {
        Neighbours setup;
        int units;
        int number;
        int held;
        double entered;
        int counts;
    };
    // counts_as_read compares the entry with what the held count or a range end displays before
    // converting, so typing back a shown value never moves the count by a rounding step. An entry
    // that matches neither is converted without being held to the range: 9000 psi gives 620 counts
    // of a 100..500 variable.
    const Case cases[] = {
        {kZarn, 0, 141, 2420, 341, 2420},  // 341.0 bar shown; 341 converts back to 2419
        {kZarn, 0, 141, 2420, 342, 2425},  // not shown: converted
        {kZarn, 0, 141, 2420, 438, 2990},  // the top end as shown (437.7 bar); 438 converts to 2991
        {kZarn, 0, 141, 2420, 0, 410},     // the bottom end
        {kOlve, 1, 34, 280, 4061, 280},    // 280 bar shown as 4061 psi, which converts to 279
        {kOlve, 1, 34, 280, 4070, 280},    // converted: 280.6 bar
        {kOlve, 1, 34, 280, 1450, 100},    // the bottom end (99.97 bar)
        {kOlve, 1, 34, 280, 9000, 620},   {kOlve, 0, 136, 32767, -20, 32747},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " " + std::to_string(c.entered));
        set_up(c.setup, c.units);
        // The held count is written after set_up, and the shown text it is compared with is worked
        // from it.
        vars.find(c.number)->value = c.held;
        EXPECT_EQ(counts_as_read(vars, var(c.number), c.entered), c.counts);
    }
}

TEST_F(EngineeringUnits, TextsAndTheOneRangeOfAVariable) {
    struct Case {
        Neighbours setup;
        int units;
        int number;
        int raw;
        const char* value;
        const char* unit;
        const char* range;
    };
    // Decimals follow the variable: pressures whole, coil current two places, displacement one.
    // The coil current's range starts at -0.00 because its lowest count, 1035, lies just below the
    // scale's zero at 1035.9116. The alternative scale's top, 437.7 bar, shows as 438, and as 6348
    // in psi.
    const Case cases[] = {
        {kZarn, 0, 141, 1441, "175", "BAR", "410..2990 (0..438 BAR)"},
        {kZarn, 1, 141, 1441, "2537", "PSI", "410..2990 (0..6348 PSI)"},
        {kOlve, 0, 141, 1441, "168", "BAR", "410..2990 (0..420 BAR)"},
        {kOlve, 1, 34, 280, "4061", "PSI", "100..500 (1450..7251 PSI)"},
        {kOlve, 0, 34, 280, "280", "BAR", "100..500 (100..500 BAR)"},
        {kOlve, 0, 68, 20261, "1.45", "Amps", "1035..37500 (-0.00..2.75 Amps)"},
        {kOlve, 1, 68, 37500, "2.75", "Amps", "1035..37500 (-0.00..2.75 Amps)"},
        {kOlve, 0, 41, 2050, "50.0", "%", "100..4000 (0.0..100.0 %)"},
        {kOverCenter, 0, 41, 2050, "0.0", "%", "100..4000 (-100.0..100.0 %)"},
        {kOlve, 0, 136, 32700, "-67", "", "32267..33267 (-500..500)"},
        {kOlve, 0, 21, 75, "75", "", "18..140"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " in unit system " + std::to_string(c.units));
        set_up(c.setup, c.units);
        EXPECT_EQ(engineering_text(vars, var(c.number), c.raw, c.units), c.value);
        EXPECT_EQ(shown_unit(var(c.number), c.units), c.unit);
        EXPECT_EQ(range_text(vars, var(c.number)), c.range);
    }
    // A text-type variable reports its maximum length in place of a count range.
    EXPECT_EQ(range_text(vars, var(2)), "up to 40 characters");

    set_up(kZarn);
    // The message names the variable and the text as entered, then gives the same range text as
    // range_text.
    EXPECT_EQ(outside_range_text(vars, var(159), "999"),
              "Variable 159: 999 is outside 410..2990 (0..438 BAR)");
    struct Within {
        int raw;
        bool inside;
    };
    // within_range compares raw counts and includes both ends, 410 and 2990.
    for (Within w : {Within{409, false}, Within{410, true}, Within{2990, true}, Within{2991, false}})
        EXPECT_EQ(within_range(var(159), w.raw), w.inside) << w.raw;
}

}  // namespace
}  // namespace zarn
