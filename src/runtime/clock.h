#pragma once

#include <ctime>
#include <string>

namespace zarn {

// Time as the program sees it: waits, a running seconds counter and the
// date and time texts of log lines.
class Clock {
public:
    virtual ~Clock() = default;
    // Blocks the caller for the given number of seconds (nothing for 0 or less).
    virtual void delay(double seconds) = 0;
    // Seconds since an arbitrary start, with sub-millisecond resolution.
    virtual double timer() = 0;
    // Local calendar time now.
    virtual std::tm local_time() = 0;

    // "MM-DD-YYYY"
    std::string date_str();
    // "HH:MM:SS"
    std::string time_str();
    // Time of day on a 12-hour clock as log lines show it: "09:05:07AM", "1:30:15PM".
    std::string get_time_now();
    // "12-5-2026": month, day and year without leading zeros.
    std::string get_date_now();
};

class RealClock : public Clock {
public:
    void delay(double seconds) override;
    double timer() override;
    std::tm local_time() override;

private:
    // How late the system wakes a sleeper, learnt from the waits so far. The
    // last stretch of a wait is spun instead of slept, and only as long as the
    // system is late: a fixed long stretch burns a core on every protocol wait.
    double wake_lateness_ = 0.0005;
};

// Time that moves only when someone waits: a 15 s store to the controller's
// memory takes microseconds in a test, and the in-process simulator sees the
// same time as the code under test.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(std::time_t start_epoch = 1765540800);  // 2025-12-12 12:00:00 UTC
    void delay(double seconds) override;
    double timer() override { return now_; }
    std::tm local_time() override;

    void advance_to(double t) {
        if (t > now_) now_ = t;
    }
    double total_delay() const { return total_delay_; }

private:
    std::time_t start_epoch_;
    double now_ = 0.0;
    double total_delay_ = 0.0;
};

}  // namespace zarn
