#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string_view>

namespace zarn::sim {

// What the controller's settings ask of the pump, in engineering units.
struct PumpInputs {
    int control_mode = 1;
    bool over_center = false;
    int pump_size_cc = 75;
    // -100..100 for an over-center pump, 0..100 otherwise.
    double displacement_command_percent = 0.0;
    double pressure_command_bar = 0.0;
    // The relief: no mode drives the pressure above it.
    double max_pressure_bar = 420.0;
    double margin_bar = 0.0;
    double torque_command_nm = 0.0;
    // Feedback sensor counts at the two ends of the stroke, as the controller is calibrated.
    int cam_min_counts = 2252;
    int cam_max_counts = 778;
    // The displacement loop's bias (variable 43) and which way it moves the cam (variable 28,
    // 1: a higher bias gives more displacement).
    int vbias = 22600;
    bool bias_raises_displacement = true;
};

// A simple hydraulic pump and its controller's regulators, advanced in steps of simulated time.
// Everything is public so that tests set a state and read it back; the noise comes from the seed
// and the number of steps, so the same steps give the same pump.
class PumpModel {
public:
    explicit PumpModel(std::uint32_t seed = 1) : random_(seed) {}

    // The largest torque of a pump size, as the controller scales its torque values.
    static int rated_torque_nm(int pump_size_cc);

    // Settings.
    // The load's pressure at full displacement; it falls with the flow through it.
    double load_bar = 150.0;
    double speed_setting_rpm = 1800.0;
    double speed_noise_rpm = 3.0;
    double temperature_start_c = 40.0;
    double temperature_final_c = 55.0;
    double temperature_time_constant_s = 900.0;
    double supply_voltage_setting = 24.0;
    double supply_voltage_noise = 0.05;
    double displacement_time_constant_s = 0.15;
    // The bias at which the loop holds the commanded displacement, and how far the cam settles
    // from the command per count of bias away from it. The null moves by `vbias_drift_per_s`
    // counts a second (a valve warming up), so a tune that steps slower cannot catch it.
    double vbias_null = 22600.0;
    double vbias_drift_per_s = 0.0;
    double percent_per_bias_count = 0.01;
    // The feedback sensor's real counts at the two ends of the stroke; what the controller
    // reports as displacement is these read through its calibration (cam_min/max_counts).
    int sensor_min_counts = 2252;
    int sensor_max_counts = 778;
    double pressure_time_constant_s = 0.1;
    bool pump_enabled = true;
    bool controller_ready = true;

    // State.
    PumpInputs inputs;
    double displacement_percent = 0.0;
    double pressure_bar = 0.0;
    double load_sense_bar = 0.0;
    double speed_rpm = speed_setting_rpm;
    double case_temperature_c = temperature_start_c;
    double supply_voltage = supply_voltage_setting;
    // 0 displacement, 1 pressure, 2 held for calibration, 3 load sense, 4 torque: the regulator
    // in control.
    int pump_mode = 0;
    // The pressure the regulators aim at now.
    double pressure_target_bar = 0.0;

    // Status word bits of the conditions present now, and those that read 1 while absent.
    std::uint16_t active_faults = 0;
    std::uint16_t inverted_bits = 0;
    // Replaces the whole status word while set.
    std::optional<std::uint16_t> status_word_override;

    // Runs the pump from its last time to `now` with these inputs; the first call only sets the
    // time. Time never runs backwards.
    void advance_to(double now, const PumpInputs& next);
    void set_fault_bit(int bit, bool active);
    std::uint16_t status_word() const;

    // The value of the quantity a live data channel of that name carries, ignoring case, in the
    // channel's engineering units; null for a name the model does not know.
    std::optional<double> value_of(std::string_view channel_name) const;

    double displacement_error_percent() const {
        return inputs.displacement_command_percent - displacement_percent;
    }
    // The sensor's counts at the cam's position.
    double sensor_counts() const;
    // The displacement as the controller reports it: the sensor's counts through its calibration.
    double reported_displacement_percent() const;
    // Where the cam settles for the command, with the bias off its null.
    double settled_displacement_percent() const;
    double vbias_null_now() const;
    double flow_lpm() const;
    double torque_nm() const;
    double coil_current_ma() const;

private:
    void settle_targets();
    double noise(double amplitude);

    std::mt19937 random_;
    std::optional<double> time_;
    std::optional<double> start_time_;
};

}  // namespace zarn::sim
