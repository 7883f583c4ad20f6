/*
 * Tests the text helpers that take the place of the C library's scanning and formatting. scan
 * fills typed variables from a format whose texts carry a bracketed end option, strformat and
 * format_real build printf-style text, and parse_real_text reads one whole real. The last test
 * puts a decimal-comma locale in force to show that these helpers keep a point while the C library
 * itself does not.
 */
#include "runtime/text_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

#include "support/test_support.h"

namespace zarn {
namespace {

TEST(Scan, CountsTheFieldsConvertedBeforeTheFirstThatDoesNotFit) {
    struct Case {
        const char* input;
        int fields;
    };
    // A field that does not fit stops the count: "x" for the last %d gives 3, and a leading text
    // gives 0; spaces before a number are skipped and text after the last field is ignored, so the
    // last case gives 4; "12," gives 1 because the input ends there.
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
        // The option [t44] ends a text at a comma, so a name may hold spaces.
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
    // With [t61] the first text stops at the equals sign; the second ends only at a comma, so it
    // takes the rest, equals sign and all.
    EXPECT_EQ(scan("Name=value=2", "%s[t61]=%s[t44]", name, rest), 2);
    EXPECT_EQ(name, "Name");
    EXPECT_EQ(rest, "value=2");
}

TEST(Scan, HugeNumbersSaturateInsteadOfOverflowing) {
    int n = 0;
    // A number past the int range still counts as a field but is clamped to INT_MAX, and a
    // negative one to INT_MIN.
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

TEST(Format, EveryConversionOfTheProgramsFormats) {
    struct Case {
        std::string got;
        const char* expected;
    };
    // 4.25 to one decimal gives 4.2, because the value is exact in binary and the rounding goes to
    // the even digit; an overflowed product prints as inf.
    const Case cases[] = {
        {strformat("%6.1f%%", 12.34), "  12.3%"},
        {strformat("%-28s|", "Pressure Feedback"), "Pressure Feedback           |"},
        {strformat("%10.*f|", 2, -3.456), "     -3.46|"},
        {strformat("%.2f %f", 2.0 / 3.0, 1.5), "0.67 1.500000"},
        {strformat("%g %g %g", 0.0001, 123456789.0, 2.5), "0.0001 1.23457e+08 2.5"},
        {strformat("%e", 1500.0), "1.500000e+03"},
        {strformat("%+.1f %08.2f %-8.1f|", 2.0, -3.5, 4.25), "+2.0 -0003.50 4.2     |"},
        {strformat("%02X %05X %04X %x %zu %u %c", 10, 0x1FFFF, 0x29, 255, size_t{7}, 3u, 'Z'),
         "0A 1FFFF 0029 ff 7 3 Z"},
        {strformat("%.*s|%-6s|", 3, "ABCDEF", "ab"), "ABC|ab    |"},
        {strformat("%.1f", 1e300 * 1e10), "inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

// The files, texts and typed values of the program read the same on every computer: a
// decimal-comma locale in the process must change nothing.
TEST(Format, RealsReadAndWriteWithAPointWhateverTheLocale) {
    struct Locale {
        const char* name;
        const char* decimal_point;
    };
    for (const Locale locale : {Locale{"de_DE.UTF-8", ","}, Locale{"tr_TR.UTF-8", ","}}) {
        SCOPED_TRACE(locale.name);
        // The locale in force is saved so it can be put back at the end of each turn.
        const std::string before = std::setlocale(LC_ALL, nullptr);
        ASSERT_TRUE(test::set_c_locale(locale.name))
            << "the locale is missing here: scripts/install-deps makes it";
        // The library itself now writes a comma: this test is about something.
        char library[16];
        // snprintf writing a comma proves that the locale took hold.
        std::snprintf(library, sizeof library, "%.1f", 2.5);
        EXPECT_EQ(std::string(library), std::string("2") + locale.decimal_point + "5");

        // -0.25 to one decimal gives -0.2, the same half-to-even result as in the C locale.
        EXPECT_EQ(strformat("%.2f;%6.1f;%g", 328.5, -0.25, 0.5), "328.50;  -0.2;0.5");
        EXPECT_EQ(format_real(14.5037738, 3), "14.504");
        double value = 0;
        int whole = 0;
        EXPECT_EQ(scan("328.5,7", "%f,%d", value, whole), 2);
        EXPECT_DOUBLE_EQ(value, 328.5);
        EXPECT_EQ(whole, 7);
        EXPECT_TRUE(parse_real_text("-1.25e2", value));
        EXPECT_DOUBLE_EQ(value, -125.0);
        // A decimal comma, trailing text and an empty string are each refused, whatever the
        // locale.
        EXPECT_FALSE(parse_real_text("328,5", value));
        EXPECT_FALSE(parse_real_text("328.5x", value));
        EXPECT_FALSE(parse_real_text("", value));
        std::setlocale(LC_ALL, before.c_str());
    }
}

}  // namespace
}  // namespace zarn
