#pragma once

// The controller variables the programs refer to by number (the number on the wire), with what
// they hold. The simulator keeps a list of its own on purpose: it checks the programs from outside.
namespace zarn {

// Texts: identity and records of the controller.
constexpr int kSerialNumber = 1;
constexpr int kVersion = 2;
constexpr int kPumpSerialNumber = 6;
constexpr int kBornDate = 10;
constexpr int kControllerName = 11;
// The identity and production records, 12 to 17.
constexpr int kFirstRecordText = 12;
constexpr int kLastRecordText = 17;

// The pump and the controller.
constexpr int kControlMode = 20;
constexpr int kPumpSize = 21;         // in cc; sets the torque maxima
constexpr int kOverCenter = 27;       // 1: an over-center pump
constexpr int kControllerModel = 33;  // 1 ZARN, 8 KX07, any other OLVE
constexpr int kPressureRange = 34;

// Displacement.
constexpr int kCommandSource = 40;
constexpr int kDisplacementCommand = 41;
constexpr int kVbiasDisplacement = 43;
// The cam-position calibration: feedback trims and the counts at minimum and maximum displacement.
constexpr int kFeedbackOffsetTrim = 51;
constexpr int kFeedbackGainTrim = 52;
constexpr int kMinDisplacementCounts = 53;
constexpr int kMaxDisplacementCounts = 54;
constexpr int kMaxDisplacement = 63;
constexpr int kCalibrationSwitch = 64;
constexpr int kCoilCurrent = 68;  // the valve coil current limit
constexpr int kStoreSettings = 70;
constexpr int kPumpEnable = 84;
constexpr int kAnalogRamp = 90;
constexpr int kFunctionAmplitudeType = 124;

// Pressure, load sense and torque.
constexpr int kPressureCommandSource = 140;
constexpr int kPressureCommand = 141;
constexpr int kMaxPressure = 159;
constexpr int kLoadSenseCommandSource = 180;
constexpr int kMarginPressure = 181;
constexpr int kTorqueCommand = 231;
constexpr int kTorqueLimit = 243;
constexpr int kRampSelect = 300;

}  // namespace zarn
