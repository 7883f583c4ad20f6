/*
 * Models a pump and its controller's regulators in simulated time, and turns its state into the
 * engineering values that live data channels carry. advance_to clamps the new inputs, lags the cam
 * toward where the bias lets it settle, picks the pressure target and the regulator in control
 * through settle_targets, lags pressure, load sense and temperature, then redraws speed and supply
 * voltage with noise. value_of looks a channel name up in kQuantities and evaluates that entry's
 * function on the current state. The status word combines the active fault bits with the
 * inverted-bit mask unless an override replaces it.
 */
#include "sim/pump_model.h"

#include <algorithm>
#include <cmath>

#include "runtime/text_utils.h"

namespace zarn::sim {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Pressure errors and loop outputs are percent of the pressure sensor's span.
constexpr double kSensorFullScaleBar = 420.0;
// kW from N m and rpm: 60000 / 2 pi.
constexpr double kRpmNmPerKw = 9549.3;
// The valve coil's resistance: its on time is the share of the supply it needs for its current.
constexpr double kCoilOhms = 8.0;
constexpr double kCoilStandbyMa = 300.0;
constexpr double kCoilMaPerPercent = 8.0;
// The loop drives the coil harder while the cam is still on its way.
constexpr double kCoilMaPerLoopPercent = 2.0;
constexpr double kLoopGain = 4.0;
constexpr double kBoardAboveCaseC = 6.0;
constexpr int kStatusWordBits = 16;

// Control modes (variable 20) by the regulators they run besides the displacement loop.
bool is_load_sense_mode(int mode) {
    return mode == 8 || mode == 9 || mode == 10 || mode == 12 || mode == 13 || mode == 32 || mode == 48;
}
bool limits_pressure(int mode) { return mode == 4 || mode == 5 || mode == 9 || mode == 10 || mode == 31; }
bool limits_torque(int mode) { return mode == 4 || mode == 5 || mode == 10; }

// Exact for a constant target, so one long step and many short ones reach the same value.
double lag(double value, double target, double dt, double time_constant) {
    if (time_constant <= 0.0) return target;
    return target + (value - target) * std::exp(-dt / time_constant);
}

double clamp_percent(double value) { return std::clamp(value, -100.0, 100.0); }

// Proportional on the true displacement error. Example: an error of 30 % gives 4 * 30 = 120, which
// clamps to 100.
double displacement_loop_output(const PumpModel& m) {
    return clamp_percent(kLoopGain * m.displacement_error_percent());
}

// Uses the command rather than the cam's position, unlike coil_current_ma, so the two differ while
// the cam moves. Example: command 50 and error 10 give 300 + 400 + 2 * 40 = 780 mA.
double coil_current_command_ma(const PumpModel& m) {
    return kCoilStandbyMa + kCoilMaPerPercent * std::abs(m.inputs.displacement_command_percent) +
           kCoilMaPerLoopPercent * std::abs(displacement_loop_output(m));
}

double analog_command_ma(const PumpModel& m) {
    // A 4-20 mA command: the full span one way, or both ways about its middle.
    const double command = m.inputs.displacement_command_percent;
    // Example: an over-center command of -50 gives 12 - 4 = 8 mA, and a one-way command of 50
    // gives 4 + 8 = 12 mA.
    return m.inputs.over_center ? 12.0 + 8.0 * command / 100.0 : 4.0 + 16.0 * std::abs(command) / 100.0;
}

// The fraction of the sensor's travel: over-center -100 maps to 0, 0 to 0.5 and 100 to 1, while
// one-way 0..100 maps to 0..1.
double stroke_share(const PumpModel& m, double percent) {
    return m.inputs.over_center ? (percent + 100.0) / 200.0 : percent / 100.0;
}

double cam_counts(const PumpModel& m) { return m.sensor_counts(); }

struct Quantity {
    const char* name;
    double (*value)(const PumpModel&);
};

// Each entry pairs a channel name with the function giving its value. value_of returns the first
// entry whose name matches.
const Quantity kQuantities[] = {
    {"Displacement Command", [](const PumpModel& m) { return m.inputs.displacement_command_percent; }},
    {"Displacement Feedback", [](const PumpModel& m) { return m.reported_displacement_percent(); }},
    {"Displacement Error",
     [](const PumpModel& m) {
         return m.inputs.displacement_command_percent - m.reported_displacement_percent();
     }},
    {"Pressure Command", [](const PumpModel& m) { return m.inputs.pressure_command_bar; }},
    {"Pressure Feedback", [](const PumpModel& m) { return m.pressure_bar; }},
    {"Pressure Error",
     [](const PumpModel& m) {
         // Example: a target 42 bar above the feedback is 42 * 100 / 420 = 10 %.
         return clamp_percent((m.pressure_target_bar - m.pressure_bar) * 100.0 / kSensorFullScaleBar);
     }},
    {"Case Temperature", [](const PumpModel& m) { return m.case_temperature_c; }},
    {"Board Temperature", [](const PumpModel& m) { return m.case_temperature_c + kBoardAboveCaseC; }},
    {"Pump Speed", [](const PumpModel& m) { return m.speed_rpm; }},
    {"Coil Current", [](const PumpModel& m) { return m.coil_current_ma(); }},
    {"Coil Current Command", coil_current_command_ma},
    {"Coil On Time",
     [](const PumpModel& m) {
         if (m.supply_voltage <= 0.0) return 100.0;
         // mA times ohms gives mV, and dividing by 10 and by the supply gives percent. Example:
         // 700 mA * 8 / 10 / 24 V ≈ 23.3 %.
         return std::clamp(m.coil_current_ma() * kCoilOhms / 10.0 / m.supply_voltage, 0.0, 100.0);
     }},
    {"Supply Voltage", [](const PumpModel& m) { return m.supply_voltage; }},
    {"Pump Enabled", [](const PumpModel& m) { return m.pump_enabled ? 1.0 : 0.0; }},
    {"Controller Ready", [](const PumpModel& m) { return m.controller_ready ? 1.0 : 0.0; }},
    {"Pump Mode", [](const PumpModel& m) { return static_cast<double>(m.pump_mode); }},
    {"Load Sense Pressure", [](const PumpModel& m) { return m.load_sense_bar; }},
    {"Load Sense Margin", [](const PumpModel& m) { return m.pressure_bar - m.load_sense_bar; }},
    {"Load Sense Margin Command", [](const PumpModel& m) { return m.inputs.margin_bar; }},
    {"Cam Position Counts", cam_counts},
    {"Status Byte 1", [](const PumpModel& m) { return static_cast<double>(m.status_word()); }},
    {"Pump Flow", [](const PumpModel& m) { return m.flow_lpm(); }},
    {"Flow Command",
     [](const PumpModel& m) {
         // cc per revolution times rpm gives cc per minute, and /1000 gives L/min. Example: 75 cc
         // at 1800 rpm and half stroke gives 67.5.
         return m.inputs.pump_size_cc * m.speed_rpm * std::abs(m.inputs.displacement_command_percent) /
                100.0 / 1000.0;
     }},
    {"Analog Command Input", analog_command_ma},
    {"Displacement Loop Output", displacement_loop_output},
    {"Valve Spool Position",
     [](const PumpModel& m) { return clamp_percent(2.0 * m.displacement_error_percent()); }},
    {"Pressure Loop Output",
     [](const PumpModel& m) {
         return clamp_percent(kLoopGain * (m.pressure_target_bar - m.pressure_bar) * 100.0 /
                              kSensorFullScaleBar);
     }},
    {"Torque Command", [](const PumpModel& m) { return m.inputs.torque_command_nm; }},
    {"Torque Actual", [](const PumpModel& m) { return m.torque_nm(); }},
    {"Torque Loop Output",
     [](const PumpModel& m) {
         const double rated = PumpModel::rated_torque_nm(m.inputs.pump_size_cc);
         return clamp_percent(kLoopGain * (m.inputs.torque_command_nm - m.torque_nm()) * 100.0 / rated);
     }},
    {"Shaft Power", [](const PumpModel& m) { return m.torque_nm() * m.speed_rpm / kRpmNmPerKw; }},
};

}  // namespace

int PumpModel::rated_torque_nm(int pump_size_cc) {
    switch (pump_size_cc) {
        case 18:
            return 89;
        case 28:
            return 138;
        case 45:
            return 222;
        case 60:
            return 297;
        case 75:
            return 371;
        case 100:
            return 495;
        default:
            return 693;
    }
}

// random_() lies in 0..2^32-1, so unit lies in [0, 1) and the result in [-amplitude, amplitude).
// Each call uses one draw, so the sequence depends on how many calls came before.
double PumpModel::noise(double amplitude) {
    // Drawn by hand from the engine, whose sequence the standard fixes, unlike its distributions'.
    const double unit = static_cast<double>(random_()) / 4294967296.0;
    return (2.0 * unit - 1.0) * amplitude;
}

// The base target comes from the mode; the pressure limit and then the torque limit may lower it.
// pump_mode ends as the last regulator that set the target. In calibration mode 11 the target
// stays at the load's pressure.
void PumpModel::settle_targets() {
    const double share = std::abs(displacement_percent) / 100.0;
    const double load_pressure = load_bar * share;
    double target = load_pressure;
    pump_mode = 0;
    if (inputs.control_mode == 2) {
        target = inputs.pressure_command_bar;
        pump_mode = 1;
    } else if (inputs.control_mode == 11) {
        pump_mode = 2;
    } else if (is_load_sense_mode(inputs.control_mode)) {
        target = load_pressure + inputs.margin_bar;
        pump_mode = 3;
    }
    if (limits_pressure(inputs.control_mode) && target > inputs.pressure_command_bar) {
        target = inputs.pressure_command_bar;
        pump_mode = 1;
    }
    // Shaft torque is p V / 20 pi in bar, cc and N m: the limit caps the pressure at this stroke.
    if (limits_torque(inputs.control_mode) && share > 0.0 && inputs.pump_size_cc > 0) {
        // Solves T = p V share / 20 pi for p. Example: 100 N m on 75 cc at full stroke caps the
        // pressure at 100 * 62.83 / 75 ≈ 83.8 bar. The share and size guards keep this from
        // dividing by zero.
        const double torque_limited = inputs.torque_command_nm * 20.0 * kPi / (inputs.pump_size_cc * share);
        if (target > torque_limited) {
            target = torque_limited;
            pump_mode = 4;
        }
    }
    // The final clamp leaves pump_mode unchanged. A negative relief setting clamps every target to
    // 0.
    pressure_target_bar = std::clamp(target, 0.0, std::max(inputs.max_pressure_bar, 0.0));
}

void PumpModel::advance_to(double now, const PumpInputs& next) {
    inputs = next;
    const double low = inputs.over_center ? -100.0 : 0.0;
    inputs.displacement_command_percent = std::clamp(inputs.displacement_command_percent, low, 100.0);
    // The first call has no earlier time, so dt is 0 and only the targets are settled.
    const double dt = time_ ? now - *time_ : 0.0;
    if (!start_time_) start_time_ = now;
    // Time only moves forward: a call with an earlier `now` leaves the stored time as it is.
    if (!time_ || dt > 0.0) time_ = now;
    // Even without elapsed time the inputs may have changed, so the targets and pump_mode are
    // refreshed.
    if (dt <= 0.0) {
        settle_targets();
        return;
    }
    // In calibration (mode 11) the controller holds the cam where it is.
    if (inputs.control_mode != 11)
        displacement_percent =
            lag(displacement_percent, settled_displacement_percent(), dt, displacement_time_constant_s);
    // The target is settled after the cam moves, so the pressure lags toward a target that uses
    // this step's displacement.
    settle_targets();
    pressure_bar = lag(pressure_bar, pressure_target_bar, dt, pressure_time_constant_s);
    load_sense_bar =
        lag(load_sense_bar, load_bar * std::abs(displacement_percent) / 100.0, dt, pressure_time_constant_s);
    case_temperature_c = lag(case_temperature_c, temperature_final_c, dt, temperature_time_constant_s);
    // Speed and supply voltage are redrawn on each step rather than lagged; each step uses two
    // random draws.
    speed_rpm = speed_setting_rpm + noise(speed_noise_rpm);
    supply_voltage = supply_voltage_setting + noise(supply_voltage_noise);
}

void PumpModel::set_fault_bit(int bit, bool active) {
    // Bits outside the 16-bit word are ignored rather than shifted out of range.
    if (bit < 0 || bit >= kStatusWordBits) return;
    const auto mask = static_cast<std::uint16_t>(1u << bit);
    active_faults = static_cast<std::uint16_t>(active ? active_faults | mask : active_faults & ~mask);
}

std::uint16_t PumpModel::status_word() const {
    if (status_word_override) return *status_word_override;
    // XOR makes an inverted bit read 1 while its fault is absent and 0 while it is present.
    return static_cast<std::uint16_t>(active_faults ^ inverted_bits);
}

std::optional<double> PumpModel::value_of(std::string_view channel_name) const {
    for (const Quantity& q : kQuantities)
        if (streq_ul(q.name, channel_name)) return q.value(*this);
    return std::nullopt;
}

double PumpModel::vbias_null_now() const {
    // Drift runs from the first advance_to. Before any call it contributes nothing.
    return vbias_null + vbias_drift_per_s * (time_ && start_time_ ? *time_ - *start_time_ : 0.0);
}

double PumpModel::settled_displacement_percent() const {
    // Example: vbias 22700 against a null of 22600 at 0.01 % per count is +1 %, so a command of 50
    // settles at 51, or at 49 when the bias lowers displacement.
    const double off_null = (inputs.vbias - vbias_null_now()) * percent_per_bias_count;
    const double low = inputs.over_center ? -100.0 : 0.0;
    return std::clamp(
        inputs.displacement_command_percent + (inputs.bias_raises_displacement ? off_null : -off_null), low,
        100.0);
}

double PumpModel::sensor_counts() const {
    // Linear between the two end counts. With the defaults 2252 and 778, a one-way half stroke
    // reads 2252 - 1474 * 0.5 = 1515.
    return sensor_min_counts +
           (sensor_max_counts - sensor_min_counts) * stroke_share(*this, displacement_percent);
}

double PumpModel::reported_displacement_percent() const {
    // The inverse of sensor_counts through the controller's calibration. When the calibration
    // matches the sensor's counts, the report equals displacement_percent. A zero span returns 0
    // instead of dividing.
    const double span = inputs.cam_max_counts - inputs.cam_min_counts;
    if (span == 0.0) return 0.0;
    const double share = (sensor_counts() - inputs.cam_min_counts) / span;
    return inputs.over_center ? share * 200.0 - 100.0 : share * 100.0;
}

double PumpModel::flow_lpm() const {
    return inputs.pump_size_cc * speed_rpm * std::abs(displacement_percent) / 100.0 / 1000.0;
}

double PumpModel::torque_nm() const {
    return pressure_bar * inputs.pump_size_cc * std::abs(displacement_percent) / 100.0 / (20.0 * kPi);
}

double PumpModel::coil_current_ma() const {
    return kCoilStandbyMa + kCoilMaPerPercent * std::abs(displacement_percent) +
           kCoilMaPerLoopPercent * std::abs(displacement_loop_output(*this));
}

}  // namespace zarn::sim
