/*
 * Builds a System on a private folder with a small variable table, a minimal status file and the
 * shared cmddef data, then tests pump settings files through system.settings and system.tuning.
 * Writers choose the variables by access level, save_user_settings_flag or the control mode in
 * variable 20. They refuse to write when a chosen setting is not marked from_controller, and they
 * write through a temporary "<name>.tmp" file so a failure leaves the old file. The readers mark
 * each line with its fault, count lines for the file chooser, and fill default values or single
 * values from a file.
 */
#include <gtest/gtest.h>

#include "app/system.h"
#include "runtime/clock.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"

namespace zarn::test {
namespace {

// A System on a small definition set of its own.
class PumpSettingsTest : public ::testing::Test {
protected:
    // load_definitions reads the files prepare has just written. Each listed variable gets n*10,
    // so its written line shows its own number, for example 21=210.
    PumpSettingsTest() : system(ui, clock, nullptr, prepare(dir)) {
        EXPECT_TRUE(system.load_definitions());
        for (int n : {6, 20, 21, 40, 43, 44, 143, 160, 184}) system.variables.find(n)->value = n * 10;
        // The stored text ends in "\r\n", but the expected file line is "6=PUMP-42", so only the
        // text before the line end is saved.
        system.variables.find(6)->text = "PUMP-42\r\n";
        // Overrides the n*10 value with 31, the mode whose tuning set the tuning tests expect.
        system.variables.find(20)->value = 31;
        // As a bulk read leaves them: every setting read whole from the controller.
        for (int n : {6, 12, 20, 21, 40, 43, 143, 160, 184}) system.variables.find(n)->from_controller = true;
    }
    // Runs inside the System initializer, so it must write the definition files before System
    // reads them.
    static std::filesystem::path prepare(const TempDir& dir) {
        write_file(dir / "canvars.csv",
                   "* test definitions\r\n"
                   "6,Pump serial number,pump_serial,3,4,0,20,0,0,0,0\r\n"
                   "12,Board serial,board_serial,3,5,0,20,0,0,0,0\r\n"
                   "20,Control mode,mode,2,0,1,48,1,0,0,0\r\n"
                   "21,Pump size,size,2,0,18,140,75,0,1,0\r\n"
                   "40,Command source,source,2,0,0,16,0,0,1,0\r\n"
                   "43,Vbias displacement,vbias,2,0,0,40000,22600,1,0,0\r\n"
                   "44,Displacement gain,disp_gain,4,0,0,1000,100,1,0,0\r\n"
                   "70,Store settings,store,1,0,0,1,0,0,0,0\r\n"
                   "143,Vbias pressure,vbias_p,2,0,0,40000,22600,2,0,0\r\n"
                   "160,Limiter gain,lim_gain,2,0,0,1000,100,31,0,0\r\n"
                   "184,Load sense gain,ls_gain,2,0,0,1000,100,8,0,0\r\n");
        write_file(dir / "canstatus.csv", "1\r\n0,Fault,0,1\r\n");
        std::filesystem::copy(data_dir() / "cmddef", dir / "cmddef");
        return dir.path();
    }
    // Returns a copy of the line with whatever marker check_line_access appends.
    std::string check(const std::string& line) {
        std::string marked = line;
        system.settings.check_line_access(marked);
        return marked;
    }

    // Members are built in declaration order, so dir, clock and ui exist before system's
    // constructor uses them.
    TempDir dir;
    VirtualClock clock;
    ScriptedUi ui;
    System system;
};

// At access level 1, the user file holds only 6, 21 and 40. The given description becomes the
// second line, and a blank line ends the file.
TEST_F(PumpSettingsTest, AUserSettingsFileHoldsVariableSixAndTheUserSettingsOnly) {
    system.access.access_level = 1;
    ASSERT_TRUE(system.settings.write_new_pump_settings_file(dir / "user.pmp", "Bench 4"));
    EXPECT_EQ(read_file(dir / "user.pmp"),
              ":File Description:\r\n:Bench 4\r\n"
              ":Pump serial number\r\n6=PUMP-42\r\n"
              ":Pump size\r\n21=210\r\n"
              ":Command source\r\n40=400\r\n"
              "\r\n");
    EXPECT_EQ(ui.panel_texts.back(), "Pump parameters saved to \nuser.pmp");
}

// With save_user_settings_flag set to 0, every written kind appears in number order. An empty
// description is replaced by the file path, an empty text is written as "12=", and variable 70 is
// defined but not written.
TEST_F(PumpSettingsTest, AnAllSettingsFileHoldsEveryWrittenKindInNumberOrder) {
    system.settings.save_user_settings_flag = 0;
    const std::filesystem::path path = dir / "all.pmp";
    ASSERT_TRUE(system.settings.write_new_pump_settings_file(path, ""));
    EXPECT_EQ(read_file(path), ":File Description:\r\n:" + path.string() +
                                   "\r\n"
                                   ":Pump serial number\r\n6=PUMP-42\r\n"
                                   ":Board serial\r\n12=\r\n"
                                   ":Control mode\r\n20=31\r\n"
                                   ":Pump size\r\n21=210\r\n"
                                   ":Command source\r\n40=400\r\n"
                                   ":Vbias displacement\r\n43=430\r\n"
                                   ":Displacement gain\r\n44=440\r\n"
                                   ":Vbias pressure\r\n143=1430\r\n"
                                   ":Limiter gain\r\n160=1600\r\n"
                                   ":Load sense gain\r\n184=1840\r\n"
                                   "\r\n");
}

// The set of mode 31 is 43, 44, 143 and 160, each headed by its number rather than its name; 184
// is not in it.
TEST_F(PumpSettingsTest, TheTuningFileOfModeThirtyOneHoldsItsOwnAndTheDisplacementAndPressureSets) {
    ASSERT_TRUE(system.tuning.write_new_tuning_settings_file(dir / "tune.txt", "Limiter"));
    EXPECT_EQ(read_file(dir / "tune.txt"),
              ":File Description:\r\n:Limiter\r\n"
              ":43\r\n43=430\r\n:44\r\n44=440\r\n:143\r\n143=1430\r\n:160\r\n160=1600\r\n\r\n");
}

// A path under a regular file cannot be created, so the call returns false and logs the error.
TEST_F(PumpSettingsTest, AFileThatCannotBeWrittenLeavesTheOldOneAndSaysSo) {
    write_file(dir / "blocker", "");
    EXPECT_FALSE(system.settings.write_new_pump_settings_file(dir / "blocker" / "x.pmp", ""));
    EXPECT_TRUE(ui.logged("message: SYSTEM ERROR | Pump parameters could not be saved to"));
    write_file(dir / "old.pmp", "old");
    // A directory occupying "<name>.tmp" blocks the temporary file, so the write fails before the
    // old file is touched.
    std::filesystem::create_directory(dir / "old.pmp.tmp");  // the temporary name is taken
    EXPECT_FALSE(system.settings.write_new_pump_settings_file(dir / "old.pmp", ""));
    EXPECT_EQ(read_file(dir / "old.pmp"), "old");
}

// One chosen setting not read whole blocks the save. The message lists each such setting by number
// and name.
TEST_F(PumpSettingsTest, NoFileIsWrittenWithASettingThatWasNotReadWhole) {
    write_file(dir / "old.pmp", "old");
    system.variables.find(40)->from_controller = false;
    EXPECT_FALSE(system.settings.write_new_pump_settings_file(dir / "old.pmp", ""));
    EXPECT_EQ(read_file(dir / "old.pmp"), "old");
    EXPECT_EQ(ui.log.back(), "message: SYSTEM ERROR | Pump parameters were not saved to\n" +
                                 (dir / "old.pmp").string() +
                                 "\nThese settings were not read from the controller:\n40 Command source\n");
    // The tuning set of mode 31 does not hold 40, but it is chosen by the mode.
    EXPECT_TRUE(system.tuning.write_new_tuning_settings_file(dir / "tune.txt", ""));
    system.variables.find(20)->from_controller = false;
    // Clearing from_controller on 20 blocks the tuning file, and no file is created.
    EXPECT_FALSE(system.tuning.write_new_tuning_settings_file(dir / "tune2.txt", ""));
    EXPECT_FALSE(std::filesystem::exists(dir / "tune2.txt"));
}

// Markers are appended after two spaces. At level 1, 6 and 43 are refused, and 21 must be a plain
// non-negative integer in 18..140: 17, 141 and 65536 are out of range and 140 passes. A
// 21-character text for 6 is reported as too long.
TEST_F(PumpSettingsTest, EachLineGetsTheMarkerOfItsFault) {
    system.access.access_level = 1;
    struct Case {
        const char* line;
        const char* marked;
    };
    const Case cases[] = {
        {"21 = 50", "21 = 50"},
        {"=5", "=5  *NO VAR NAME*"},
        {"21", "21  *NO EQUAL*"},
        {"21=", "21=  *SCAN FAILED*"},
        {"6=", "6=  *NO ACCESS*"},
        {"9000=1", "9000=1  *INDEX NOT FOUND*"},
        {"abc=1", "abc=1  *INDEX NOT FOUND*"},
        {"43=1", "43=1  *NO ACCESS*"},
        {"21=5x", "21=5x  *NOT A WHOLE NUMBER*"},
        {"21=-5", "21=-5  *NOT A WHOLE NUMBER*"},
        {"21=2.5", "21=2.5  *NOT A WHOLE NUMBER*"},
        {"21=17", "21=17  *OUT OF RANGE*"},
        {"21=141", "21=141  *OUT OF RANGE*"},
        {"21=65536", "21=65536  *OUT OF RANGE*"},
        {"21=140", "21=140"},
        {"6=ABCDEFGHIJKLMNOPQRSTU", "6=ABCDEFGHIJKLMNOPQRSTU  *TEXT TOO LONG*"},
    };
    for (const Case& c : cases) EXPECT_EQ(check(c.line), c.marked) << c.line;
    // Level 2 opens 43 and accepts an empty text for 12.
    system.access.access_level = 2;
    EXPECT_EQ(check("43=1"), "43=1");
    EXPECT_EQ(check("12="), "12=");  // an empty text, as a backup of a blank controller holds
}

// A file is usable only with at least one valid line and no errors. A line refused by access
// counts as neither, sets no_access, and keeps the file usable. The status counts every line,
// including comments.
TEST_F(PumpSettingsTest, TheChooserRefusesFilesWithErrorsNoValidLinesOrForbiddenLines) {
    system.access.access_level = 1;
    struct Case {
        const char* bytes;
        bool usable, no_access;
        const char* status;
    };
    const Case cases[] = {
        {":File Description:\r\n:x\r\n:Pump size\r\n21=100\r\n\r\n", true, false, "5 LINES,1 VALID,0 ERRORS"},
        {":File Description:\r\n:only comments\r\n* nothing\r\n", false, false, "3 LINES,0 VALID,0 ERRORS"},
        {":File Description:\r\n:x\r\n21=100\r\n=5\r\n", false, false, "4 LINES,1 VALID,1 ERRORS"},
        {":File Description:\r\n:x\r\n21=100\r\n43=5\r\n", true, true, "4 LINES,1 VALID,0 ERRORS"},
        {"", false, false, "0 LINES,0 VALID,0 ERRORS"},
    };
    for (const Case& c : cases) {
        write_file(dir / "f.pmp", c.bytes);
        const SettingsFileCheck result = system.settings.read_pump_settings_file(dir / "f.pmp");
        EXPECT_EQ(result.usable, c.usable) << c.bytes;
        EXPECT_EQ(result.no_access, c.no_access) << c.bytes;
        EXPECT_EQ(result.status, c.status) << c.bytes;
    }
    write_file(dir / "f.pmp", ":File Description:\r\n:x\r\n=5\r\n");
    // The listing holds each line together with its marker.
    EXPECT_EQ(system.settings.read_pump_settings_file(dir / "f.pmp").listing.back(), "=5  *NO VAR NAME*");
}

// Index -1 loads every value in the file into default_value and returns 0, and "21 = 140" is read
// despite its spaces. A single index returns the value found, and a missing file gives 0.
TEST_F(PumpSettingsTest, FactoryDefaultsFillTheDefaultValuesAndSingleEntriesAreFound) {
    write_file(dir / "defaults",
               ":File Description:\r\n:x\r\n21 = 140\r\n:Control mode\r\n20=2\r\n6=TEXT\r\n");
    EXPECT_EQ(system.settings.get_pump_parameter(dir / "defaults", -1, false), 0);
    EXPECT_EQ(system.variables.find(21)->default_value, 140);
    EXPECT_EQ(system.variables.find(20)->default_value, 2);
    EXPECT_EQ(system.settings.get_pump_parameter(dir / "defaults", 20, false), 2);
    EXPECT_EQ(system.settings.get_pump_parameter(dir / "missing", 20, false), 0);
    std::string value;
    // Returns the index and its text, and takes the description from the line after ":File
    // Description:". An index absent from the file gives -1.
    EXPECT_EQ(system.settings.get_parameter_from_file(dir / "defaults", 6, value), 6);
    EXPECT_EQ(value, "TEXT");
    EXPECT_EQ(system.settings.pump_settings_filedesc, "x");
    EXPECT_EQ(system.settings.get_parameter_from_file(dir / "defaults", 43, value), -1);
}

// The report writes ":N" and "Name=value" for each defined variable in number order, including 70,
// which the settings files leave out.
TEST_F(PumpSettingsTest, TheReportListsEveryDefinedVariable) {
    const std::string report = system.settings.settings_report_text();
    EXPECT_EQ(report.substr(0, report.find(":20\n")), ":6\nPump serial number=PUMP-42\n:12\nBoard serial=\n");
    EXPECT_NE(report.find(":70\nStore settings=0\n"), std::string::npos);
}

}  // namespace
}  // namespace zarn::test
