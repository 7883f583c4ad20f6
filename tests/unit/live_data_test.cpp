/*
 * Drives the live-data pass end to end on a copy of the shipped data definition. Each test writes
 * raw counts into pump channels, runs one atod_data_process pass and reads back the results:
 * scaled values, percents, computed power and margin, and the running minimum and maximum. The
 * fixture builds a System over a temporary directory, a virtual clock and a scripted UI, so the
 * numeric update can be read back from the UI's stored values and texts. Raw counts persist
 * between passes, so a later process call only changes the channels it lists.
 */
#include <gtest/gtest.h>

#include "app/system.h"
#include "runtime/clock.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"
#include "ui/panels.h"

namespace zarn::test {
namespace {

// The scaling of a pass, on the shipped standard data definition.
class LiveDataScaling : public ::testing::Test {
protected:
    // The data is copied before System is built because dir is declared above system and is
    // therefore constructed first. Moving those members would hand System a path to an empty
    // directory. The 600 check confirms that the standard definition was the one loaded.
    LiveDataScaling() : system(ui, clock, nullptr, copy_of_data()) {
        EXPECT_TRUE(system.load_definitions());
        EXPECT_EQ(system.channels.loaded_data_cmdval, 600);
    }
    PumpChannel& ch(int i) { return system.channels.pump_data[i]; }
    std::filesystem::path copy_of_data() {
        std::filesystem::copy(data_dir(), dir.path(), std::filesystem::copy_options::recursive);
        return dir.path();
    }
    // Each pair is a channel index and a raw count. All pairs are written before the single pass,
    // so computed channels see every input of the same pass.
    void process(std::initializer_list<std::pair<int, int>> raws) {
        for (auto [i, raw] : raws) ch(i).raw = raw;
        system.live.atod_data_process();
    }

    TempDir dir;
    VirtualClock clock;
    ScriptedUi ui;
    System system;
};

TEST_F(LiveDataScaling, SignedChannelsFoldTheHighHalfOfTheCounts) {
    struct Case {
        int raw, signed_raw;
    };
    // Counts above 32767 are folded by subtracting 65535, so 65535 reads as 0 and 32768 as -32767,
    // while lower counts pass through unchanged.
    for (Case c : {Case{65535, 0}, Case{32768, -32767}, Case{32767, 32767}, Case{5, 5}}) {
        process({{2, c.raw}});
        EXPECT_EQ(ch(2).raw, c.signed_raw) << c.raw;
    }
}

TEST_F(LiveDataScaling, TheDisplacementCommandIsClampedToItsCountRange) {
    struct Case {
        int raw;
        double percent;
    };
    // The cases show 50 and 100 counts giving 0 %, 5000 giving 100 % and 2050, halfway between 100
    // and 4000, giving 50 %. 40000 counts also gives 0 %.
    for (Case c : {Case{50, 0}, Case{40000, 0}, Case{5000, 100}, Case{2050, 50}, Case{100, 0}}) {
        process({{0, c.raw}});
        EXPECT_NEAR(ch(0).scaled_value[0], c.percent, 1e-9) << c.raw;
    }
}

TEST_F(LiveDataScaling, NegativeDisplacementIsDecodedWhenAsked) {
    // With the limit set, counts near 65535 read as small negative displacements: 65535 gives 0 %
    // and 65501 gives -1 %. The strip chart value follows (percent_int + 20) * 0.8.
    system.live.pump_disp_data_limit = 1;
    process({{1, 65535}});
    EXPECT_NEAR(ch(1).scaled_value[0], 0, 1e-9);
    process({{1, 65501}});
    EXPECT_NEAR(ch(1).scaled_value[0], -1, 1e-9);
    EXPECT_NEAR(system.live.strip_percent_data[1], (ch(1).percent_int + 20) * 0.8, 1e-9);
    // With the second adjustment style, 2050 counts is the zero point, and 195 counts above it
    // read as 10 %.
    system.live.displacement_adj_style = 1;
    process({{1, 2050 + 195}});
    EXPECT_NEAR(ch(1).scaled_value[0], 10, 1e-9);
}

TEST_F(LiveDataScaling, PowerAndMarginAreComputedFromTheirChannels) {
    // 3500 rpm, 100 % displacement, 420 bar: 0.75 * 3500 * 100 * 420 / 600000 kW.
    process({{7, 3500}, {1, 4000}, {4, 2990}, {10, 410 + 1290}});
    EXPECT_NEAR(system.live.calculated_power_kw, 183.75, 1e-9);
    EXPECT_NEAR(ch(system.channels.atod_power_index).scaled_value[1], 183.75 * 1.341, 1e-9);
    EXPECT_NEAR(ch(system.channels.atod_margin_index).scaled_value[0], 420 - 210, 1e-9);

    // Channel 10 keeps its earlier count. With low speed, displacement and pressure counts, power
    // comes out exactly zero in both units and in the percent.
    process({{7, 100}, {1, 200}, {4, 420}});
    EXPECT_EQ(system.live.calculated_power_kw, 0.0);
    EXPECT_EQ(system.live.calculated_power_hp, 0.0);
    EXPECT_EQ(ch(system.channels.atod_power_index).percent, 0.0);
}

TEST_F(LiveDataScaling, UnitsOfTheSecondSystemUseTheFactorAndOffset) {
    // Bar converts to psi by 14.5038, so 210 bar is about 3045.8 psi. Channel 6's second unit is
    // 32 + 1.8 times its first.
    process({{4, 410 + 1290}, {6, 137 + 1126}});
    EXPECT_NEAR(ch(4).scaled_value[1], 210 * 14.5038, 1e-6);
    EXPECT_NEAR(ch(6).scaled_value[1], 32 + 1.8 * ch(6).scaled_value[0], 1e-9);
}

TEST_F(LiveDataScaling, TheSmallestAndLargestCountsSeenAreKept) {
    // Counts arrive out of order, so the maximum is not simply the last one. Channel 4's maximum
    // value is 3000 counts on its 410 to 2990 count span of 0 to 420 bar.
    for (int raw : {1000, 3000, 2000}) process({{4, raw}});
    EXPECT_EQ(ch(4).min_count, 1000);
    EXPECT_EQ(ch(4).max_count, 3000);
    EXPECT_NEAR(ch(4).max_seen_value[0], (3000 - 410) * 420.0 / 2580, 1e-9);
}

TEST_F(LiveDataScaling, MinimumAndMaximumAreTheValuesShownComputedChannelsIncluded) {
    // Displacement (its own transform): 50 % then 100 %; power: 183.75 kW then nothing.
    process({{7, 3500}, {1, 4000}, {4, 2990}, {10, 410 + 1290}});
    // Min and max are tracked on the displayed value. Power, which exists only as a computed
    // channel, therefore records 183.75 kW as its maximum and 0 as its minimum.
    process({{7, 100}, {1, 2050}, {4, 420}});
    EXPECT_NEAR(ch(1).min_seen_value[0], 50.0, 1e-9);
    EXPECT_NEAR(ch(1).max_seen_value[0], 100.0, 1e-9);
    const PumpChannel& power = ch(system.channels.atod_power_index);
    EXPECT_NEAR(power.min_seen_value[0], 0.0, 1e-9);
    EXPECT_NEAR(power.max_seen_value[0], 183.75, 1e-9);
    EXPECT_NEAR(power.max_seen_value[1], 183.75 * 1.341, 1e-9);
}

TEST_F(LiveDataScaling, AnImplausibleModeWordNeverIndexesPastTheIndicator) {
    // Mode 9 is outside what the indicator accepts and shows as 0, while mode 3 shows as 2.
    system.live.pump_mode_data = 9;
    system.live.atod_data_update_numeric();
    EXPECT_EQ((ui.values[{mainPanel, mainp::mode_indicator}]), 0);
    system.live.pump_mode_data = 3;
    system.live.atod_data_update_numeric();
    EXPECT_EQ((ui.values[{mainPanel, mainp::mode_indicator}]), 2);
}

TEST_F(LiveDataScaling, TheNumericTextsFollowThePrecisionRule) {
    process({{4, 410 + 1290}, {1, 2050}});
    system.live.atod_data_update_numeric();
    // The text holds one line per channel. The first two lines are channel 0 at 0 % and channel 1
    // at 50 % with two decimals, while the pressure shows whole bar.
    const std::string values = ui.text_of(ctrl(dataPanel, data::values));
    EXPECT_EQ(values.substr(0, values.find('\n', values.find('\n') + 1)), "0.00 %\n50.00 %");
    EXPECT_NE(values.find("210 BAR\n"), std::string::npos);
}

}  // namespace
}  // namespace zarn::test
