#pragma once

#include "ui/control_ref.h"
#include "ui/panels.h"
#include "variables/variable_numbers.h"

// The values of controller variables that carry a meaning of their own.
namespace zarn::adjustment {

// Values of the command source, variable 40.
constexpr int kDigitalRampSource = 16;
constexpr int kAnalogVoltageSource = 2;
// Values of the ramp select, variable 300.
constexpr int kRampSelectDigital = 1;
constexpr int kRampSelectAnalog = 2;

// A frame carries 16 bits: nothing outside reaches the controller intact.
constexpr int kFrameValueMax = 65535;

inline ControlRef digital_ramp_switch() { return ctrl(quickPanel, quick::digital_ramp_switch); }

// Control modes that command torque, and so need the torque scales of the pump size.
inline bool is_torque_mode(int mode) { return mode == 4 || mode == 5 || mode == 10; }

}  // namespace zarn::adjustment
