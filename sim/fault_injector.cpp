#include "sim/fault_injector.h"

namespace zarn::sim {

bool FaultInjector::lose_reply() {
    ++replies_;
    bool lost = false;
    if (faults_.drop_next > 0) {
        --faults_.drop_next;
        lost = true;
    }
    if (faults_.drop_every > 0 && replies_ % faults_.drop_every == 0) lost = true;
    if (faults_.drop_probability > 0.0) {
        // Drawn for every reply, lost or not, so one fault does not shift the others' sequence.
        const double draw = static_cast<double>(random_()) / 4294967296.0;
        if (draw < faults_.drop_probability) lost = true;
    }
    return lost;
}

bool FaultInjector::shape_reply(Reply& reply, double& delay) {
    delay = faults_.delay;
    if (lose_reply()) return false;
    bool garble = faults_.garble_all;
    if (faults_.garble_next > 0) {
        --faults_.garble_next;
        garble = true;
    }
    if (garble)
        for (std::uint8_t& byte : reply) byte ^= faults_.garble_mask;
    return true;
}

bool FaultInjector::hang_up_on_frame() {
    if (faults_.hang_up_after <= 0) return false;
    return --faults_.hang_up_after == 0;
}

}  // namespace zarn::sim
