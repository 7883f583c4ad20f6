/*
 * Checks the readers of channel and variable definition lines. Each reader returns an optional
 * that is empty for a refused line, and the tests compare selected fields with std::tie against
 * expected tuples. The unit factor's decimal point is also read under a locale whose decimal
 * separator is a comma.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <tuple>

#include "sim/definition_fields.h"
#include "support/test_support.h"

namespace zarn {
namespace {

TEST(SimulatorDefinitionFields, AChannelLineGivesTheColumnsTheBlockIsMadeFrom) {
    // Only some of the 19 columns are compared. For example, -3 and 125 are the range, -40 and 126
    // the engineering span, 137 and 2389 the counts, and -41 the offset, while the last two are
    // trace_on and enabled.
    std::optional<sim::ChannelLine> c = sim::read_channel_line(
        "6,Case Temperature,degC,degF,2,-3,125,32,257,-40,126,137,2389,-41,40,1.80,33,1,0");
    ASSERT_TRUE(c);
    EXPECT_EQ(std::tie(c->number, c->name, c->range_min0, c->range_max0, c->eng_min, c->eng_max, c->count_min,
                       c->count_max, c->eng_offset, c->trace_on, c->enabled),
              std::make_tuple(6, std::string("Case Temperature"), -3, 125, -40, 126, 137, 2389, -41, 1, 0));

    const char* refused[] = {
        "6,Case Temperature,degC,degF,2,-3,125,32,257,-40,126,137,2389,-41,40,1.80,33,1",    // 18 columns
        "41,Spare,%,%,1,0,100,0,100,0,100,100,4000,0,0,1.00,0,0,1",                          // beyond 40
        "6,Case Temperature,degC,degF,2,-3,125,32,257,-40,126,137,2389,-41,40,fast,33,1,0",  // no factor
        "6,Case Temperature,degC,degF,2,-3,125,32,257,-40,12x,137,2389,-41,40,1.80,33,1,0",
    };
    // The refused lines have 18 columns, a number above 40, a non-numeric factor, and "12x" in an
    // integer column.
    for (const char* line : refused) EXPECT_FALSE(sim::read_channel_line(line)) << line;
}

TEST(SimulatorDefinitionFields, TheUnitFactorsDecimalPointIsReadInEveryLocale) {
    // The locale name is copied into a std::string because a later setlocale call may overwrite
    // the buffer it returns.
    const std::string kept = std::setlocale(LC_ALL, nullptr);
    if (!test::set_c_locale("de_DE.UTF-8")) GTEST_SKIP() << "no German locale on this machine";
    const bool read =
        sim::read_channel_line("4,Pressure Feedback,BAR,PSI,0,0,420,0,6091,0,420,410,2990,0,0,14.5038,0,1,1")
            .has_value();
    // The locale is restored before the check so that later tests never run under the German one.
    std::setlocale(LC_ALL, kept.c_str());
    EXPECT_TRUE(read);
}

TEST(SimulatorDefinitionFields, AVariableLineGivesNumberKindRangeDefaultAndScale) {
    struct Case {
        const char* line;
        std::optional<std::tuple<int, std::string, int, int, int, int>> expected;
    };
    const Case cases[] = {
        {"141,Pressure command,press_cmd,5,2,410,2990,2420,3,1,1",
         std::make_tuple(141, "Pressure command", 5, 2990, 2420, 1)},
        {"11,Controller name,controller_name,3,1,0,32,0,0,1,0,extra",
         std::make_tuple(11, "Controller name", 3, 32, 0, 0)},
        {" 92 , Analog ramp ,aramp_up_s,2,0,0,200,7,0,1,2", std::make_tuple(92, "Analog ramp", 2, 200, 7, 2)},
        {"%,%,1,0,100,0,100,100,4000,-100,100,100,4000,27", std::nullopt},
        {"21,Pump size (cc),pump_size_cc,2,0,10,260,75,0,0", std::nullopt},
        {"21,Pump size (cc),pump_size_cc,2,0,10,260,7.5,0,0,0", std::nullopt},
    };
    // Each case's fields are number, name, kind, maximum, default and scale type. The scale type
    // is the eleventh column: for example, 2 for " 92 , Analog ramp ,...,1,2". Surrounding spaces
    // are trimmed, and a twelfth column is ignored. A line with no number, ten columns, or a
    // default of 7.5 is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::optional<sim::VariableLine> v = sim::read_variable_line(c.line);
        // Presence is asserted first so that the dereference below happens only when both sides
        // have a value.
        ASSERT_EQ(v.has_value(), c.expected.has_value());
        if (v) {
            EXPECT_EQ(std::tie(v->number, v->name, v->kind, v->max_value, v->default_value, v->scale_type),
                      *c.expected);
        }
    }
}

}  // namespace
}  // namespace zarn
