#pragma once

// The function generator's settings as the controller keeps them and as a person enters them:
// the period in milliseconds against a frequency in hertz, and amplitude and offset in counts
// against percent of the span the amplitude type chooses.
namespace zarn {

// The counts of 0 % and 100 %.
struct FuncgenSpan {
    int lo = 100;
    int hi = 4000;
};

// Displacement (type index 0): 100 to 4000; pressure (index 1): 410 to 2990, 410 to 2473 on a
// ZARN controller.
FuncgenSpan funcgen_span(int amplitude_type_index, bool zarn_controller);

// The type list's index for variable 124's value: 1 (pressure) above 1, else 0.
int amplitude_type_index(int variable_124);

// Truncation of lo + p x (hi - lo) / 100.
int funcgen_counts(double percent, FuncgenSpan span);
// (counts - lo) x 100 / (hi - lo), unrounded.
double funcgen_percent(int counts, FuncgenSpan span);

// The function types by variable 120's value, as the lists show them.
constexpr const char* kFunctionTypeNames[] = {"Sine", "Square", "Triangle", "Ramp", "Off"};
constexpr int kFunctionTypeCount = 5;
// The name of a type, or "" for a value beyond the list.
const char* function_type_name(int type);

// 1000 / f milliseconds: rounded down up to 1000 ms, up above. f must be above 0.
int period_ms_for_frequency(double hertz);
// 1000 / period; 0 for a period of 0 or less.
double frequency_for_period(int period_ms);

}  // namespace zarn
