/*
 * Tests loading a channel definition file, cmddef/cancmdN.csv, into ChannelTable. The file holds a
 * title line, a command line, then channel lines with "*" comment lines allowed between them. A
 * load runs a checking pass and then a loading pass. A refused file leaves the table in use
 * untouched; a good one notifies subscribers in a fixed order and sets the indexes of the special
 * channels.
 */
#include "monitor/channel_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/clock.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"

namespace zarn::test {
namespace {

// A title line, then a command line whose first field repeats the cmdval 600.
const char* kTitleAndCommand = "Test data\r\n600,3,6,2,1,10,11,12,0,0,0\r\n";

// Builds a 19-field channel line. The tests vary the number, the name, range_min in the sixth
// field and the enabled flag last. Fields 410 and 2990 give the count offset and slope checked
// below.
std::string channel_line(int number, const std::string& name, int enabled, int range_min = 0) {
    return std::to_string(number) + "," + name + ",BAR,PSI,0," + std::to_string(range_min) +
           ",420,0,6091,0,420,410,2990,0,0,14.5038,0,1," + std::to_string(enabled) + "\r\n";
}

class ChannelTableTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so everything the table takes already exists when it
    // is built.
    ChannelTableTest()
        : vars(ui, clock),
          display(vars, ui),
          access(ui, flags, display),
          table(ui, clock, vars, access, flags, zarn_pump) {
        // Definition files are looked up under program_dir/cmddef, so each test writes its files
        // into that folder.
        table.program_dir = dir.path();
        std::filesystem::create_directory(dir / "cmddef");
    }
    // Writes the body as cancmd<cmdval>.csv and returns the loader's result: 1 for a load, 0 for a
    // refusal.
    int load(int cmdval, const std::string& body) {
        write_file(dir / "cmddef" / ("cancmd" + std::to_string(cmdval) + ".csv"), body);
        return table.init_pump_data_load_file_cmdval(cmdval);
    }

    TempDir dir;
    VirtualClock clock;
    ScriptedUi ui;
    ProgramFlags flags;
    int zarn_pump = 0;
    VariableTable vars;
    VariableDisplay display;
    Access access;
    ChannelTable table;
};

TEST_F(ChannelTableTest, ALoadTellsTheOtherSubsystemsInOrderAndTheAccessRulesComeBeforeLiveData) {
    std::vector<std::string> told;
    table.cleared.subscribe([&] { told.push_back("cleared"); });
    table.arranged.subscribe([&] { told.push_back("arranged"); });
    table.plot_selection_wanted.subscribe([&] { told.push_back("plot selection"); });
    access.applied.subscribe([&] { told.push_back("access"); });
    table.loaded.subscribe([&] { told.push_back("loaded"); });
    ASSERT_EQ(load(600, kTitleAndCommand), 1);
    // The checking pass reads the file without clearing; the table is cleared once before the
    // loading pass, and the displays are arranged after it.
    EXPECT_EQ(told, (std::vector<std::string>{"cleared", "arranged", "plot selection", "access", "loaded"}));

    told.clear();
    // A file refused by the checking pass sends no notification at all.
    EXPECT_EQ(load(601, "not a definition\r\n"), 0);
    EXPECT_EQ(told, std::vector<std::string>{});
}

TEST_F(ChannelTableTest, AFileWithoutChannelLinesStillHasTheTwoComputedChannels) {
    ASSERT_EQ(load(600, kTitleAndCommand), 1);
    // The file has no channels, so the two computed channels, power and delta-P, take slots 0 and
    // 1. atod_data_points is therefore 2 while file_adtod_data_points stays 0.
    EXPECT_EQ(table.file_adtod_data_points, 0);
    EXPECT_EQ(table.atod_data_points, 2);
    EXPECT_EQ(table.pump_data[0].name, "Calculated Power");
    EXPECT_EQ(table.pump_data[1].name, "Calculated DeltaP");
    EXPECT_EQ(table.pump_data[1].unit_name[1], "PSI");
    EXPECT_EQ(table.loaded_data_cmdval, 600);
}

TEST_F(ChannelTableTest, ADisabledLineStillTakesADataPosition) {
    ASSERT_EQ(load(600, std::string(kTitleAndCommand) + channel_line(0, "Pressure Command", 1) +
                            channel_line(1, "Pump Enabled", 0) + channel_line(2, "Pressure Feedback", 1) +
                            "* a comment between lines\r\n" + channel_line(3, "Status Byte 1", 0)),
              1);
    // All four lines count as file points, but only enabled lines get a pump_data slot.
    // num_data_index maps data positions 0 and 2 to slots 0 and 1 and gives -1 for the disabled
    // positions.
    EXPECT_EQ(table.file_adtod_data_points, 4);
    EXPECT_EQ(table.pump_data[1].name, "Pressure Feedback");
    EXPECT_EQ(table.pump_data[1].data_position, 2);
    EXPECT_EQ((std::vector<int>(table.num_data_index.begin(), table.num_data_index.begin() + 5)),
              (std::vector<int>{0, -1, 1, -1, -1}));
    // The status byte index is the data position of the disabled Status Byte line. The computed
    // power channel follows the two enabled channels at slot 2.
    EXPECT_EQ(table.status_byte_index, 3);
    EXPECT_EQ(table.atod_power_index, 2);
    // The offset is minus the count 410, and the slope is 420 / (2990 - 410) = 420 / 2580.
    EXPECT_EQ(table.pump_data[0].count_offset, -410);
    EXPECT_NEAR(table.pump_data[0].slope, 420.0 / 2580, 1e-12);
}

TEST_F(ChannelTableTest, ABadFileLeavesTheTableInUse) {
    ASSERT_EQ(load(600, std::string(kTitleAndCommand) + channel_line(0, "Pressure Feedback", 1)), 1);
    // One line numbers a channel beyond the table; the other stops after seven fields.
    const std::string bad_lines[] = {
        channel_line(41, "Beyond", 1),
        "0,Short line,BAR,PSI,0,0,420\r\n",
    };
    for (const std::string& bad : bad_lines) {
        // Each refused file leaves the earlier load, with cmdval 600, in place.
        EXPECT_EQ(load(601, std::string(kTitleAndCommand) + bad), 0) << bad;
        EXPECT_EQ(table.pump_data[0].name, "Pressure Feedback");
        EXPECT_EQ(table.loaded_data_cmdval, 600);
    }
    EXPECT_TRUE(
        ui.logged("message: ERROR READING DATA FILE | " + (dir / "cmddef" / "cancmd601.csv").string()));
}

TEST_F(ChannelTableTest, MoreChannelsThanTheTableHoldsRejectTheFile) {
    std::string body = kTitleAndCommand;
    // 40 file channels plus the two computed ones are too many, but 39 plus two fit. The table
    // therefore holds 41 entries, with Calculated DeltaP in the last slot, 40.
    for (int i = 0; i < 40; ++i) body += channel_line(i, "Channel " + std::to_string(i), 1);
    EXPECT_EQ(load(600, body), 0);
    body = kTitleAndCommand;
    for (int i = 0; i < 39; ++i) body += channel_line(i, "Channel " + std::to_string(i), 1);
    EXPECT_EQ(load(600, body), 1);
    EXPECT_EQ(table.pump_data[40].name, "Calculated DeltaP");
}

TEST_F(ChannelTableTest, TheKx07DefinitionHasNoComputedChannels) {
    // This definition gets no computed channels: only its one file channel counts, and slot 1
    // stays unnamed.
    ASSERT_EQ(load(700, "KX07\r\n700,1,2,0,1,7,8,9,0,0,0\r\n" + channel_line(0, "Pressure Feedback", 1)), 1);
    EXPECT_EQ(table.atod_data_points, 1);
    EXPECT_TRUE(table.pump_data[1].name.empty());
}

TEST_F(ChannelTableTest, TorqueModesKeepTheComputedChannelsDisabled) {
    // Variable 20 at 4 selects a torque mode before the load.
    vars.find(20)->value = 4;
    ASSERT_EQ(load(603, "Torque\r\n603,2,4,0,1,10,11,12,0,0,0\r\n" + channel_line(0, "Torque Actual", 1) +
                            channel_line(1, "Load Sense Pressure", 1)),
              1);
    // The computed channels in slots 2 and 3 stay disabled or untraced, and the load-sense channel
    // is dimmed with its trace off.
    EXPECT_EQ(table.torque_data_index, 0);
    EXPECT_EQ(table.pump_data[2].enabled, 0);
    EXPECT_EQ(table.pump_data[3].trace_on, 0);
    EXPECT_EQ(table.load_sense_dimmed, 1);
    EXPECT_EQ(table.load_sense_data_index, 1);
    EXPECT_EQ(table.pump_data[1].trace_on, 0);
}

TEST_F(ChannelTableTest, AMissingFileAsksWhetherToQuitAndKeepsTheTable) {
    ASSERT_EQ(load(600, std::string(kTitleAndCommand) + channel_line(0, "Pressure Feedback", 1)), 1);
    ui.answers = {0};
    // No cancmd605.csv exists. Answering 0 to the quit question keeps the program running and the
    // old table in use.
    EXPECT_EQ(table.init_pump_data_load_file_cmdval(605), 0);
    EXPECT_TRUE(ui.logged("yes_no: CANT OPEN DATA FILE-TERMINATE ZARER? | File name:\n"));
    EXPECT_EQ(table.pump_data[0].name, "Pressure Feedback");
    EXPECT_EQ(flags.program_running, 1);
}

TEST_F(ChannelTableTest, TraceColoursRepeatAfterTwentyOneChannels) {
    // The palette repeats after 21 colours, so index 21 gives the same colour as index 0.
    EXPECT_EQ(ChannelTable::graphcolors[0], 0x0099FF);
    EXPECT_EQ(ChannelTable::graphcolors[20], 0xFF00FF);
    EXPECT_EQ(ChannelTable::graphcolors[21], 0x0099FF);
    EXPECT_EQ(ChannelTable::graphcolors[40], 0x00FFFF);
}

TEST_F(ChannelTableTest, EveryShippedDefinitionLoads) {
    table.program_dir = data_dir();
    for (const auto& entry : std::filesystem::directory_iterator(data_dir() / "cmddef")) {
        std::string name = entry.path().filename().string();
        // The cmdval is read after the six-letter "cancmd" prefix; std::stoi stops at ".csv".
        const int cmdval = std::stoi(name.substr(6));
        EXPECT_EQ(table.init_pump_data_load_file_cmdval(cmdval), 1) << name;
        EXPECT_EQ(table.loaded_data_cmdval, cmdval) << name;
        EXPECT_GT(table.status_byte_index, 0) << name;
    }
}

// On a ZARN controller the pressure channels span the transducer's counts 410 to 2473, and
// their top follows the pressure range (variable 34) by one rule on both sides of 280 bar.
TEST_F(ChannelTableTest, ZarnPressureChannelsFollowThePressureRangeOnBothSidesOf280) {
    // Loads the shipped variable definitions so variable 34 exists, then marks the controller as
    // ZARN.
    vars.canvars_filename = data_dir() / "canvars.csv";
    vars.init_variables();
    zarn_pump = 1;
    struct Case {
        int range;
        int eng_max;  // range * 2063 / (4095 - 410), truncated
    };
    // For 280: 280 × 2063 / 3685 = 156.75, truncated to 156. For 276 it is 154.5, truncated to
    // 154. The counts stay 410 to 2473 whatever the range.
    for (const Case& c : {Case{276, 154}, Case{280, 156}, Case{420, 235}}) {
        SCOPED_TRACE(c.range);
        vars.find(34)->value = c.range;
        ASSERT_EQ(load(600, read_file(data_dir() / "cmddef" / "cancmd600.csv")), 1);
        for (int i : {3, 4}) {
            const PumpChannel& ch = table.pump_data[i];
            EXPECT_EQ(ch.count_min, 410) << i;
            EXPECT_EQ(ch.count_max, 2473) << i;
            EXPECT_EQ(ch.eng_max, c.eng_max) << i;
        }
    }
}

}  // namespace
}  // namespace zarn::test
