/*
 * Checks that the channel, definition and scale line readers put each comma-separated column into
 * its own field. It also checks that lines with a missing column, an out-of-range channel number
 * or a non-numeric value are refused. Whole tuples of fields are compared, so one assertion covers
 * every column.
 */
#include "variables/definition_line.h"

#include <gtest/gtest.h>

#include <tuple>

#include "monitor/channel_line.h"

namespace zarn {
namespace {

// Every field of a line read back, in file order.
auto fields(const ChannelLine& c) {
    // std::tie builds a tuple of references, so one EXPECT_EQ compares all nineteen fields and
    // prints both tuples on failure.
    return std::tie(c.number, c.name, c.unit0, c.unit1, c.precision, c.range_min0, c.range_max0, c.range_min1,
                    c.range_max1, c.eng_min, c.eng_max, c.count_min, c.count_max, c.eng_offset,
                    c.percent_offset, c.unit_factor, c.unit_offset, c.trace_on, c.enabled);
}

TEST(ChannelLineReading, EachOfTheNineteenColumnsLandsInItsField) {
    // The fields are assigned in the same order as the columns of the text below, so the nth
    // assignment matches the nth column.
    const ChannelLine pressure = [] {
        ChannelLine c;
        c.number = 4, c.name = "Pressure Feedback", c.unit0 = "BAR", c.unit1 = "PSI", c.precision = 0;
        c.range_min0 = 0, c.range_max0 = 420, c.range_min1 = 0, c.range_max1 = 6091;
        c.eng_min = 0, c.eng_max = 420, c.count_min = 410, c.count_max = 2990;
        c.eng_offset = 0, c.percent_offset = 0, c.unit_factor = 14.5038, c.unit_offset = 0;
        c.trace_on = 1, c.enabled = 1;
        return c;
    }();
    std::optional<ChannelLine> read =
        parse_channel_line("4,Pressure Feedback,BAR,PSI,0,0,420,0,6091,0,420,410,2990,0,0,14.5038,0,1,1");
    ASSERT_TRUE(read);
    EXPECT_EQ(fields(*read), fields(pressure));

    // Every number distinct, so that two columns read into each other's fields show.
    const ChannelLine temperature = [] {
        ChannelLine c;
        c.number = 6, c.name = "Case Temperature", c.unit0 = "degC", c.unit1 = "degF", c.precision = 2;
        c.range_min0 = -3, c.range_max0 = 125, c.range_min1 = 32, c.range_max1 = 257;
        c.eng_min = -40, c.eng_max = 126, c.count_min = 137, c.count_max = 2389;
        c.eng_offset = -41, c.percent_offset = 40, c.unit_factor = 1.8, c.unit_offset = 33;
        c.trace_on = 0, c.enabled = 1;
        return c;
    }();
    // The text 1.80 must read back as the 1.8 set above.
    read = parse_channel_line(
        "6,Case Temperature,degC,degF,2,-3,125,32,257,-40,126,137,2389,-41,40,1.80,33,0,1");
    ASSERT_TRUE(read);
    EXPECT_EQ(fields(*read), fields(temperature));
}

TEST(ChannelLineReading, LinesThatAreNotAChannelAreRefused) {
    // Each line differs from an accepted one in a single way: a missing last column, a channel
    // number above 40 or below zero, a letter in the precision column, or no text at all.
    const char* refused[] = {
        "4,Pressure Feedback,BAR,PSI,0,0,420,0,6091,0,420,410,2990,0,0,14.5038,0,1",  // 18 columns
        "41,Spare,%,%,1,0,100,0,100,0,100,100,4000,0,0,1.00,0,0,1",                   // beyond 40
        "-1,Spare,%,%,1,0,100,0,100,0,100,100,4000,0,0,1.00,0,0,1",
        "4,Pressure Feedback,BAR,PSI,x,0,420,0,6091,0,420,410,2990,0,0,14.5038,0,1,1",
        "",
    };
    for (const char* line : refused) EXPECT_FALSE(parse_channel_line(line)) << line;
    // Channel 40 is accepted and 41 above is not, which pins an inclusive upper limit of 40.
    EXPECT_TRUE(parse_channel_line("40,Spare,%,%,1,0,100,0,100,0,100,100,4000,0,0,1.00,0,0,1"));
}

TEST(DefinitionLineReading, EachFieldOfTheVariableAndItsScaleLine) {
    struct Case {
        const char* line;
        std::tuple<int, std::string, std::string, int, int, int, int, int, int, int, int> expected;
    };
    // The second case has a twelfth column that is ignored rather than refused. The third has a
    // negative minimum, -7, that must read as signed.
    const Case cases[] = {
        {"141,Pressure command,press_cmd,5,2,410,2990,2420,3,1,1",
         {141, "Pressure command", "press_cmd", 5, 2, 410, 2990, 2420, 3, 1, 1}},
        {"21,Pump size (cc),pump_size_cc,2,0,10,260,75,0,0,0,extra",
         {21, "Pump size (cc)", "pump_size_cc", 2, 0, 10, 260, 75, 0, 0, 0}},
        {"92,Analog ramp up time (s),aramp_up_s,2,4,-7,200,1,6,1,2",
         {92, "Analog ramp up time (s)", "aramp_up_s", 2, 4, -7, 200, 1, 6, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::optional<DefinitionLine> d = parse_definition_line(c.line);
        ASSERT_TRUE(d);
        EXPECT_EQ(std::tie(d->number, d->name, d->short_name, d->kind, d->view_level, d->min_value,
                           d->max_value, d->default_value, d->tuning_mode, d->user_setting, d->scale_type),
                  c.expected);
    }
    // Ten columns, one short of eleven, is refused.
    EXPECT_FALSE(parse_definition_line("21,Pump size (cc),pump_size_cc,2,0,10,260,75,0,0"));

    // Fourteen columns: two unit names, then twelve numbers. The second and third pairs of numbers
    // fill slots 0 and 1 of eng_min and eng_max.
    std::optional<ScaleLine> s = parse_scale_line("BAR,PSI,1,0,350,0,5076,410,2473,5,420,400,2990,27");
    ASSERT_TRUE(s);
    EXPECT_EQ(std::tie(s->unit_name[0], s->unit_name[1], s->precision, s->eng_min[0], s->eng_max[0],
                       s->eng_min[1], s->eng_max[1], s->count_min, s->count_max, s->alt_eng_min,
                       s->alt_eng_max, s->alt_count_min, s->alt_count_max, s->alt_var),
              std::make_tuple(std::string("BAR"), std::string("PSI"), 1, 0, 350, 0, 5076, 410, 2473, 5, 420,
                              400, 2990, 27));
    EXPECT_FALSE(parse_scale_line("BAR,PSI,1,0,350,0,5076,410,2473,5,420,400,2990"));
}

}  // namespace
}  // namespace zarn
