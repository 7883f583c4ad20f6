#include "sim/fault_injector.h"

#include <algorithm>

namespace zarn::sim {

namespace {

// Uses up one of a "next n" count; true when there was one.
bool take_one(int& count) {
    if (count <= 0) return false;
    --count;
    return true;
}

}  // namespace

FaultInjector::Shaped FaultInjector::shape_reply(Reply& reply) {
    ++replies_;
    // Drawn for every reply, lost or not, so one fault does not shift the others' sequence.
    bool lost = false;
    if (faults_.drop_probability > 0.0) {
        const double draw = static_cast<double>(random_()) / 4294967296.0;
        lost = draw < faults_.drop_probability;
    }
    Shaped shaped;
    shaped.delay = faults_.delay;
    if (faults_.silent) {
        shaped.silenced = true;
        return shaped;
    }
    if (take_one(faults_.drop_next)) lost = true;
    if (every(faults_.drop_every)) lost = true;
    if (lost) {
        shaped.lost = true;
        return shaped;
    }
    shaped.garbled = take_one(faults_.garble_next) || every(faults_.garble_every) || faults_.garble_all;
    if (shaped.garbled)
        for (std::uint8_t& byte : reply) byte ^= faults_.garble_mask;
    // Both are looked at so a cut by every n-th still uses up one of short_next.
    const bool cut_next = take_one(faults_.short_next);
    const bool cut_every = every(faults_.short_every);
    const size_t keep = static_cast<size_t>(std::max(faults_.short_bytes, 0));
    if ((cut_next || cut_every) && reply.size() > keep) {
        reply.resize(keep);
        shaped.cut = true;
    }
    return shaped;
}

bool FaultInjector::frame_received() {
    if (faults_.silent_after > 0 && --faults_.silent_after == 0) faults_.silent = true;
    if (faults_.hang_up_after <= 0) return false;
    return --faults_.hang_up_after == 0;
}

}  // namespace zarn::sim
