#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "support/test_support.h"
#include "unit/simulator_live_fixture.h"

namespace zarn::test {
namespace {

using SimulatorLiveData = SimulatorLiveFixture;

// The counts of every channel name of the shipped definitions in the pinned state, worked out by
// hand from each line's scale (a signed value as two's complement).
const std::map<std::string, LiveBytes> kPinnedCounts = {
    {"Displacement Command", {0x06, 0x7C}},   // 100 + 39 x 40 %
    {"Displacement Feedback", {0x06, 0x2E}},  // 100 + 39 x 38 %
    {"Displacement Error", {0x00, 0x50}},     // 2 % x 40
    {"Pressure Command", {0x09, 0x74}},       // variable 141 as it is: 2420
    {"Pressure Feedback", {0x06, 0x67}},      // 410 + 200 bar x 2580 / 420 = 1638.6
    {"Pressure Error", {0xFA, 0xAE}},         // (57 - 200) / 420 = -34.05 % x 40 = -1362
    {"Case Temperature", {0x04, 0xFD}},       // 137 + (43.5 + 40) x 2252 / 165 = 1276.6
    {"Board Temperature", {0x05, 0x4F}},      // 6 degC above the case: 1358.5
    {"Pump Speed", {0x07, 0x14}},             // 1812
    {"Coil Current", {0x03, 0x4E}},           // 300 + 8 x 38 + 2 x 8 = 620 mA x 4095 / 3000 = 846.3
    {"Coil Current Command", {0x03, 0x64}},   // 300 + 8 x 40 + 2 x 8 = 636 mA: 868.1
    {"Coil On Time", {0x03, 0x30}},           // 620 mA x 8 ohm / 24.3 V = 20.41 % x 40 = 816.5
    {"Supply Voltage", {0x08, 0xF4}},         // 345 + 24.3 x 2884 / 36 = 2291.7
    {"Pump Enabled", {0x00, 0x01}},
    {"Controller Ready", {0x00, 0x01}},
    {"Pump Mode", {0x00, 0x00}},                  // displacement control
    {"Load Sense Pressure", {0x02, 0xF8}},        // 410 + 57 x 2580 / 420 = 760.1
    {"Load Sense Margin", {0x16, 0x58}},          // 143 bar x 40, beyond the display range
    {"Load Sense Margin Command", {0x07, 0x60}},  // 290 x 420 / 2580 = 47.21 bar x 40 = 1888.4
    {"Cam Position Counts", {0x06, 0x9C}},        // 2252 + (778 - 2252) x 0.38 = 1691.9
    {"Status Byte 1", {0x10, 0x00}},              // only the inverted Supply voltage low bit
    {"Pump Flow", {0x01, 0x9D}},                  // 75 cc x 1812 rpm x 0.38 = 51.64 L/min x 8
    {"Flow Command", {0x01, 0xB3}},               // at 40 %: 54.36 L/min x 8
    {"Analog Command Input", {0x08, 0x20}},       // 4 + 16 x 0.4 = 10.4 mA x 200
    {"Displacement Loop Output", {0x01, 0x40}},   // 4 x 2 % = 8 % x 40
    {"Valve Spool Position", {0x00, 0xA0}},       // 2 x 2 % = 4 % x 40
    {"Pressure Loop Output", {0xF0, 0x60}},       // saturated at -100 %
    {"Torque Command", {0x07, 0xD0}},             // 2000 of 4000 counts of the rated 371 N m
    {"Torque Actual", {0x03, 0xD2}},              // 200 x 75 x 0.38 / 20 pi = 90.72 N m of 371: 978.1
    {"Torque Loop Output", {0x0F, 0xA0}},         // saturated at 100 %
    {"Shaft Power", {0x00, 0xE6}},                // 90.72 N m x 1812 rpm / 9549.3 = 17.21 kW x 13.33
};

struct Definition {
    int command;
    int model;
    size_t lines;
};
const Definition kShipped[] = {
    {600, SimulatorLiveFixture::kOlve, 17}, {601, SimulatorLiveFixture::kOlve, 24},
    {603, SimulatorLiveFixture::kOlve, 24}, {605, SimulatorLiveFixture::kOlve, 22},
    {700, SimulatorLiveFixture::kKx07, 17},
};

TEST_F(SimulatorLiveData, EveryDefinitionAnswersWithTwoBytesPerLineInLineOrder) {
    for (const Definition& d : kShipped) {
        SCOPED_TRACE(d.command);
        start(shipped(d.model));
        pin();
        const LiveBytes block = read(d.command);
        ASSERT_EQ(block.size(), 2 * d.lines);
        const auto* definition = &simulator->data_definitions().front();
        for (const auto& candidate : simulator->data_definitions())
            if (candidate.command == d.command) definition = &candidate;
        ASSERT_EQ(definition->command, d.command);
        ASSERT_EQ(definition->lines.size(), d.lines);
        for (size_t p = 0; p < d.lines; ++p) {
            const std::string& name = definition->lines[p].name;
            SCOPED_TRACE(name);
            ASSERT_EQ(kPinnedCounts.count(name), 1u) << "a channel without an expected value";
            EXPECT_EQ(LiveBytes(block.begin() + 2 * p, block.begin() + 2 * p + 2), kPinnedCounts.at(name));
        }
    }
}

// Channels that the program finds by their index among the enabled lines.
const std::map<int, std::string> kFixedIndices = {
    {0, "Displacement Command"}, {1, "Displacement Feedback"}, {2, "Displacement Error"},
    {3, "Pressure Command"},     {4, "Pressure Feedback"},     {6, "Case Temperature"},
    {7, "Pump Speed"},           {9, "Supply Voltage"},        {10, "Load Sense Pressure"},
    {11, "Cam Position Counts"},
};

TEST_F(SimulatorLiveData, TheShippedDefinitionsKeepWhatTheProgramFindsByPosition) {
    struct Layout {
        int command;
        std::vector<int> state_positions;
        std::set<int> plotted;  // the program's default plot channels for the definition
        std::vector<std::string> also_enabled;
    } layouts[] = {
        {600, {10, 11, 12}, {1, 3, 4, 6, 7, 8}, {}},
        {601, {10, 11, 12}, {1, 3, 4, 6, 7, 8, 13, 15, 16, 17, 18, 19}, {}},
        {603, {10, 11, 12}, {1, 3, 4, 6, 7, 8, 15, 16, 17, 18, 19}, {"Torque Command", "Torque Actual"}},
        {605, {10, 11, 12}, {1, 3, 4, 6, 7, 8, 10, 13, 14, 15, 16}, {"Load Sense Margin Command"}},
        {700, {7, 8, 9}, {1, 3, 4, 6, 7, 8}, {}},
    };
    start(shipped());
    const auto& definitions = simulator->data_definitions();
    ASSERT_EQ(definitions.size(), std::size(layouts));
    const sim::DataDefinition& standard = definitions.front();
    for (size_t f = 0; f < std::size(layouts); ++f) {
        const Layout& layout = layouts[f];
        const sim::DataDefinition& d = definitions[f];
        SCOPED_TRACE(layout.command);
        ASSERT_EQ(d.command, layout.command);
        const std::string file =
            read_file(data_dir() / "cmddef" / ("cancmd" + std::to_string(d.command) + ".csv"));
        EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), std::count(file.begin(), file.end(), '\r'));
        EXPECT_EQ(file.find("\r\n", file.size() - 2), file.size() - 2);
        EXPECT_LE(d.lines.size(), 40u);

        std::vector<const sim::ChannelLine*> channels;
        for (const sim::ChannelLine& line : d.lines)
            if (line.enabled) channels.push_back(&line);
        for (const auto& [index, name] : kFixedIndices) {
            ASSERT_LT(static_cast<size_t>(index), channels.size());
            EXPECT_EQ(channels[static_cast<size_t>(index)]->name, name) << "channel index " << index;
        }
        const char* state_names[] = {"Pump Enabled", "Controller Ready", "Pump Mode"};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(d.lines[layout.state_positions[i]].name, state_names[i]);
        const int status = d.position_of("Status Byte 1");
        ASSERT_GE(status, 0);
        EXPECT_EQ(d.lines[static_cast<size_t>(status)].number, status);
        for (size_t p = 0; p < d.lines.size(); ++p) EXPECT_EQ(d.lines[p].number, static_cast<int>(p));
        for (size_t k = 0; k < channels.size(); ++k)
            EXPECT_EQ(channels[k]->trace_on == 1, layout.plotted.count(static_cast<int>(k)) == 1)
                << channels[k]->name;
        for (const std::string& name : layout.also_enabled) {
            const int p = d.position_of(name);
            ASSERT_GE(p, 0) << name;
            EXPECT_EQ(d.lines[static_cast<size_t>(p)].enabled, 1) << name;
        }
        if (layout.command == 700) continue;
        ASSERT_GE(d.lines.size(), standard.lines.size());
        for (size_t p = 0; p < standard.lines.size(); ++p) {
            const sim::ChannelLine& a = standard.lines[p];
            const sim::ChannelLine& b = d.lines[p];
            EXPECT_EQ(std::tie(a.name, a.eng_min, a.eng_max, a.count_min, a.count_max, a.eng_offset,
                               a.range_min0, a.enabled),
                      std::tie(b.name, b.eng_min, b.eng_max, b.count_min, b.count_max, b.eng_offset,
                               b.range_min0, b.enabled))
                << "position " << p << " differs from 600";
        }
    }
}

TEST_F(SimulatorLiveData, TheSupplyVoltageReadsBackThroughTheProgramsFormula) {
    for (double volts : {12.0, 24.0, 30.0}) {
        SCOPED_TRACE(volts);
        start(shipped());
        pin();
        simulator->model().supply_voltage = volts;
        const LiveBytes block = read(600);
        EXPECT_NEAR(word(block, 9) * 0.012482 - 4.30103, volts, 0.02);
    }
}

TEST_F(SimulatorLiveData, ANamedFaultSwitchesTheBitOfThatNameInTheStatusWord) {
    struct Case {
        std::vector<std::string> on;
        std::vector<std::string> off;
        int word;
    } cases[] = {
        {{}, {}, 0x1000},
        {{"Over pressure"}, {}, 0x1100},
        {{"over PRESSURE"}, {}, 0x1100},
        {{"Supply voltage low"}, {}, 0x0000},
        {{"Displacement command signal fault", "Valve coil short circuit"}, {}, 0x5001},
        {{"Over pressure", "High oil temperature"}, {"Over pressure"}, 0x1020},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.on));
        start(shipped());
        for (const std::string& name : c.on) EXPECT_TRUE(simulator->set_fault(name, true));
        for (const std::string& name : c.off) EXPECT_TRUE(simulator->set_fault(name, false));
        EXPECT_EQ(word(read(600), 16), c.word);
        EXPECT_EQ(word(read(700), 16), c.word);
    }
}

TEST_F(SimulatorLiveData, AnUnknownFaultNameChangesNothing) {
    start(shipped());
    EXPECT_FALSE(simulator->set_fault("Over pressure fault", true));
    EXPECT_FALSE(simulator->set_fault("", true));
    EXPECT_EQ(word(read(600), 16), 0x1000);
}

TEST_F(SimulatorLiveData, ARawStatusWordReplacesTheFaultsWhileItIsSet) {
    start(shipped());
    simulator->set_fault("Over pressure", true);
    simulator->model().status_word_override = 0xBEEF;
    EXPECT_EQ(word(read(601), 16), 0xBEEF);
    simulator->model().status_word_override.reset();
    EXPECT_EQ(word(read(601), 16), 0x1100);
}

TEST_F(SimulatorLiveData, ABlockSizeChangeAddsZerosAfterTheLastValueOrCutsTheEnd) {
    struct Case {
        int change;
        size_t size;
        LiveBytes tail;  // the block's last bytes
    } cases[] = {
        {0, 34, {0x10, 0x00}},  // ends with Status Byte 1
        {3, 37, {0x10, 0x00, 0x00, 0x00, 0x00}},
        {-2, 32, {0x03, 0x30}},  // ends with Coil On Time
        {-34, 0, {}},
        {-40, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        start(shipped());
        pin();
        simulator->faults.block_size_change = c.change;
        const LiveBytes block = read(600);
        ASSERT_EQ(block.size(), c.size);
        EXPECT_EQ(LiveBytes(block.end() - static_cast<long>(c.tail.size()), block.end()), c.tail);
        // Only the live data blocks: a variable's reply keeps its four bytes.
        EXPECT_EQ(read(33).size(), 4u);
    }
}

TEST_F(SimulatorLiveData, AStandardControllerSendsNoLiveData) {
    sim::SimConfig standard = shipped();
    standard.standard_controller = true;
    start(standard);
    EXPECT_EQ(read(600), LiveBytes{});
}

// A program folder of its own: a definition with every kind of line, one that is malformed, and
// one whose file name and data command differ.
class SimulatorOwnDefinitions : public SimulatorLiveFixture {
protected:
    void SetUp() override {
        write_file(dir / "canvars.csv", "2,Controller software version,version,3,0,0,40,0,0,0,0\r\n");
        write_file(dir / "canstatus.csv", read_file(data_dir() / "canstatus.csv"));
        std::filesystem::create_directory(dir / "cmddef");
        write_file(dir / "cmddef" / "cancmd650.csv",
                   "* every kind of line\r\n"
                   "Test block\r\n"
                   "650,7,14,3,1,0,0,0,0,0,0\r\n"
                   "0,Pump Speed,RPM,RPM,0,0,3500,0,3500,0,3500,0,3500,0,0,1.00,0,1,1\r\n"
                   "1,Pump Enabled,state,state,0,0,1,0,1,0,1,0,1,0,0,1.00,0,0,0\r\n"
                   "2,Case Temperature,degC,degF,0,0,125,32,257,-40,125,137,2389,-40,40,1.80,32,1,1\r\n"
                   "3,Status Byte 1,bits,bits,0,0,65535,0,65535,0,65535,0,65535,0,0,1.00,0,0,0\r\n"
                   "4,Spare Input,V,V,1,2,10,2,10,0,10,1000,3000,0,0,1.00,0,0,1\r\n"
                   "5,Displacement Error,cnts,cnts,0,-32767,32767,-32767,32767,0,0,0,0,0,0,1.00,0,0,1\r\n"
                   "6,Pressure Error,%,%,1,-100,100,-100,100,-100,100,-4000,4000,0,100,1.00,0,0,1\r\n");
        write_file(dir / "cmddef" / "cancmd651.csv",
                   "Short line\r\n651,1,2,0,1,0,0,0,0,0,0\r\n"
                   "0,Pump Speed,RPM,RPM,0,0,3500,0,3500,0,3500,0,3500,0,0,1.00,0,1\r\n");
        write_file(dir / "cmddef" / "cancmd652.csv",
                   "Numbered inside\n660,1,2,0,1,0,0,0,0,0,0\n"
                   "0,Pump Speed,RPM,RPM,0,0,3500,0,3500,0,3500,0,3500,0,0,1.00,0,1,1\n");
        sim::SimConfig c;
        c.program_folder = dir.path();
        c.nonvolatile_file = dir / "nvram.txt";
        c.model = kOlve;
        start(c);
        pin();
    }
};

TEST_F(SimulatorOwnDefinitions, EveryLineIsSentDisabledOnesInTheirPlace) {
    const LiveBytes expected = {
        0x07, 0x14,  // Pump Speed 1812
        0x00, 0x01,  // Pump Enabled, disabled but sent
        0x04, 0xFD,  // Case Temperature after it, at position 2
        0x10, 0x00,  // Status Byte 1
        0x08, 0x98,  // unknown to the pump: the middle of its display range, 6 V at 1000 + 200 a volt
        0x00, 0x02,  // a 16-bit signed line carries the value itself: 2 %
        0xFA, 0xAE,  // a signed line: -1362 as two's complement
    };
    EXPECT_EQ(read(650), expected);
    simulator->model().displacement_percent = 43.0;
    EXPECT_EQ(word(read(650), 5), 0xFFFD) << "-3 % on the 16-bit signed line";
}

TEST_F(SimulatorOwnDefinitions, OnlyTheDataCommandsOfReadableDefinitionsAreAnswered) {
    struct Case {
        int number;
        size_t bytes;
    } cases[] = {
        {650, 14}, {651, 0},  // a line short of its 19 fields spoils the file
        {652, 0},             // the file name does not give the data command
        {660, 2},             // the file's second kept line does
        {604, 0},             // no definition at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(read(c.number).size(), c.bytes);
    }
}

}  // namespace
}  // namespace zarn::test
