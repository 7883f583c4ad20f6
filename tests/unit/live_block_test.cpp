#include <gtest/gtest.h>

#include "app/system.h"
#include "runtime/clock.h"
#include "support/fake_port.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"

namespace zarn::test {
namespace {

// A reply to the standard data command, byte for byte, through the program's read and scaling.
class LiveBlockDecoding : public ::testing::Test {
protected:
    LiveBlockDecoding()
        : system(
              ui, clock,
              [this](const std::string&) {
                  auto opened = std::make_unique<FakePort>(clock);
                  port = opened.get();
                  return opened;
              },
              program_copy()) {
        EXPECT_TRUE(system.load_definitions());
        system.ports.set(1, "fake");
        EXPECT_EQ(system.link.open_com_config(1, 38400), 0);
        system.link.comport = 1;
        system.link.set_com_time(0.2);
    }
    const PumpChannel& ch(int i) const { return system.channels.pump_data[i]; }
    void read_and_scale() {
        ASSERT_NE(port, nullptr);
        // The reply to the read frame of data command 600 (0x0258).
        port->replies[{0x31, 0x02, 0x58, 0x31}] = block;
        ASSERT_EQ(system.live.atod_data_read(), 1);
        system.live.atod_data_process();
    }

    // Positions 0 to 16 of the standard data set; 10 to 12 and 16 are no channels, so the
    // load sense pressure, the cam counts and the coil's on time are channels 10 to 12.
    FakePort::Frame block = {
        0x08, 0x02,  // 2050: displacement command 50 %
        0x06, 0x7C,  // 1660: displacement feedback 40 %
        0xFE, 0x0C,  // 65036, signed: 65036 - 65535 = -499 counts of 0.025 %
        0x06, 0xA4,  // 1700: pressure command, 410 + 1290 of 2580 counts for 420 bar
        0x0B, 0xAE,  // 2990: pressure feedback at the top of its counts
        0x00, 0xC8,  // 200, signed: 5 % pressure error
        0x04, 0xEF,  // 1263: -40 degC + (1263 - 137) * 165 / 2252
        0x07, 0x08,  // 1800 rpm
        0x08, 0x00,  // 2048 of 4095 counts for 3000 mA
        0x08, 0xDC,  // 2268: the supply voltage's own formula
        0x00, 0x01,  // pump enabled
        0x00, 0x01,  // controller ready
        0x00, 0x02,  // pump mode
        0x04, 0x0A,  // 1034: load sense, 410 + 624 counts
        0x04, 0xD2,  // 1234 cam counts
        0x0B, 0xB8,  // 3000 of 4000 counts: coil on 75 %
        0x00, 0x00,  // status word
    };
    // The program writes its plot files into its folder: a copy, never the source tree's data.
    std::filesystem::path program_copy() {
        std::filesystem::copy(data_dir(), dir / "program", std::filesystem::copy_options::recursive);
        return dir / "program";
    }

    TempDir dir;
    FakePort* port = nullptr;
    VirtualClock clock;
    ScriptedUi ui;
    System system;
};

TEST_F(LiveBlockDecoding, EachValueOfALiteralBlockInBothUnitSystems) {
    read_and_scale();
    struct Expected {
        int channel;
        double metric, imperial;
    };
    const Expected expected[] = {
        {0, 50.0, 50.0},
        {1, 40.0, 40.0},
        {2, -12.475, -12.475},
        {3, 210.0, 210.0 * 14.5038},
        {4, 420.0, 6091.596},
        {5, 5.0, 5.0},
        {6, 42.5, 108.5},  // 32 + 1.8 * 42.5
        {7, 1800.0, 1800.0},
        {8, 1500.3663003663, 1500.3663003663},  // 2048 * 3000 / 4095
        {9, 24.008146, 24.008146},              // 2268 * 0.012482 - 4.30103
        {10, 101.581395, 1473.316242},          // 624 * 420 / 2580; * 14.5038
        {11, 1234.0, 1234.0},
        {12, 75.0, 75.0},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(ch(e.channel).name);
        EXPECT_NEAR(ch(e.channel).scaled_value[0], e.metric, 1e-4);
        EXPECT_NEAR(ch(e.channel).scaled_value[1], e.imperial, 1e-3);
    }
    EXPECT_EQ(ch(2).raw, -499);
    EXPECT_EQ(ch(5).raw, 200);
    EXPECT_EQ(system.live.pump_enabled_data, 1);
    EXPECT_EQ(system.live.controller_ready_data, 1);
    EXPECT_EQ(system.live.pump_mode_data, 2);
}

TEST_F(LiveBlockDecoding, AZarnControllersPressuresFollowItsPressureRange) {
    // The pressure channels span counts 410 to 2473 for r * 2063 bar, r = range / (4095 - 410),
    // the top taken in whole bar: 280 bar gives 156 bar, 276 bar gives 154.
    struct Case {
        int range;
        double top;
    };
    for (Case c : {Case{280, 156.0}, Case{276, 154.0}}) {
        SCOPED_TRACE(c.range);
        system.connection.ZARN_pump = 1;
        system.variables.find(34)->value = c.range;
        for (int i : {3, 4, 10}) system.channels.set_pump_data_scale(i);
        // 2473 counts for the command, 410 + 2063 / 2 for the feedback, the load sense at 410.
        block[6] = 0x09, block[7] = 0xA9;
        block[8] = 0x05, block[9] = 0xD8;  // 1496, 1086 counts above 410
        block[26] = 0x01, block[27] = 0x9A;
        read_and_scale();
        EXPECT_NEAR(ch(3).scaled_value[0], c.top, 1e-9);
        EXPECT_NEAR(ch(3).scaled_value[1], c.top * 14.5038, 1e-6);
        EXPECT_NEAR(ch(4).scaled_value[0], c.top * 1086 / 2063, 1e-9);
        EXPECT_NEAR(ch(10).scaled_value[0], 0.0, 1e-9);
    }
}

}  // namespace
}  // namespace zarn::test
