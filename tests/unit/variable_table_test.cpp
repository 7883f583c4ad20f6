/*
 * Tests how VariableTable loads its CSV definition file. Each test writes definition lines, or
 * points at a fixture or the shipped file, then calls init_variables. It then checks the records
 * through find, the messages through load_errors, and the dialogs and list items the scripted UI
 * recorded. A definition whose last field is 1 is followed by a scale line, and the tests cover
 * what happens when that line is short or holds bad values.
 */
#include "variables/variable_table.h"

#include <gtest/gtest.h>

#include "runtime/clock.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"
#include "ui/panels.h"

namespace zarn::test {
namespace {

class VariableTableTest : public ::testing::Test {
protected:
    // vars is built from ui and clock, which are declared before it and so are already
    // constructed; declaring vars above them would hand it unbuilt objects.
    VariableTableTest() : vars(ui, clock) {}

    // Loads a definition file made of these lines (CR LF ends each).
    void load(const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& l : lines) bytes += l + "\r\n";
        write_file(dir / "canvars.csv", bytes);
        vars.canvars_filename = dir / "canvars.csv";
        // init_variables reads whatever canvars_filename names, so the name must be set before the
        // call.
        vars.init_variables();
    }
    int defined_count() const {
        int n = 0;
        // Counts only the slots whose records are defined, across all kVariableCount numbers.
        for (int i = 0; i < kVariableCount; ++i) n += vars.find(i)->defined() ? 1 : 0;
        return n;
    }
    bool error_shown() const { return ui.logged("SYSTEM ERROR | ERRORS READING VARIABLE FILE"); }

    TempDir dir;
    VirtualClock clock;
    ScriptedUi ui;
    VariableTable vars;
};

TEST_F(VariableTableTest, ADefinitionLineFillsTheRecordOfItsNumber) {
    // The last field, 1, means a scale line follows the definition. Slope is the engineering range
    // over the count range: (100 - 0) / (4000 - 100) = 100/3900, and (100 - -100) / 3900 =
    // 200/3900.
    load({"41,Displacement command,disp_cmd,5,0,100,4000,2050,1,1,1",
          "%,%,1,0,100,-100,100,100,4000,-100,100,100,4000,27"});
    const Variable& v = *vars.find(41);
    EXPECT_EQ(v.name, "Displacement command");
    EXPECT_EQ(v.short_name, "disp_cmd");
    EXPECT_EQ(v.kind, kind_scaled);
    EXPECT_EQ(v.min_value, 100);
    EXPECT_EQ(v.max_value, 4000);
    EXPECT_EQ(v.default_value, 2050);
    EXPECT_EQ(v.tuning_mode, 1);
    EXPECT_EQ(v.user_setting, 1);
    EXPECT_EQ(v.unit_name[0], "%");
    EXPECT_EQ(v.eng_min[1], -100);
    EXPECT_EQ(v.count_max, 4000);
    EXPECT_EQ(v.alt_var, 27);
    EXPECT_NEAR(v.slope[0], 100.0 / 3900, 1e-12);
    EXPECT_NEAR(v.slope[1], 200.0 / 3900, 1e-12);
    // Only variable 41 has kind 5, so it is the only entry in the scaled list.
    EXPECT_EQ(vars.scaled_vars_text(), "Scaled vars:\n41,");
    EXPECT_FALSE(error_shown());
}

TEST_F(VariableTableTest, AFileOfCommentsOnlyGivesAnEmptyTableAndNoError) {
    load({"* nothing here", "*still nothing"});
    EXPECT_EQ(defined_count(), 0);
    EXPECT_TRUE(ui.log.empty());
}

// Numbers 8196 and -1 each cost one error line, which leaves 8195 as the only defined record.
TEST_F(VariableTableTest, NumbersUpTo8195AreAcceptedAndLargerOrNegativeOnesAreBadLines) {
    load({"8195,Last,last,2,0,0,1,0,0,0,0", "8196,Beyond,beyond,2,0,0,1,0,0,0,0",
          "-1,Negative,neg,2,0,0,1,0,0,0,0"});
    EXPECT_EQ(vars.find(8195)->name, "Last");
    EXPECT_EQ(defined_count(), 1);
    EXPECT_EQ(vars.load_errors().size(), 2u);
    EXPECT_TRUE(error_shown());
}

// The 13-field scale line is rejected as one error, and loading resumes at the next line, so 42 is
// still defined.
TEST_F(VariableTableTest, AShortScaleLineIsOneErrorAndIsNotReadAsADefinition) {
    load({"41,Displacement command,disp_cmd,5,0,100,4000,2050,0,0,1",
          "%,%,1,0,100,0,100,100,4000,0,0,0,0",  // 13 fields
          "42,Next,next,2,0,0,1,0,0,0,0"});
    EXPECT_EQ(vars.load_errors().size(), 1u);
    EXPECT_EQ(vars.find(41)->name, "Displacement command");
    EXPECT_EQ(vars.find(42)->name, "Next");
    EXPECT_EQ(defined_count(), 2);
}

TEST_F(VariableTableTest, SignedAndUnscaledVariablesHaveNoScaleLine) {
    load({"136,Signed offset,signed,5,0,0,65535,32767,0,0,-1", "137,Plain,plain,2,0,0,10,0,0,0,0"});
    EXPECT_EQ(vars.find(136)->scale_type, -1);
    EXPECT_EQ(vars.find(137)->name, "Plain");
    EXPECT_TRUE(vars.load_errors().empty());
}

TEST_F(VariableTableTest, EqualScaleCountsAreReportedAndTheVariableShowsItsRawValue) {
    // Both scale counts are 500, so the count range is zero. The scale is refused and the variable
    // falls back to scale_type 0 with slope 1.
    load({"63,Displacement,disp,5,0,0,4000,0,0,0,1", "%,%,1,0,100,0,100,500,500,0,0,0,0,0"});
    EXPECT_EQ(vars.find(63)->scale_type, 0);
    EXPECT_DOUBLE_EQ(vars.find(63)->slope[0], 1.0);
    ASSERT_EQ(vars.load_errors().size(), 1u);
    EXPECT_NE(vars.load_errors()[0].find("line 2: scale counts are equal"), std::string::npos);
}

TEST_F(VariableTableTest, APrecisionOutside0To6OrMinAboveMaxIsAnErrorLine) {
    // Each error text carries the file's line number and the whole offending line.
    vars.canvars_filename = fixture_dir() / "canvars_bad_ranges.csv";
    vars.init_variables();
    const std::vector<std::string> expected = {
        "line 3: min_value above max_value: 21,Pump size,size,2,0,140,18,75,0,0,0",
        "line 4: min_value above max_value: 41,Displacement command,disp_cmd,5,0,4000,100,2050,0,1,1",
        "line 7: precision outside 0 to 6: %,%,7,0,100,0,100,100,4000,0,0,0,0,0",
        "line 9: precision outside 0 to 6: %,%,-1,0,100,0,100,100,4000,0,0,0,0,0",
    };
    EXPECT_EQ(vars.load_errors(), expected);
    EXPECT_TRUE(error_shown());
    // A definition with min above max is not taken, nor is its scale line read as a definition.
    EXPECT_FALSE(vars.find(21)->defined());
    EXPECT_FALSE(vars.find(41)->defined());
    // A scale with a bad precision is not taken: the variable shows its raw count.
    EXPECT_EQ(vars.find(63)->name, "Displacement");
    EXPECT_EQ(vars.find(63)->scale_type, 0);
    EXPECT_EQ(vars.find(64)->scale_type, 0);
    EXPECT_EQ(vars.find(65)->scale_type, 1);
    EXPECT_EQ(vars.find(65)->precision, 6);
    EXPECT_EQ(vars.find(66)->max_value, 5);
    EXPECT_EQ(vars.find(20)->name, "Control mode");
    // Only 20, 63, 64, 65 and 66 survive; 21 and 41 are refused.
    EXPECT_EQ(defined_count(), 5);
}

TEST_F(VariableTableTest, UnlistedVariablesStayOutOfTheSelectorLists) {
    // Kind 1 makes variable 70 unlisted. Both selector lists then hold only 20, shown as
    // number-dash-name.
    load({"70,Store settings,store,1,0,0,1,0,0,0,0", "20,Control mode,mode,2,0,1,48,1,0,0,0"});
    const std::vector<std::pair<int, std::string>> expected = {{20, "20-Control mode"}};
    EXPECT_EQ((ui.items[{varlistPanel, varlist::variable_list}]), expected);
    EXPECT_EQ((ui.items[{devPanel, dev::variable_list}]), expected);
    EXPECT_EQ(vars.find(70)->kind, kind_unlisted);
}

TEST_F(VariableTableTest, ALineOf300CharactersBecomesTwoLinesThatBothFail) {
    // The reader splits an over-long line into two pieces, and neither piece parses.
    load({std::string(300, 'x')});
    EXPECT_EQ(vars.load_errors().size(), 2u);
}

TEST_F(VariableTableTest, LongNamesAreCutToTheirFieldSizes) {
    load({"5," + std::string(100, 'n') + "," + std::string(60, 's') + ",2,0,0,1,0,0,0,0"});
    // The name is cut to 79 characters and the short name to 51.
    EXPECT_EQ(vars.find(5)->name.size(), 79u);
    EXPECT_EQ(vars.find(5)->short_name.size(), 51u);
}

TEST_F(VariableTableTest, MoreLinesThanTheBufferHoldsLeaveTheTableEmpty) {
    std::vector<std::string> lines;
    // One line more than kFileBufferLines makes the whole load fail, not just the surplus line.
    for (int i = 0; i <= VariableTable::kFileBufferLines; ++i)
        lines.push_back("20,Control mode,mode,2,0,1,48,1,0,0,0");
    load(lines);
    EXPECT_TRUE(ui.logged("FILE LOAD ERROR | File size exceeds array size"));
    EXPECT_EQ(defined_count(), 0);
}

TEST_F(VariableTableTest, AFileThatCannotBeOpenedAsksWhetherToEndTheProgram) {
    int exits = 0;
    vars.exit_requested.subscribe([&] { ++exits; });
    vars.canvars_filename = dir / "missing.csv";
    // The first answer declines the exit and the second accepts it. exit_requested fires only
    // after the accepting answer.
    ui.answers = {0, 1};
    vars.init_variables();
    EXPECT_TRUE(ui.logged("yes_no: SYSTEM ERROR | CANNOT OPEN FILE:" + (dir / "missing.csv").string() +
                          "\nEND PROGRAM NOW?"));
    EXPECT_EQ(exits, 0);
    vars.init_variables();
    EXPECT_EQ(exits, 1);
}

TEST_F(VariableTableTest, TheShippedDefinitionFileLoadsWithoutErrors) {
    vars.canvars_filename = data_dir() / "canvars.csv";
    vars.init_variables();
    // The message after << is built only when the expectation fails, when the list is non-empty,
    // so front() is never called on an empty list.
    EXPECT_TRUE(vars.load_errors().empty()) << vars.load_errors().front();
    EXPECT_GT(defined_count(), 150);
    EXPECT_EQ(vars.find(2)->kind, kind_text);
    EXPECT_EQ(vars.find(41)->min_value, 100);
    EXPECT_EQ(vars.find(41)->max_value, 4000);
    EXPECT_EQ(vars.find(68)->unit_name[1], "Amps");
}

}  // namespace
}  // namespace zarn::test
