/*
 * Tests the small string helpers: copying an int buffer to text, trimming and stripping in place,
 * case-insensitive compares and searches, percentages and toggles. The last test checks that case
 * folding follows ASCII even under a Turkish locale.
 */
#include "runtime/text_utils.h"

#include <gtest/gtest.h>

#include <clocale>

#include "link/byte_text.h"
#include "runtime/port_map.h"
#include "support/test_support.h"

namespace zarn {
namespace {

TEST(TextUtils, IntBufferToTextStopsAtTheFirstNegativeOrZeroEntry) {
    // Copying stops at the 0, so the -1 after it is never reached; in the second buffer the -1
    // stops it before "C".
    const int with_zero[] = {'V', '1', '\r', '\n', 0, -1};
    const int with_minus[] = {'A', 'B', -1, 'C'};
    EXPECT_EQ(copy_intbuf_charbuf(with_zero), "V1\r\n");
    EXPECT_EQ(copy_intbuf_charbuf(with_minus), "AB");
}

TEST(TextUtils, TrimmingAndStripping) {
    struct Case {
        void (*op)(std::string&);
        std::string in, out;
    };
    // stripjunk drops the control byte, "~" and "|" but keeps "{"; stripjunk_end and stripchar_end
    // leave the first character in place, so "\r\n" leaves "\r" and "abc" leaves "a".
    const Case cases[] = {
        {ltrim_spaces, "  a b ", "a b "}, {replace_13_space, "a\r\nb", "a  b"}, {stripspace, " a b ", "ab"},
        {stripjunk, "a\x01~|{b", "a{b"},  {stripjunk_end, "V1.0\r\n ", "V1.0"}, {stripjunk_end, "\r\n", "\r"},
        {stripchar_end, "123abc", "123"}, {stripchar_end, "abc", "a"},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        c.op(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(TextUtils, ComparisonsAndSearches) {
    EXPECT_TRUE(streq_ul("Bar", "BAR"));
    EXPECT_FALSE(streq("Bar", "BAR"));
    EXPECT_TRUE(strfind_ul("Pressure Feedback", "FEED"));
    // Positions are 1-based and 0 means not found: "dev" starts at index 10, so the result is 11.
    EXPECT_EQ(strpos_ul("zarnolve -DEV", "dev"), 11);
    EXPECT_EQ(strpos_ul("zarnolve", "dev"), 0);
}

TEST(TextUtils, PercentagesNeverDivideByZero) {
    // Integer division makes 1 of 3 give 33, and a total of 0 gives 0.
    EXPECT_EQ(return_percent(1, 3), 33);
    EXPECT_EQ(return_percent(5, 0), 0);
    EXPECT_EQ(return_percent_char(1, 8), "12.5%");
    EXPECT_EQ(toggle_int(1), 0);
    // In these cases 1 becomes 0 and 7 becomes 1.
    EXPECT_EQ(toggle_int(7), 1);
    EXPECT_EQ(txt_int("Pass", 3, "of 5"), "Pass 3 of 5");
}

// In a Turkish locale the C library's "I" is not the capital of "i"; names, ports and hex
// digits are compared by their ASCII letters alone.
TEST(TextUtils, CaseIsIgnoredByAsciiRulesInATurkishLocale) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_TRUE(test::set_c_locale("tr_TR.UTF-8"))
        << "the locale is missing here: scripts/install-deps makes it";
    EXPECT_TRUE(streq_ul("DISPLACEMENT LIMIT", "displacement limit"));
    EXPECT_TRUE(strfind_ul("Maximum Pressure Limit", "LIMIT"));
    EXPECT_EQ(strpos_ul("Pump Serial", "SERIAL"), 6);
    // Port names match "COM" in any case.
    EXPECT_EQ(PortMap::number_from_name("com3"), 3);
    EXPECT_EQ(PortMap::number_from_name("Com12"), 12);
    std::string hex = "1f";
    // Lower-case hex digits read like upper-case ones: "1f" is 31.
    EXPECT_EQ(hextodec(hex), 31);
    std::setlocale(LC_ALL, before.c_str());
}

}  // namespace
}  // namespace zarn
