/*
 * Checks the clock's four texts at fixed instants in UTC. The status time drops the leading zero
 * from 1 PM on, while earlier hours keep two digits, midnight shows 00 and noon shows 12PM. The
 * status date is month-day-year without padding, while the file texts use a padded 24-hour time
 * and a padded date.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "runtime/clock.h"
#include "support/test_support.h"

namespace zarn {
namespace {

TEST(ClockTexts, TheTwelveHourClockOfLogRowsAndStatusLines) {
    // tzset must run after TZ changes so the local-time conversions use UTC.
    test::set_env("TZ", "UTC");
#ifdef _WIN32
    _tzset();
#else
    tzset();
#endif
    struct Case {
        std::time_t at;
        const char* time;  // get_time_now
        const char* date;  // get_date_now
        const char* file_time;
        const char* file_date;
    };
    const Case cases[] = {
        {1765497907, "00:05:07AM", "12-12-2025", "00:05:07", "12-12-2025"},  // 2025-12-12 00:05:07
        {1765530307, "09:05:07AM", "12-12-2025", "09:05:07", "12-12-2025"},
        {1765540800, "12:00:00PM", "12-12-2025", "12:00:00", "12-12-2025"},
        {1765546215, "1:30:15PM", "12-12-2025", "13:30:15", "12-12-2025"},
        {1796491703, "5:28:23PM", "12-5-2026", "17:28:23", "12-05-2026"},  // 2026-12-05 17:28:23
        {1772744409, "9:00:09PM", "3-5-2026", "21:00:09", "03-05-2026"},
        {1772748000, "10:00:00PM", "3-5-2026", "22:00:00", "03-05-2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        VirtualClock clock(c.at);
        EXPECT_EQ(clock.get_time_now(), c.time);
        EXPECT_EQ(clock.get_date_now(), c.date);
        EXPECT_EQ(clock.time_str(), c.file_time);
        EXPECT_EQ(clock.date_str(), c.file_date);
    }
}

}  // namespace
}  // namespace zarn
