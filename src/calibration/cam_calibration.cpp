#include "calibration/cam_calibration.h"

#include "variables/variable_numbers.h"

namespace zarn {

namespace {
// The control mode of the calibration.
constexpr int kCalibrationMode = 11;
}  // namespace

void CamCalibration::set_cmd_53_54(int value53, int value54, int progress_mode, double wait) {
    const bool popup = progress_mode == 1 || progress_mode == 2;
    const char* title =
        progress_mode == 2 ? "Adjusting Cmd 53 for CW-CCW..." : "Setting calibration variables...";
    if (popup) msg_.show_progress_popup(title, 1);
    tx_.set_variable_int(kCalibrationSwitch, 1);
    clock_.delay(wait);
    if (popup) msg_.update_progress_popup("", 25);
    tx_.set_variable_int(kControlMode, kCalibrationMode);
    clock_.delay(wait);
    if (popup) msg_.update_progress_popup("", 50);
    tx_.set_variable_int(kMinDisplacementCounts, value53);
    if (popup) msg_.update_progress_popup("", 75);
    clock_.delay(wait);
    tx_.set_variable_int(kMaxDisplacementCounts, value54);
    clock_.delay(wait);
    tx_.set_variable_int(kCalibrationSwitch, 0);
    if (popup) msg_.final_progress_popup(std::string(title) + "Complete", 1);
}

}  // namespace zarn
