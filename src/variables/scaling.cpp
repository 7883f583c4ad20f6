/*
 * Converts between a variable's raw controller counts and its engineering values in both unit
 * systems, and stores the results back in the variable's record. scale_count is the core: it draws
 * a linear scale from the count and engineering limits (torque limits from the pump size). It then
 * lets a bar pressure scale, and after that an alternative scale whose switch variable is 1,
 * override the result. shown_engineering and counts_for_engineering convert each way, and
 * counts_of_entry screens typed values first. set_variable_scale_altvar and
 * set_scaled_variable_value write slopes and scaled values into the table.
 */
#include "variables/scaling.h"

#include <cmath>

#include "runtime/text_utils.h"
#include "variables/variable_numbers.h"

namespace zarn {

namespace {

// Far beyond every engineering range, and small enough that no scale turns it into more than an int holds.
constexpr double kMaxEngineering = 100000.0;

// Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
int truncate(double x) { return static_cast<int>(x); }

bool is_torque(int number) { return number == kTorqueCommand || number == kTorqueLimit; }

// Full scale of one unit system, with the torque maxima of the pump size for the torque variables.
int full_scale(const VariableTable& vars, const Variable& v, int k) {
    // Only the torque command and torque limit take their full scale from the pump size, with
    // index 0 in Nm and index 1 in lbf.in.
    if (!is_torque(v.number)) return v.eng_max[k];
    int lbf_in = 0;
    int nm = get_torq_cmd_max(vars, lbf_in);
    return k == 0 ? nm : lbf_in;
}

// The slope of unit system k on the normal scale; the counts must differ.
double normal_slope(const VariableTable& vars, const Variable& v, int k) {
    // Example: counts 0 to 4000 and engineering 0 to 400 give a slope of 0.1. Every caller checks
    // count_max != count_min before calling.
    return static_cast<double>(full_scale(vars, v, k) - v.eng_min[k]) / (v.count_max - v.count_min);
}

bool alt_scale_usable(const VariableTable& vars, const Variable& v) {
    // An alternative scale with equal counts is ignored and the normal scale stays in force, so
    // alt_slope is never reached with a zero divisor.
    return alt_scale_in_force(vars, v) && v.alt_count_max != v.alt_count_min;
}

double alt_slope(const Variable& v) {
    return static_cast<double>(v.alt_eng_max - v.alt_eng_min) / (v.alt_count_max - v.alt_count_min);
}

// An alternative scale in bar is shown in psi on the imperial side.
bool alt_scale_in_bar(const Variable& v) { return streq_ul(v.unit_name[0], "BAR"); }

// A pressure command is shown as whole units; a value a hair above a whole
// number is taken as that number.
double round_pressure_command(double x) {
    const double whole = std::floor(x);
    const double fraction = x - whole;
    // An exact whole number is kept as it is.
    if (fraction == 0.0) return x;
    // 12.0000005 gives 12 and 12.3 gives 13. For negatives, -0.5 floors to -1 with fraction 0.5,
    // so it gives 0.
    return fraction <= 0.000001 ? whole : whole + 1.0;
}

}  // namespace

// 100 psi is 6.89 bar, which truncates to 6.
int convert_intpsi_to_intbar(int psi) { return truncate(psi / kPsiPerBar); }

// 6 bar is 87.02 psi, which truncates to 87, so the round trip 100 psi → 6 → 87 loses value.
int convert_intbar_to_intpsi(int bar) { return truncate(bar * kPsiPerBar); }

int get_torq_cmd_max(const VariableTable& vars, int& lbf_in) {
    int nm;
    // Any pump size other than the six listed gets 693 Nm.
    switch (vars.find(kPumpSize)->value) {
        case 18:
            nm = 89;
            break;
        case 28:
            nm = 138;
            break;
        case 45:
            nm = 222;
            break;
        case 60:
            nm = 297;
            break;
        case 75:
            nm = 371;
            break;
        case 100:
            nm = 495;
            break;
        default:
            nm = 693;
            break;
    }
    // Example: 89 Nm times 8.850745 is 787.7, which truncates to 787 lbf.in.
    lbf_in = truncate(nm * kLbfInPerNm);
    return nm;
}

bool alt_scale_in_force(const VariableTable& vars, const Variable& v) {
    // Scale type 0 or a non-positive alt_var means no alternative scale. So does a switch variable
    // that is missing or holds anything but 1.
    if (v.scale_type == 0 || v.alt_var <= 0) return false;
    const Variable* sw = vars.find(v.alt_var);
    return sw && sw->value == 1;
}

bool coil_current_in_amps(const Variable& v) { return v.number == kCoilCurrent && v.scale_type == 1; }

ScaledCount scale_count(const VariableTable& vars, const Variable& v, int raw) {
    ScaledCount s;
    s.slope[0] = v.slope[0];
    s.slope[1] = v.slope[1];
    if (v.count_max == v.count_min) {
        // No scale can be drawn through one point: the raw count is shown.
        s.value[0] = s.value[1] = raw;
    } else {
        for (int k = 0; k < 2; ++k) {
            s.slope[k] = normal_slope(vars, v, k);
            s.value[k] = v.eng_min[k] + s.slope[k] * (raw - v.count_min);
            // Rounding happens per unit system after scaling, so both indices come out whole.
            if (v.number == kPressureCommand) s.value[k] = round_pressure_command(s.value[k]);
        }
    }
    // A pressure in bar overrides the linear result. The count is the bar value itself and psi is
    // its truncated conversion: raw 200 gives 200 and 2900. The slopes stay those of the normal
    // scale.
    if (v.scale_type == 2) {
        s.value[0] = raw;
        s.value[1] = convert_intbar_to_intpsi(raw);
    }
    // Applied last, so the alternative scale overrides both the linear and the bar results. Both
    // indices get the same slope and value.
    if (alt_scale_usable(vars, v)) {
        const double slope = alt_slope(v);
        s.slope[0] = s.slope[1] = slope;
        s.value[0] = s.value[1] = v.alt_eng_min + slope * (raw - v.alt_count_min);
        // Only a scale whose metric unit is BAR differs between the sides, and its psi value is
        // not truncated.
        if (alt_scale_in_bar(v)) s.value[1] = s.value[0] * kPsiPerBar;
    }
    return s;
}

double shown_engineering(const VariableTable& vars, const Variable& v, int raw, int u) {
    // Raw 32767 shows as 0 and raw 32770 as 3.
    if (v.scale_type == -1) return raw - kSignedOffset;
    if (v.scale_type != 1 && v.scale_type != 2) return raw;
    const ScaledCount s = scale_count(vars, v, raw);
    // The coil current is shown in amps on the metric side, its scale's own value on the other.
    if (coil_current_in_amps(v)) return u == 0 ? (raw - kCoilCountsAtZero) / kCoilCountsPerAmp : s.value[0];
    // Any u other than 1 is treated as metric.
    return s.value[u == 1 ? 1 : 0];
}

int counts_for_engineering(const VariableTable& vars, const Variable& v, double eng, int u) {
    u = u == 1 ? 1 : 0;
    int result = 0;
    if (v.scale_type == 1) {
        // With equal counts, the slope stored in the record is used instead.
        double slope = v.count_max != v.count_min ? normal_slope(vars, v, u) : v.slope[u];
        double lo = v.eng_min[u];
        int count_min = v.count_min;
        // The counts are found on the same scale that shows the value.
        if (alt_scale_usable(vars, v)) {
            const bool psi = u == 1 && alt_scale_in_bar(v);
            slope = psi ? alt_slope(v) * kPsiPerBar : alt_slope(v);
            lo = psi ? v.alt_eng_min * kPsiPerBar : v.alt_eng_min;
            count_min = v.alt_count_min;
        }
        // A zero slope leaves the result at 0.
        if (slope != 0.0) {
            // With slope 0.1: if lo is -100 and count_min is 0, eng 50 gives (50+100)/0.1+0 =
            // 1500; if lo is 20, eng 50 gives 50/0.1 = 500.
            const double x = lo > 0 ? eng / slope : (eng + std::abs(truncate(lo))) / slope + count_min;
            result = truncate(x);
        }
    } else if (v.scale_type == 2) {
        // Metric entries are already counts. Imperial entries are truncated and then converted, so
        // 100.7 psi gives 100 and then 6.
        result = u == 0 ? truncate(eng) : convert_intpsi_to_intbar(truncate(eng));
    }
    // The displacement command and the coil current replace whatever the scale gave.
    if (v.number == kDisplacementCommand) result = get_qcmd_counts(vars, eng);
    if (v.number == kCoilCurrent) {
        // Example: 2.0 A gives 27555.25, rounded up to 27556. 1.0 A truncates 13259.67 to 13259,
        // adds the offset and truncates again to 14294.
        if (eng > 1.45)
            result = static_cast<int>(std::ceil(eng * kCoilCountsPerAmp + kCoilCountsAtZero));
        else
            result = truncate(truncate(eng * kCoilCountsPerAmp) + kCoilCountsAtZero);
        // Any result above 37497 is clamped to kCoilCountsMax.
        if (result > 37497) result = kCoilCountsMax;
    }
    return result;
}

int counts_of_entry(const VariableTable& vars, const Variable& v, double entered) {
    // NaN, infinity and anything beyond kMaxEngineering are rejected before any scale is applied.
    if (!std::isfinite(entered) || std::abs(entered) > kMaxEngineering) return -1;
    // Example: -5.7 truncates to -5 and is stored as 32762.
    if (v.kind == kind_scaled && v.scale_type == -1) return static_cast<int>(entered) + kSignedOffset;
    return counts_for_engineering(vars, v, entered, unit_index(vars));
}

// Numbers missing from the table are ignored. Otherwise both slopes and both scaled values are
// rebuilt from the record's current raw value.
void set_variable_scale_altvar(VariableTable& vars, int number) {
    Variable* found = vars.find(number);
    if (!found) return;
    const ScaledCount s = scale_count(vars, *found, found->value);
    for (int k = 0; k < 2; ++k) {
        found->scaled_value[k] = s.value[k];
        found->slope[k] = s.slope[k];
    }
}

// Returns 0 when the number is not in the table. The record's raw value is not changed; only its
// slopes and scaled values are.
int set_scaled_variable_value(VariableTable& vars, int number, double eng) {
    Variable* found = vars.find(number);
    if (!found) return 0;
    Variable& v = *found;
    const int u = unit_index(vars);
    const int result = counts_for_engineering(vars, v, eng, u);
    if (v.scale_type == 1 && v.count_max != v.count_min) {
        for (int k = 0; k < 2; ++k) v.slope[k] = normal_slope(vars, v, k);
    } else if (v.scale_type == 2) {
        set_variable_scale_altvar(vars, number);
        // In imperial units, the stored pair becomes the entered psi and its truncated bar: an
        // entry of 100 gives 6 and 100.
        if (u == 1) {
            const int psi = truncate(eng);
            v.scaled_value[0] = convert_intpsi_to_intbar(psi);
            v.scaled_value[1] = psi;
        }
    }
    return result;
}

int get_qcmd_counts(const VariableTable& vars, double percent) {
    const VariableTable::DisplacementCalibrationView& cal = vars.disp_cal;
    double x;
    // In user calibration mode, the range from offset m to 100 % maps onto counts 100 to 4000:
    // percent m gives 100 and 100 % gives 4000.
    if (cal.user_disp_cal_mode && cal.adjust && cal.offset < 100.0) {
        const double m = cal.offset;
        x = 100 + 3900 / (100 - m) * (percent - m);
    } else if (vars.find(kOverCenter)->value == 0) {
        // Not over-center: 0 % gives 100 and 100 % gives 4000.
        x = 100 + 39 * percent;
    } else if (vars.find(kOverCenter)->value == 1) {
        // Over-center: -100 % gives 100, 0 % gives 2050 and 100 % gives 4000.
        x = 2050 + 19.5 * percent;
    } else {
        // Any other value of variable 27 gives 2050 whatever the percentage.
        return 2050;
    }
    return truncate(x);
}

void set_torq_cmd_scale_from_pump_size(VariableTable& vars) {
    Variable& v = *vars.find(kTorqueCommand);
    // The Nm maximum goes to index 0 and the out parameter fills index 1 with lbf.in. Only then is
    // the table asked to recompute the variable's scale.
    v.eng_max[0] = get_torq_cmd_max(vars, v.eng_max[1]);
    vars.calc_scale(kTorqueCommand);
}

}  // namespace zarn
