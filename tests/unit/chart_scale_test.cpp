/*
 * Tests the chart scale texts: five labels from low to high whose decimals come from the step,
 * titles that point at their side, the displacement styles, and the list of channels a scale can
 * offer.
 */
#include "monitor/chart_scale.h"

#include <gtest/gtest.h>

namespace zarn {
namespace {

// Builds a shown channel with the same range in both unit systems, so the unit argument changes
// only the unit name in the title.
PumpChannel channel(const std::string& name, int lo, int hi) {
    PumpChannel ch;
    ch.name = name;
    ch.unit_name[0] = "BAR";
    ch.unit_name[1] = "PSI";
    ch.range_min[0] = ch.range_min[1] = lo;
    ch.range_max[0] = ch.range_max[1] = hi;
    ch.shown = 1;
    ch.trace_color = 0xFF0000;
    return ch;
}

TEST(ChartScale, LabelsTakeTheirDecimalsFromTheStep) {
    struct Case {
        int lo, hi;
        std::array<std::string, 5> labels;
    };
    const Case cases[] = {
        {0, 4, {"0.00", "1.00", "2.00", "3.00", "4.00"}},
        {0, 100, {"0.0", "25.0", "50.0", "75.0", "100.0"}},
        {0, 280, {"0", "70", "140", "210", "280"}},
    };
    for (const Case& c : cases) {
        // Over 4 steps, a step of 1 gets two decimals, 25 gets one and 70 gets none.
        ScaleLabels s = scale_labels(channel("P", c.lo, c.hi), 4, 0, ScaleSide::left, 0, 0);
        EXPECT_EQ(s.labels, c.labels) << c.hi;
    }
}

TEST(ChartScale, DisplacementScalesFollowTheStyle) {
    PumpChannel disp = channel("Displacement Feedback", 0, 100);
    // The last two arguments choose the displacement style, so the first label reads -100, -20 or
    // 0.0.
    EXPECT_EQ(scale_labels(disp, 1, 0, ScaleSide::left, 1, 0).labels[0], "-100");
    EXPECT_EQ(scale_labels(disp, 1, 0, ScaleSide::right, 0, 1).labels[0], "-20");
    EXPECT_EQ(scale_labels(disp, 1, 0, ScaleSide::left, 0, 1).labels[0], "0.0");
}

TEST(ChartScale, TitlesPointAtTheirSide) {
    PumpChannel p = channel("Pressure Feedback", 0, 420);
    // A left title starts with "<" and a right title ends with ">", each naming the unit of the
    // chosen system. The colour is the channel's trace colour.
    EXPECT_EQ(scale_labels(p, 4, 1, ScaleSide::left, 0, 0).title, "<Pressure Feedback-PSI");
    EXPECT_EQ(scale_labels(p, 4, 0, ScaleSide::right, 0, 0).title, "Pressure Feedback-BAR>");
    EXPECT_EQ(scale_labels(p, 4, 0, ScaleSide::right, 0, 0).color, 0xFF0000);
}

TEST(ChartScale, TheListsHoldNamedShownChannels) {
    std::array<PumpChannel, kChannelCount> channels{};
    channels[0] = channel("Displacement Command", 0, 100);
    channels[1] = channel("Displacement Feedback", 0, 100);
    channels[2] = channel("Hidden", 0, 10);
    channels[2].shown = 0;
    channels[3] = channel("Pressure Feedback", 0, 420);
    // Channel 2 is not shown and the unnamed channels are skipped, leaving three items, each with
    // its channel index. The displacement item shows -100 to +100; the others show the raw range
    // with six decimals and the first unit.
    const auto items = scale_list_items(channels, 5, 0, 1);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1], (std::pair<int, std::string>{1, "Displacement Feedback -100 to +100"}));
    EXPECT_EQ(items[2], (std::pair<int, std::string>{3, "Pressure Feedback 0.000000-420.000000 BAR"}));
}

}  // namespace
}  // namespace zarn
