#pragma once

#include <optional>

#include "sim/variable_store.h"

namespace zarn::sim {

// What the function generator asks of the pump at one moment, in the counts of the command it
// drives.
struct GeneratorCommand {
    bool pressure = false;  // the pressure command (amplitude type 2), else the displacement command
    int counts = 0;
};

// The wave of function type `type` at `phase` (0 to 1 of a period): 0 sine, 1 square, 2 triangle,
// 3 a rising ramp, anything else none (0). From -1 to 1.
double generator_wave(int type, double phase);

// While the displacement command source (variable 40) is 3 the generator drives the displacement
// command, or with amplitude type 2 the pressure command: its offset (123) plus the wave times the
// amplitude (122, counts above the span's foot), with the period of 121 ms, kept within the
// span. None while the generator drives nothing.
std::optional<GeneratorCommand> generator_command(const VariableStore& store, double now);

}  // namespace zarn::sim
