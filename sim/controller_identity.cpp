/*
 * Picks the version and power-up texts the simulated controller reports by default, from its model
 * number or the standard-controller switch.
 */
#include "sim/controller_identity.h"

namespace zarn::sim {

namespace {

constexpr int kZarnModel = 1;
constexpr int kKx07Model = 8;

}  // namespace

ControllerIdentity controller_identity(const SimConfig& config) {
    // The standard switch wins over any model number.
    if (config.standard_controller) return {"OLVE V1.12", "OLVE STANDARD V1.12 READY"};
    switch (config.model) {
        case kZarnModel:
            return {"ZARN V3.07", "ZARN CONTROLLER V3.07 READY"};
        case kKx07Model:
            return {"KX07 V1.02", "KX07 CONTROLLER V1.02 READY"};
        default:
            return {"OLVE V2.14", "OLVE CONTROLLER V2.14 READY"};
    }
}

}  // namespace zarn::sim
