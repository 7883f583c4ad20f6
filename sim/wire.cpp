/*
 * Models the timing of a serial line in both directions: arrival reserves the incoming line for
 * each host byte, send queues reply bytes with their completion times and reserves the outgoing
 * line, and next and take hand them out in order. Unpaced, every byte arrives at the time given.
 */
#include "sim/wire.h"

#include <algorithm>
#include <limits>

namespace zarn::sim {

namespace {

constexpr double kBitsPerByte = 10.0;  // start bit, 8 data bits, stop bit
constexpr double kLongAgo = -std::numeric_limits<double>::infinity();

}  // namespace

Wire::Wire(int baud, bool paced)
    : paced_(paced && baud > 0),
      byte_time_(baud > 0 ? kBitsPerByte / baud : 0.0),
      incoming_free_at_(kLongAgo),
      outgoing_free_at_(kLongAgo) {}

double Wire::arrival(double written_at) {
    if (!paced_) return written_at;
    // At 9600 baud byte_time is 10/9600, about 1.04 ms: two bytes both written at time 0 arrive at
    // about 1.04 ms and 2.08 ms, the second waiting for the first.
    incoming_free_at_ = std::max(written_at, incoming_free_at_) + byte_time_;
    return incoming_free_at_;
}

void Wire::send(const Reply& bytes, double start) {
    if (bytes.empty()) return;
    double at = std::max(start, outgoing_free_at_);
    for (std::uint8_t byte : bytes) {
        if (paced_) at += byte_time_;
        outgoing_.push_back(TimedByte{byte, at});
    }
    outgoing_free_at_ = at;
}

double Wire::delivery(double start) const {
    const double at = std::max(start, outgoing_free_at_);
    return paced_ ? at + byte_time_ : at;
}

std::optional<TimedByte> Wire::next() const {
    if (outgoing_.empty()) return std::nullopt;
    return outgoing_.front();
}

void Wire::cut_off(double now) {
    while (!outgoing_.empty() && outgoing_.back().at > now) outgoing_.pop_back();
    outgoing_free_at_ = std::min(outgoing_free_at_, now);
}

void Wire::take() {
    if (!outgoing_.empty()) outgoing_.pop_front();
}

}  // namespace zarn::sim
