#pragma once

#include <cstdint>
#include <random>

#include "sim/boot_faults.h"
#include "sim/frame_handler.h"

namespace zarn::sim {

// Failures a test switches on. The counts are of what is still to come: they run down as
// replies and frames pass, so setting one in the middle of a session acts from then on.
struct SimFaults {
    // The next n replies are lost.
    int drop_next = 0;
    // Every n-th reply is lost (0: none).
    int drop_every = 0;
    // Each reply is lost with this probability, drawn from the configured seed.
    double drop_probability = 0.0;
    // Every byte of the next n replies, or of every reply, has the bits of garble_mask flipped.
    int garble_next = 0;
    bool garble_all = false;
    std::uint8_t garble_mask = 0x01;
    // Seconds added before every reply.
    double delay = 0.0;
    // The controller hangs up on the n-th frame from now, without answering it (0: never).
    int hang_up_after = 0;
    // The loader's own failures.
    BootFaults boot;
};

// Applies SimFaults to the controller's replies and frames.
class FaultInjector {
public:
    FaultInjector(SimFaults& faults, std::uint32_t seed) : faults_(faults), random_(seed) {}

    // Spoils or delays a reply; false when it is lost. `delay` receives the extra seconds.
    bool shape_reply(Reply& reply, double& delay);
    // True when the frame just received is the one to hang up on.
    bool hang_up_on_frame();

private:
    bool lose_reply();

    SimFaults& faults_;
    std::mt19937 random_;
    long replies_ = 0;
};

}  // namespace zarn::sim
