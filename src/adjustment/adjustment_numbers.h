#pragma once

#include "ui/control_ref.h"
#include "ui/panels.h"

// The controller variables whose changes pull others along, and the values
// that carry a meaning of their own.
namespace zarn::adjustment {

constexpr int kControlMode = 20;
constexpr int kPumpSize = 21;
constexpr int kOverCenter = 27;
constexpr int kPressureRange = 34;
constexpr int kCommandSource = 40;
constexpr int kDisplacementCommand = 41;
constexpr int kMaxDisplacement = 63;
constexpr int kAnalogRamp = 90;
constexpr int kPressureCommand = 141;
constexpr int kMaxPressure = 159;
constexpr int kMarginPressure = 181;
constexpr int kRampSelect = 300;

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
