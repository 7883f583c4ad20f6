#pragma once

#include <cstdint>
#include <vector>

#include "sim/frame.h"

namespace zarn::sim {

using Reply = std::vector<std::uint8_t>;

// One part of the controller's firmware that answers frames. The simulator offers each frame
// to its handlers in turn; the first to take it answers, and a frame nobody takes goes
// unanswered, as the controller does with a variable it does not have.
class FrameHandler {
public:
    virtual ~FrameHandler() = default;
    // True when the frame is this handler's; its answer, if any, goes into `reply`.
    // `now` is when the frame's last byte arrived.
    virtual bool handle(const Frame& frame, double now, Reply& reply) = 0;
};

}  // namespace zarn::sim
