#pragma once

#include <vector>

#include "sim/frame_handler.h"
#include "sim/nonvolatile_memory.h"
#include "sim/sim_counters.h"
#include "sim/variable_store.h"

namespace zarn::sim {

// ACK, and the read, value and write frames of numeric and text variables, including the
// store of all variables to non-volatile memory on a bare write of variable 70.
class VariableProtocol : public FrameHandler {
public:
    static constexpr int kStoreVariable = 70;

    VariableProtocol(VariableStore& store, SimCounters& counters, NonvolatileMemory& memory);

    bool handle(const Frame& frame, double now, Reply& reply) override;

private:
    // A read of 423 first makes the controller set its error masks from its control mode.
    bool read(int number, Reply& reply);
    void set_masks_from_mode();
    void write(int number);
    // The calibration write switch (64) is on and the control mode is the calibration mode (11).
    bool in_calibration_state() const;

    VariableStore& store_;
    SimCounters& counters_;
    NonvolatileMemory& memory_;
    // Values of the value frames since the last write frame; a text arrives as one per character.
    std::vector<int> pending_;
};

}  // namespace zarn::sim
