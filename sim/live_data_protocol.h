#pragma once

#include <vector>

#include "sim/data_definition.h"
#include "sim/fault_injector.h"
#include "sim/frame_handler.h"
#include "sim/live_data_block.h"
#include "sim/pump_model.h"
#include "sim/variable_store.h"

namespace zarn::sim {

// What the pump is asked to do at `now`, from the controller's settings as they stand and the
// function generator when it drives a command.
PumpInputs pump_inputs(const VariableStore& store, double now);
BlockContext block_context(const VariableStore& store);

// The live data blocks. It sees every frame first, to run the pump up to the frame's arrival
// under the settings in force before it: a new command acts from the moment it was written, and
// the reply to a data command shows the pump as it is when the request is in. It takes only the
// read frames of the data commands it has a definition for. Its blocks keep to their definitions
// unless SimFaults::block_size_change says otherwise.
class LiveDataProtocol : public FrameHandler {
public:
    LiveDataProtocol(const VariableStore& store, const std::vector<DataDefinition>& definitions,
                     PumpModel& model, const SimFaults& faults)
        : store_(store), definitions_(definitions), model_(model), faults_(faults) {}

    bool handle(const Frame& frame, double now, Reply& reply) override;

private:
    const VariableStore& store_;
    const std::vector<DataDefinition>& definitions_;
    PumpModel& model_;
    const SimFaults& faults_;
};

}  // namespace zarn::sim
