#pragma once

#include "variables/variable_table.h"

// Raw counts and engineering units of the controller's variables, in both
// unit systems: index 0 bar and Nm, index 1 psi and lbf.in.
namespace zarn {

constexpr double kPsiPerBar = 14.5037738;
constexpr double kLbfInPerNm = 8.850745;
// Coil current, variable 68: counts = amps * kCoilCountsPerAmp + kCoilCountsAtZero.
constexpr double kCoilCountsPerAmp = 13259.6685;
constexpr double kCoilCountsAtZero = 1035.9116;
constexpr int kCoilCountsMax = 37500;

int convert_intpsi_to_intbar(int psi);
int convert_intbar_to_intpsi(int bar);

// The largest torque in Nm for the pump size in variable 21; `lbf_in` gets it in lbf.in.
int get_torq_cmd_max(const VariableTable& vars, int& lbf_in);
inline int get_default_torq_cmd() { return 2000; }

// The alternative scale replaces the normal one while its switch variable is 1.
bool alt_scale_in_force(const VariableTable& vars, const Variable& v);

// Recomputes slope and scaled_value of a variable from its raw value.
void set_variable_scale_altvar(VariableTable& vars, int number);
// The raw count that stands for an engineering value in the current unit system.
int set_scaled_variable_value(VariableTable& vars, int number, double eng);
// The engineering value that a raw count of the variable stands for, on the scale it is shown on
// now (alternative scale and units included), through the very conversion that shows its own
// value: a range end or a default equal to the value reads the same.
double engineering_at_count(VariableTable& vars, int number, int raw);
// Raw count of the displacement command (variable 41) for a percentage.
int get_qcmd_counts(const VariableTable& vars, double percent);
// Sets the full scale of the torque command (variable 231) from the pump size.
void set_torq_cmd_scale_from_pump_size(VariableTable& vars);

}  // namespace zarn
