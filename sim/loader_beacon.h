#pragma once

#include <algorithm>
#include <cmath>

namespace zarn::sim {

// The "W" a loader waiting for its handshake sends every 0.1 s from power-up. Its times are
// counted from the power-up as whole ticks, so a long wait does not drift.
class LoaderBeacon {
public:
    static constexpr double kInterval = 0.1;
    static constexpr unsigned char kByte = 'W';

    void start(double power_up) {
        origin_ = power_up;
        tick_ = 1;
        active_ = true;
    }
    void stop() { active_ = false; }
    bool active() const { return active_; }

    // When the next "W" starts on the line.
    double next_at() const { return origin_ + static_cast<double>(tick_) * kInterval; }
    void advance() { ++tick_; }
    // The "W"s due while nobody listened are gone: the next is the first after `now`.
    void skip_to(double now) {
        if (!active_) return;
        const long due = static_cast<long>(std::floor((now - origin_) / kInterval)) + 1;
        tick_ = std::max(tick_, due);
    }

private:
    double origin_ = 0.0;
    long tick_ = 1;
    bool active_ = false;
};

}  // namespace zarn::sim
