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
constexpr int kValveType = 28;        // 0 max valve, 1 min valve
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
constexpr int kFailSafeDisplacement = 57;  // the displacement command the pump takes on a fault
constexpr int kMaxDisplacement = 63;
constexpr int kCalibrationSwitch = 64;
constexpr int kCoilCurrent = 68;  // the valve coil current limit
constexpr int kStoreSettings = 70;
constexpr int kPumpEnable = 84;
constexpr int kAnalogRamp = 90;
// The function generator: its wave (an index of its list), its period in ms, and its amplitude
// and offset in counts of the span the amplitude type (1 displacement, 2 pressure) chooses.
constexpr int kFunctionType = 120;
constexpr int kFunctionPeriod = 121;
constexpr int kFunctionAmplitude = 122;
constexpr int kFunctionOffset = 123;
constexpr int kFunctionAmplitudeType = 124;

// Pressure, load sense and torque.
constexpr int kPressureCommandSource = 140;
constexpr int kPressureCommand = 141;
constexpr int kPressureRiseRate = 149;  // bar/s
constexpr int kMaxPressure = 159;
constexpr int kLoadSenseCommandSource = 180;
constexpr int kMarginPressure = 181;
constexpr int kTorqueCommand = 231;
constexpr int kTorqueLimit = 243;
constexpr int kRampSelect = 300;

// The controller's high-speed log: the run switch (1 records, 0 stops), the sample time, rate and
// count, the signal each of the four channels records, and the read requests of the four blocks.
constexpr int kDspLogRun = 460;
constexpr int kDspSampleTime = 461;
constexpr int kDspSampleRate = 462;
constexpr int kDspSampleCount = 463;
constexpr int kDspChannelSignal1 = 464;  // 464 to 467
constexpr int kDspReadBlock1 = 470;      // 470 to 473

}  // namespace zarn
