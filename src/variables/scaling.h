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
// A signed-offset variable (scale type -1) holds value + 32767 so that the frame stays unsigned.
constexpr int kSignedOffset = 32767;

int convert_intpsi_to_intbar(int psi);
int convert_intbar_to_intpsi(int bar);

// The largest torque in Nm for the pump size in variable 21; `lbf_in` gets it in lbf.in.
int get_torq_cmd_max(const VariableTable& vars, int& lbf_in);
inline int get_default_torq_cmd() { return 2000; }

// The alternative scale replaces the normal one while its switch variable is 1.
bool alt_scale_in_force(const VariableTable& vars, const Variable& v);

// The unit system in force: 0 metric, 1 imperial.
inline int unit_index(const VariableTable& vars) { return vars.display_units == 1 ? 1 : 0; }

// --- Conversions that read the table and write nothing.

// A raw count of a linear or pressure variable in both unit systems, with the slopes that give
// them, on the scale in force: the alternative scale, the torque maxima of the pump size and the
// whole units of the pressure command included.
struct ScaledCount {
    double value[2] = {0.0, 0.0};
    double slope[2] = {1.0, 1.0};
};
ScaledCount scale_count(const VariableTable& vars, const Variable& v, int raw);

// The coil current (variable 68, linear scale) is shown in amps, with two decimals, on the metric
// side, and on the imperial side as its scale's metric value.
bool coil_current_in_amps(const Variable& v);

// The engineering value a raw count is shown as in unit system `u`: the scaled value of a linear
// or pressure variable (the coil current in amps on the metric side), the offset from the middle
// of a signed one, and the count itself for every other variable.
double shown_engineering(const VariableTable& vars, const Variable& v, int raw, int u);

// The raw count that stands for an engineering value of a linear or pressure variable in unit
// system `u`, on the same scale that shows it; the displacement command and the coil current
// follow their own rules. 0 for a variable without such a scale.
int counts_for_engineering(const VariableTable& vars, const Variable& v, double eng, int u);

// The raw count of a value entered for a scaled variable in the units in force, the signed
// offset included; -1 for a value no scale carries (not a finite number, or far beyond every
// engineering range).
int counts_of_entry(const VariableTable& vars, const Variable& v, double entered);

// --- The operations that update the record.

// Recomputes slope and scaled_value of a variable from its raw value.
void set_variable_scale_altvar(VariableTable& vars, int number);
// The raw count that stands for an engineering value in the current unit system. Like the
// refresh, it recomputes the record's slopes (scale type 1) or scaled values (scale type 2, which
// then holds the count found and the psi entered in the imperial system).
int set_scaled_variable_value(VariableTable& vars, int number, double eng);
// Raw count of the displacement command (variable 41) for a percentage.
int get_qcmd_counts(const VariableTable& vars, double percent);
// Sets the full scale of the torque command (variable 231) from the pump size.
void set_torq_cmd_scale_from_pump_size(VariableTable& vars);

}  // namespace zarn
