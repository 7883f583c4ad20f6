/*
 * Tests a fixed-capacity ring of per-trace values and the live history built on it. TraceHistory
 * keeps the newest passes up to its capacity while counting every pass added. Its value_at counts
 * back from the newest pass and returns nothing outside the stored range, and copy_out writes
 * oldest first. LiveHistory records one pass per call, keeping the plotted percent of each charted
 * trace and the values behind it in both unit systems.
 */
#include "monitor/live_history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace zarn {
namespace {

// The output is filled with -1 first, so any slot that copy_out leaves unwritten shows up in the
// comparison.
std::vector<double> copied(const TraceHistory& history, int trace, int newest_back, int count) {
    std::vector<double> out(static_cast<std::size_t>(count), -1.0);
    history.copy_out(trace, newest_back, count, out.data());
    return out;
}

// Three passes held, five given: the two oldest give way, and the ring has wrapped round.
TEST(TraceHistory, KeepsTheNewestPassesOfEveryTraceAcrossTheWrapUntilCleared) {
    TraceHistory history(2, 3);
    for (double pass : {1.0, 2.0, 3.0, 4.0, 5.0}) {
        const double values[] = {pass, 10 * pass};
        history.add_points(values, 2);
    }
    EXPECT_EQ(history.size(), 3);
    EXPECT_EQ(history.passes(), 5);

    struct Case {
        int trace, points_back;
        std::optional<double> value;
    };
    // Trace 0 three back is pass 2, already dropped at capacity 3. Trace 2 does not exist with two
    // traces, and a negative step back is rejected.
    const Case cases[] = {{0, 0, 5.0},          {0, 2, 3.0},          {1, 1, 40.0},
                          {0, 3, std::nullopt}, {2, 0, std::nullopt}, {0, -1, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(history.value_at(c.trace, c.points_back), c.value) << c.trace << " " << c.points_back;
    // Oldest first, straight across the end of the ring.
    EXPECT_EQ(copied(history, 0, 0, 3), (std::vector<double>{3, 4, 5}));
    // Starting one back from the newest and taking two gives passes 3 and 4 of trace 1, oldest
    // first.
    EXPECT_EQ(copied(history, 1, 1, 2), (std::vector<double>{30, 40}));

    history.clear();
    EXPECT_EQ(history.size(), 0);
    EXPECT_EQ(history.passes(), 0);
    EXPECT_EQ(history.value_at(0, 0), std::nullopt);
    const double after[] = {7, 70};
    history.add_points(after, 2);
    EXPECT_EQ(history.size(), 1);
    EXPECT_EQ(history.value_at(1, 0), 70.0);
}

TEST(TraceHistory, ATraceGivenNoValueHasAGapForThatPass) {
    TraceHistory history(2, 4);
    const double both[] = {20, 30};
    history.add_points(both, 2);
    const double first_only[] = {25};
    // One value for two traces leaves trace 1 as NaN for that pass, and a null array leaves every
    // trace NaN. Gaps still count toward size.
    history.add_points(first_only, 1);
    history.add_points(nullptr, 2);

    EXPECT_EQ(history.value_at(1, 2), 30.0);
    EXPECT_EQ(history.value_at(0, 1), 25.0);
    EXPECT_TRUE(std::isnan(*history.value_at(1, 1)));
    EXPECT_TRUE(std::isnan(*history.value_at(0, 0)));
    EXPECT_EQ(history.size(), 3);
}

// A pass of the live data: trace t plots channel t's percent and keeps the values it stood for
// in both unit systems; channels from 22 on are not charted.
TEST(LiveHistory, APassKeepsEachTracesPercentAndTheValuesItStoodForInBothUnits) {
    // The first argument of value_at picks the first or the second unit system; 2 is not one and
    // gives nothing.
    LiveHistory history(3);
    ChannelArray channels{};
    std::array<double, kChannelCount> plotted{};
    channels[4].scaled_value[0] = 210;     // bar
    channels[4].scaled_value[1] = 3045.8;  // psi
    plotted[4] = 50;
    // Channel 22 lies beyond the 22 charted traces, so its plotted value is never stored.
    plotted[22] = 99;
    history.record(plotted, channels);
    channels[4].scaled_value[0] = 420;
    channels[4].scaled_value[1] = 6091.6;
    plotted[4] = 100;
    history.record(plotted, channels);

    EXPECT_EQ(history.plotted().trace_count(), 22);
    EXPECT_EQ(history.plotted().value_at(4, 0), 100.0);
    EXPECT_EQ(history.plotted().value_at(4, 1), 50.0);
    EXPECT_EQ(history.value_at(0, 4, 1), 210.0);
    EXPECT_EQ(history.value_at(1, 4, 1), 3045.8);
    EXPECT_EQ(history.value_at(1, 4, 0), 6091.6);
    EXPECT_EQ(history.value_at(2, 4, 0), std::nullopt);
    EXPECT_EQ(history.value_at(0, 22, 0), std::nullopt);

    history.clear();
    EXPECT_EQ(history.plotted().size(), 0);
    EXPECT_EQ(history.value_at(0, 4, 0), std::nullopt);
}

}  // namespace
}  // namespace zarn
