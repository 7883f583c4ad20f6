#pragma once

#include <vector>

#include "sim/frame_handler.h"
#include "sim/nonvolatile_memory.h"
#include "sim/pump_model.h"
#include "sim/sim_counters.h"
#include "sim/variable_store.h"

namespace zarn::sim {

// ACK, and the read, value and write frames of numeric and text variables, including the
// store of all variables to non-volatile memory on a bare write of variable 70, and the analog
// cam calibration's bare writes of 53 and 54 in the calibration mode, which take the feedback
// sensor's count at the end of the stroke the operator was told to set.
class VariableProtocol : public FrameHandler {
public:
    static constexpr int kStoreVariable = 70;

    VariableProtocol(VariableStore& store, SimCounters& counters, NonvolatileMemory& memory,
                     const PumpModel& pump);

    bool handle(const Frame& frame, double now, Reply& reply) override;

private:
    // A read of 423 first makes the controller set its error masks from its control mode.
    bool read(int number, Reply& reply);
    void set_masks_from_mode();
    void write(int number);
    // A write frame of 70, 53 or 54 with no value before it: the store, or a count measured.
    void bare_write(int number);
    // The calibration write switch (64) is on and the control mode is the calibration mode (11).
    bool in_calibration_state() const;

    VariableStore& store_;
    SimCounters& counters_;
    NonvolatileMemory& memory_;
    const PumpModel& pump_;
    // Values of the value frames since the last write frame; a text arrives as one per character.
    std::vector<int> pending_;
};

}  // namespace zarn::sim
