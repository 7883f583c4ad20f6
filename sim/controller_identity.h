#pragma once

#include <string>

#include "sim/sim_config.h"

namespace zarn::sim {

// What a controller says about itself when nobody configured it to say otherwise.
struct ControllerIdentity {
    std::string version;
    std::string power_up_text;
};

// By model (1 ZARN, 8 KX07, anything else OLVE); a standard controller is an older OLVE.
ControllerIdentity controller_identity(const SimConfig& config);

}  // namespace zarn::sim
