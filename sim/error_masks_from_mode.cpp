/*
 * Maps a control mode to the six error mask values that a read of 423 sets, and keeps the current
 * masks for any mode outside the listed ones.
 */
#include "sim/error_masks_from_mode.h"

#include <algorithm>
#include <initializer_list>

namespace zarn::sim {

namespace {

bool in(int mode, std::initializer_list<int> modes) {
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

}  // namespace

ErrorMaskSet masks_for_mode(int mode, const ErrorMaskSet& current) {
    if (!in(mode, {1, 2, 4, 5, 6, 7, 8, 9, 10, 12, 13, 31, 32, 33})) return current;
    const bool displacement = mode != 2;
    const bool pressure = mode != 1 && mode != 8;
    const bool load_sense = in(mode, {8, 9, 10, 12, 13});
    const bool anti_stall = in(mode, {6, 7, 12, 13});
    // Coil open, displacement feedback, system pressure, load sense pressure, speed, temperature.
    return {8192, displacement ? 4 : 0, pressure ? 2 : 0, load_sense ? 8 : 0, anti_stall ? 64 : 0, 16};
}

}  // namespace zarn::sim
