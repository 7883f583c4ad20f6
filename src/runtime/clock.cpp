/*
 * Formats the local time for log texts and implements the two clocks. The real one sleeps on a
 * steady clock and spins the last stretch of each wait. The virtual one only adds each wait to a
 * counter, and its calendar time is built from that counter.
 */
#include "runtime/clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace zarn {

std::string Clock::date_str() {
    std::tm t = local_time();
    char text[48];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
    return text;
}

std::string Clock::time_str() {
    std::tm t = local_time();
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string Clock::get_time_now() {
    std::tm t = local_time();
    const int h = t.tm_hour;
    // Hours after noon drop by 12, and a leading zero is added below 10: 9:05:07 gives
    // "09:05:07AM", 13:30:15 gives "1:30:15PM", and noon gives "12:...PM".
    const int shown = h > 12 ? h - 12 : h;
    char text[48];
    std::snprintf(text, sizeof text, "%s%d:%02d:%02d%s", h < 10 ? "0" : "", shown, t.tm_min, t.tm_sec,
                  h < 12 ? "AM" : "PM");
    return text;
}

std::string Clock::get_date_now() {
    std::tm t = local_time();
    char text[48];
    std::snprintf(text, sizeof text, "%d-%d-%d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
    return text;
}

namespace {
using Steady = std::chrono::steady_clock;
// Set during static initialization, so timer() counts from program start.
const Steady::time_point program_start = Steady::now();

std::tm to_local(std::time_t t) {
    std::tm out{};
#ifdef _WIN32
    // These re-entrant calls fill a local tm instead of a shared static one; their argument order
    // differs by platform.
    localtime_s(&out, &t);
#else
    localtime_r(&t, &out);
#endif
    return out;
}
}  // namespace

// The protocol's waits are as short as 10 ms; a plain sleep can overshoot by a
// scheduler tick, so the last stretch is spent yielding until the deadline.
void RealClock::delay(double seconds) {
    if (seconds <= 0) return;
    const auto deadline =
        Steady::now() + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(seconds));
    constexpr double kLeast = 0.0001, kMost = 0.0015;
    const auto margin = std::chrono::duration_cast<Steady::duration>(
        std::chrono::duration<double>(std::clamp(2.0 * wake_lateness_, kLeast, kMost)));
    const auto wake = deadline - margin;
    if (wake > Steady::now()) {
        std::this_thread::sleep_until(wake);
        // A wake 2 ms late is capped at 1.5 ms and moves the average from 0.0005 s to 0.0006 s.
        const double late = std::chrono::duration<double>(Steady::now() - wake).count();
        // A stall of the whole machine says nothing about the next wake-up; cap what one late wake teaches.
        wake_lateness_ = 0.9 * wake_lateness_ + 0.1 * std::min(late, kMost);
    }
    while (Steady::now() < deadline) std::this_thread::yield();
}

double RealClock::timer() { return std::chrono::duration<double>(Steady::now() - program_start).count(); }

std::tm RealClock::local_time() { return to_local(std::time(nullptr)); }

VirtualClock::VirtualClock(std::time_t start_epoch) : start_epoch_(start_epoch) {}

void VirtualClock::delay(double seconds) {
    if (seconds <= 0) return;
    now_ += seconds;
    total_delay_ += seconds;
}

// Calendar time is the start epoch plus the whole seconds waited so far.
std::tm VirtualClock::local_time() { return to_local(start_epoch_ + static_cast<std::time_t>(now_)); }

}  // namespace zarn
