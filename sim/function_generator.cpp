/*
 * Computes the function generator's command from the variable store: a wave whose period,
 * amplitude and offset come from variables, clamped to the span of the command it drives.
 * generator_wave gives the shape at a phase, and generator_command turns it into counts.
 * generator_command returns nothing unless the command source variable selects the generator.
 */
#include "sim/function_generator.h"

#include <algorithm>
#include <cmath>

namespace zarn::sim {

namespace {

constexpr int kCommandSourceVariable = 40;
constexpr int kFunctionGeneratorSource = 3;
constexpr int kTypeVariable = 120;
constexpr int kPeriodVariable = 121;
constexpr int kAmplitudeVariable = 122;
constexpr int kOffsetVariable = 123;
constexpr int kAmplitudeTypeVariable = 124;
constexpr int kModelVariable = 33;
constexpr int kZarnModel = 1;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

double generator_wave(int type, double phase) {
    // Keeps only the fractional part, so phases of 2.25 and -0.75 both become 0.25.
    phase -= std::floor(phase);
    switch (type) {
        case 0:
            return std::sin(2.0 * kPi * phase);
        case 1:
            return phase < 0.5 ? 1.0 : -1.0;
        case 2:
            // Up from -1 to 1 in the first half, down again in the second.
            return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        case 3:
            return 2.0 * phase - 1.0;
        default:
            return 0.0;
    }
}

std::optional<GeneratorCommand> generator_command(const VariableStore& store, double now) {
    if (store.value(kCommandSourceVariable) != kFunctionGeneratorSource) return std::nullopt;
    GeneratorCommand command;
    // Any amplitude type above 1 selects the pressure command.
    command.pressure = store.value(kAmplitudeTypeVariable) > 1;
    const int lo = command.pressure ? 410 : 100;
    const int hi = command.pressure ? (store.value(kModelVariable) == kZarnModel ? 2473 : 2990) : 4000;
    // A period of 0 or less is taken as 1 ms, so the division below is never by zero.
    const int period_ms = std::max(1, store.value(kPeriodVariable));
    const double phase = now * 1000.0 / period_ms;
    // The amplitude counts from the span's foot. With lo 100 and amplitude 1100 the swing is 1000;
    // an offset of 2000 at wave 0.5 gives 2500 counts, within 100..4000.
    const double swing = store.value(kAmplitudeVariable) - lo;
    const double counts =
        store.value(kOffsetVariable) + swing * generator_wave(store.value(kTypeVariable), phase);
    // Clamped first, then rounded.
    command.counts = static_cast<int>(std::lround(std::clamp(counts, double(lo), double(hi))));
    return command;
}

}  // namespace zarn::sim
