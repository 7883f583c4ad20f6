#pragma once

#include <deque>
#include <optional>

#include "runtime/loopback_port.h"
#include "sim/frame_handler.h"

namespace zarn::sim {

// The controller's end of the serial line: when the host's bytes have arrived, and the bytes
// on their way back with the time each has fully arrived at the host. Paced, a byte takes
// 10 bits at the baud rate in each direction and the line carries one byte at a time;
// unpaced, bytes take no time at all.
class Wire {
public:
    Wire(int baud, bool paced);

    double byte_time() const { return byte_time_; }

    // When a byte the host wrote at `written_at` has fully arrived.
    double arrival(double written_at);

    // Queues bytes for the host; the first starts on the line at `start` or when the line is free.
    void send(const Reply& bytes, double start);
    // When one byte sent from `start` would fully arrive, after what is queued already.
    double delivery(double start) const;
    std::optional<TimedByte> next() const;
    void take();
    void clear_outgoing() { outgoing_.clear(); }
    // Drops the outgoing bytes that have not fully arrived by `now` and frees the line then.
    void cut_off(double now);

private:
    bool paced_;
    double byte_time_;
    double incoming_free_at_;
    double outgoing_free_at_;
    std::deque<TimedByte> outgoing_;
};

}  // namespace zarn::sim
