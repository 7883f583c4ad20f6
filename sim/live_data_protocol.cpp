/*
 * Turns the controller's settings into the pump model's inputs and answers data commands with live
 * blocks. Each frame first runs the model up to its arrival, using pump_inputs read from the
 * store. Only a read frame whose number matches a definition's command is then answered. The block
 * is built from the model and block_context and resized by block_size_change.
 */
#include "sim/live_data_protocol.h"

#include <algorithm>

#include "sim/function_generator.h"

namespace zarn::sim {

namespace {

constexpr int kControlModeVariable = 20;
constexpr int kPumpSizeVariable = 21;
constexpr int kOverCenterVariable = 27;
constexpr int kModelVariable = 33;
constexpr int kPressureRangeVariable = 34;
constexpr int kDisplacementCommandVariable = 41;
constexpr int kCamMinVariable = 53;
constexpr int kCamMaxVariable = 54;
constexpr int kVbiasVariable = 43;
constexpr int kValveTypeVariable = 28;
constexpr int kPressureCommandVariable = 141;
constexpr int kMaxPressureVariable = 159;
constexpr int kMarginVariable = 181;
constexpr int kTorqueCommandVariable = 231;
constexpr int kZarnModel = 1;
constexpr double kTorqueFullCounts = 4000.0;

// A controller whose definitions lack a setting behaves as with its factory value.
int value_or(const VariableStore& store, int number, int fallback) {
    return store.exists(number) ? store.value(number) : fallback;
}

// Pressure settings are counts on a scale of their own; a ZARN controller uses the other one.
struct PressureScale {
    double zero_counts;
    double counts_per_bar;
    // Counts below the zero point give 0 bar, never a negative pressure.
    double bar(int counts) const { return std::max(0.0, (counts - zero_counts) / counts_per_bar); }
};
// On this scale the default 2420 counts are (2420 - 410) / (2580 / 420) ≈ 327 bar.
constexpr PressureScale kPressureScale{410.0, 2580.0 / 420.0};
constexpr PressureScale kZarnPressureScale{410.0, 2063.0 / 350.0};
// Margin scales start at 0 counts: the default 290 counts are 290 / (2580 / 420) ≈ 47.2 bar.
constexpr PressureScale kMarginScale{0.0, 2580.0 / 420.0};
constexpr PressureScale kZarnMarginScale{0.0, 2063.0 / 350.0};

}  // namespace

PumpInputs pump_inputs(const VariableStore& store, double now) {
    const bool zarn = store.value(kModelVariable) == kZarnModel;
    const PressureScale& pressure = zarn ? kZarnPressureScale : kPressureScale;
    const PressureScale& margin = zarn ? kZarnMarginScale : kMarginScale;
    PumpInputs in;
    in.control_mode = value_or(store, kControlModeVariable, 1);
    in.over_center = value_or(store, kOverCenterVariable, 0) != 0;
    in.pump_size_cc = value_or(store, kPumpSizeVariable, 75);
    int command = value_or(store, kDisplacementCommandVariable, 100);
    int pressure_command = value_or(store, kPressureCommandVariable, 2420);
    // When the generator drives a command, its counts replace that stored command before
    // conversion, so the pump follows the wave.
    if (const std::optional<GeneratorCommand> generated = generator_command(store, now))
        (generated->pressure ? pressure_command : command) = generated->counts;
    // The inverse of displacement_counts: 100 counts are 0 % and 4000 are 100 % on a plain pump,
    // and 2050 is 0 % over center.
    in.displacement_command_percent = in.over_center ? (command - 2050) / 19.5 : (command - 100) / 39.0;
    in.pressure_command_bar = pressure.bar(pressure_command);
    in.max_pressure_bar = pressure.bar(value_or(store, kMaxPressureVariable, 2990));
    in.margin_bar = margin.bar(value_or(store, kMarginVariable, 290));
    // Torque counts are a share of 4000 of the pump size's rated torque, so the default 2000 asks
    // for half of it.
    in.torque_command_nm = value_or(store, kTorqueCommandVariable, 2000) *
                           PumpModel::rated_torque_nm(in.pump_size_cc) / kTorqueFullCounts;
    in.cam_min_counts = value_or(store, kCamMinVariable, 2252);
    in.cam_max_counts = value_or(store, kCamMaxVariable, 778);
    in.vbias = value_or(store, kVbiasVariable, 22600);
    in.bias_raises_displacement = value_or(store, kValveTypeVariable, 1) == 1;
    return in;
}

BlockContext block_context(const VariableStore& store) {
    return BlockContext{
        .zarn = store.value(kModelVariable) == kZarnModel,
        .pressure_range_bar = static_cast<double>(value_or(store, kPressureRangeVariable, 280))};
}

bool LiveDataProtocol::handle(const Frame& frame, double now, Reply& reply) {
    // This runs before the kind is checked, so every frame offered here moves the model on,
    // whether it is taken or not.
    model_.advance_to(now, pump_inputs(store_, now));
    if (frame.kind() != FrameKind::Read) return false;
    const int command = frame.number();
    auto definition = std::find_if(definitions_.begin(), definitions_.end(),
                                   [command](const DataDefinition& d) { return d.command == command; });
    // Commands with no definition are left for the other handlers.
    if (definition == definitions_.end()) return false;
    reply = live_data_block(*definition, model_, block_context(store_));
    // Resized after building, so the other reply faults act on the block as it will be sent.
    change_block_size(reply, faults_.block_size_change);
    return true;
}

}  // namespace zarn::sim
