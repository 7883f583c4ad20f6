#include <gtest/gtest.h>

#include <chrono>

#include "runtime/clock.h"

// The shipped programs wait on the real clock: a protocol wait must never end early. How much
// later it ends depends on the machine and is a benchmark's figure; here only a hang would fail.
namespace zarn {
namespace {

double elapsed_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(RealClock, AWaitNeverEndsBeforeItsTimeAndNothingIsWaitedForZeroOrLess) {
    RealClock clock;
    for (double seconds : {0.0005, 0.001, 0.01, 0.02, 0.05, 0.01, 0.0005}) {
        SCOPED_TRACE(seconds);
        const auto start = std::chrono::steady_clock::now();
        const double timer_start = clock.timer();
        clock.delay(seconds);
        EXPECT_GE(elapsed_since(start), seconds);
        EXPECT_GE(clock.timer() - timer_start, seconds);
        EXPECT_LT(elapsed_since(start), seconds + 2.0) << "a wait that hangs";
    }
    for (double seconds : {0.0, -1.0}) {
        const auto start = std::chrono::steady_clock::now();
        clock.delay(seconds);
        EXPECT_LT(elapsed_since(start), 0.5) << seconds;
    }
}

TEST(RealClock, TheTimerRunsForward) {
    RealClock clock;
    const double first = clock.timer();
    clock.delay(0.002);
    EXPECT_GT(clock.timer(), first);
}

}  // namespace
}  // namespace zarn
