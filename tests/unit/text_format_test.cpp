#include "runtime/text_format.h"

#include <gtest/gtest.h>

namespace zarn {
namespace {

TEST(Scan, CountsTheFieldsConvertedBeforeTheFirstThatDoesNotFit) {
    struct Case {
        const char* input;
        int fields;
    };
    const Case cases[] = {
        {"12,Name,short,3", 4},
        {"12,Name,short,x", 3},
        {"12,,short,3", 4},  // an empty text is still a field
        {"12", 1},
        {"12,", 1},
        {"", 0},
        {"abc,Name,short,3", 0},
        {" 12,Name,short, -3,extra", 4},
    };
    for (const Case& c : cases) {
        int a = 0, d = 0;
        std::string b, e;
        EXPECT_EQ(scan(c.input, "%d,%s[t44],%s[t44],%d", a, b, e, d), c.fields) << c.input;
    }
}

TEST(Scan, ReadsIntegersTextsAndReals) {
    int number = 0, hex = 0;
    std::string name, rest;
    double factor = 0;
    EXPECT_EQ(scan("-41,Pressure Feedback,14.5038,1F", "%d,%s[t44],%f[p2],%x", number, name, factor, hex), 4);
    EXPECT_EQ(number, -41);
    EXPECT_EQ(name, "Pressure Feedback");
    EXPECT_DOUBLE_EQ(factor, 14.5038);
    EXPECT_EQ(hex, 0x1F);
    EXPECT_EQ(scan("Name=value=2", "%s[t61]=%s[t44]", name, rest), 2);
    EXPECT_EQ(name, "Name");
    EXPECT_EQ(rest, "value=2");
}

TEST(Scan, HugeNumbersSaturateInsteadOfOverflowing) {
    int n = 0;
    EXPECT_EQ(scan("99999999999999999999", "%d", n), 1);
    EXPECT_EQ(n, 2147483647);
    EXPECT_EQ(scan("-99999999999999999999", "%d", n), 1);
    EXPECT_EQ(n, -2147483647 - 1);
}

TEST(Format, RealsWithAFixedNumberOfDecimals) {
    EXPECT_EQ(format_real(3.14159, 2), "3.14");
    EXPECT_EQ(format_real(-0.5, 1), "-0.5");
    EXPECT_EQ(format_real(7, 0), "7");
    EXPECT_EQ(strformat("%d=%s", 6, "PUMP"), "6=PUMP");
}

}  // namespace
}  // namespace zarn
