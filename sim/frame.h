#pragma once

#include <cstdint>
#include <optional>

#include "sim/sim_counters.h"

namespace zarn::sim {

enum class FrameKind { Ack, Read, Value, Write };

// One complete 4-byte frame as it came off the wire.
struct Frame {
    FrameBytes bytes;

    FrameKind kind() const;
    // The variable a read or write frame addresses (the write flag taken off).
    int number() const;
    // The 16-bit value a value frame carries.
    int value() const { return bytes[1] * 256 + bytes[2]; }
};

// Cuts the incoming byte stream into frames. The controller cannot tell where a frame
// starts, so a window that does not look like a frame loses its first byte until one does;
// a pause longer than kFrameGap means the host gave up on a frame, so its bytes go.
class FrameWindow {
public:
    static constexpr double kFrameGap = 0.5;

    // Takes one byte that has arrived at `at`; returns the frame it completes, if any.
    std::optional<Frame> push(std::uint8_t byte, double at);
    void clear() { size_ = 0; }

private:
    FrameBytes window_{};
    int size_ = 0;
    double last_at_ = 0.0;
};

}  // namespace zarn::sim
