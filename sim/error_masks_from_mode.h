#pragma once

#include <array>

// What the controller does on a read of variable 423: it sets its six error masks (281 to 286)
// to those its control mode watches.
namespace zarn::sim {

constexpr int kMasksFromModeVariable = 423;
constexpr int kFirstMaskVariable = 281;
using ErrorMaskSet = std::array<int, 6>;

// The masks of an operating mode; for any other mode (the calibration mode, the passing mode
// 100 the tool uses to apply masks it wrote) the masks stay as they are.
ErrorMaskSet masks_for_mode(int mode, const ErrorMaskSet& current);

}  // namespace zarn::sim
