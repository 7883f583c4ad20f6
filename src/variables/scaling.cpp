#include "variables/scaling.h"

#include <cmath>

#include "ui/text_utils.h"

namespace zarn {

namespace {

constexpr int kTorqueCommand = 231;
constexpr int kTorqueLimit = 243;
constexpr int kPressureCommand = 141;
constexpr int kDisplacementCommand = 41;
constexpr int kCoilCurrent = 68;
// A signed-offset variable holds value + 32767 so that the frame stays unsigned.
constexpr int kSignedOffset = 32767;

int truncate(double x) { return static_cast<int>(x); }

bool is_torque(int number) { return number == kTorqueCommand || number == kTorqueLimit; }

// Full scale of one unit system, with the torque maxima of the pump size for the torque variables.
int full_scale(const VariableTable& vars, const Variable& v, int k) {
    if (!is_torque(v.number)) return v.eng_max[k];
    int lbf_in = 0;
    int nm = get_torq_cmd_max(vars, lbf_in);
    return k == 0 ? nm : lbf_in;
}

void compute_slopes(const VariableTable& vars, Variable& v) {
    if (v.count_max == v.count_min) return;
    for (int k = 0; k < 2; ++k)
        v.slope[k] = static_cast<double>(full_scale(vars, v, k) - v.eng_min[k]) / (v.count_max - v.count_min);
}

// A pressure command is shown as whole units; a value a hair above a whole
// number is taken as that number.
double round_pressure_command(double x) {
    const double whole = std::floor(x);
    const double fraction = x - whole;
    if (fraction == 0.0) return x;
    return fraction <= 0.000001 ? whole : whole + 1.0;
}

}  // namespace

int convert_intpsi_to_intbar(int psi) { return truncate(psi / kPsiPerBar); }

int convert_intbar_to_intpsi(int bar) { return truncate(bar * kPsiPerBar); }

int get_torq_cmd_max(const VariableTable& vars, int& lbf_in) {
    int nm;
    switch (vars.find(21)->value) {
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
    lbf_in = truncate(nm * kLbfInPerNm);
    return nm;
}

bool alt_scale_in_force(const VariableTable& vars, const Variable& v) {
    if (v.scale_type == 0 || v.alt_var <= 0) return false;
    const Variable* sw = vars.find(v.alt_var);
    return sw && sw->value == 1;
}

void set_variable_scale_altvar(VariableTable& vars, int number) {
    Variable* found = vars.find(number);
    if (!found) return;
    Variable& v = *found;
    if (v.count_max == v.count_min) {
        // No scale can be drawn through one point: show the raw count.
        v.scaled_value[0] = v.scaled_value[1] = v.value;
    } else {
        compute_slopes(vars, v);
        for (int k = 0; k < 2; ++k) {
            v.scaled_value[k] = v.eng_min[k] + v.slope[k] * (v.value - v.count_min);
            if (number == kPressureCommand) v.scaled_value[k] = round_pressure_command(v.scaled_value[k]);
        }
    }
    if (v.scale_type == 2) {
        v.scaled_value[0] = v.value;
        v.scaled_value[1] = convert_intbar_to_intpsi(v.value);
    }
    if (alt_scale_in_force(vars, v) && v.alt_count_max != v.alt_count_min) {
        const double s =
            static_cast<double>(v.alt_eng_max - v.alt_eng_min) / (v.alt_count_max - v.alt_count_min);
        v.slope[0] = v.slope[1] = s;
        v.scaled_value[0] = v.scaled_value[1] = v.alt_eng_min + s * (v.value - v.alt_count_min);
        if (streq_ul(v.unit_name[0], "BAR")) v.scaled_value[1] = v.scaled_value[0] * kPsiPerBar;
    }
}

int set_scaled_variable_value(VariableTable& vars, int number, double eng) {
    Variable* found = vars.find(number);
    if (!found) return 0;
    Variable& v = *found;
    const int u = vars.display_units == 1 ? 1 : 0;
    int result = 0;
    if (v.scale_type == 1) {
        compute_slopes(vars, v);
        double slope = v.slope[u];
        double lo = v.eng_min[u];
        int count_min = v.count_min;
        // The counts are found on the same scale that shows the value.
        if (alt_scale_in_force(vars, v) && v.alt_count_max != v.alt_count_min) {
            slope = static_cast<double>(v.alt_eng_max - v.alt_eng_min) / (v.alt_count_max - v.alt_count_min);
            if (u == 1 && streq_ul(v.unit_name[0], "BAR")) slope *= kPsiPerBar;
            lo = u == 1 && streq_ul(v.unit_name[0], "BAR") ? v.alt_eng_min * kPsiPerBar : v.alt_eng_min;
            count_min = v.alt_count_min;
        }
        if (slope != 0.0) {
            const double x = lo > 0 ? eng / slope : (eng + std::abs(truncate(lo))) / slope + count_min;
            result = truncate(x);
        }
    } else if (v.scale_type == 2) {
        set_variable_scale_altvar(vars, number);
        if (u == 0) {
            result = truncate(eng);
        } else {
            const int psi = truncate(eng);
            result = convert_intpsi_to_intbar(psi);
            v.scaled_value[0] = result;
            v.scaled_value[1] = psi;
        }
    }
    if (number == kDisplacementCommand) result = get_qcmd_counts(vars, eng);
    if (number == kCoilCurrent) {
        if (eng > 1.45)
            result = static_cast<int>(std::ceil(eng * kCoilCountsPerAmp + kCoilCountsAtZero));
        else
            result = truncate(truncate(eng * kCoilCountsPerAmp) + kCoilCountsAtZero);
        if (result > 37497) result = kCoilCountsMax;
    }
    return result;
}

double engineering_at_count(VariableTable& vars, int number, int raw) {
    Variable* found = vars.find(number);
    if (!found) return raw;
    Variable& v = *found;
    if (v.scale_type == -1) return raw - kSignedOffset;
    if (v.scale_type != 1 && v.scale_type != 2) return raw;
    // The count is borrowed by the record for the conversion. Single-threaded: nothing sees the
    // record while it holds the borrowed count.
    const int value = v.value;
    const double scaled[2] = {v.scaled_value[0], v.scaled_value[1]};
    const double slope[2] = {v.slope[0], v.slope[1]};
    v.value = raw;
    set_variable_scale_altvar(vars, number);
    const double result = v.scaled_value[vars.display_units == 1 ? 1 : 0];
    v.value = value;
    for (int k = 0; k < 2; ++k) {
        v.scaled_value[k] = scaled[k];
        v.slope[k] = slope[k];
    }
    return result;
}

int get_qcmd_counts(const VariableTable& vars, double percent) {
    const VariableTable::DisplacementCalibrationView& cal = vars.disp_cal;
    double x;
    if (cal.user_disp_cal_mode && cal.adjust && cal.offset < 100.0) {
        const double m = cal.offset;
        x = 100 + 3900 / (100 - m) * (percent - m);
    } else if (vars.find(27)->value == 0) {
        x = 100 + 39 * percent;
    } else if (vars.find(27)->value == 1) {
        x = 2050 + 19.5 * percent;
    } else {
        return 2050;
    }
    return truncate(x);
}

void set_torq_cmd_scale_from_pump_size(VariableTable& vars) {
    Variable& v = *vars.find(kTorqueCommand);
    v.eng_max[0] = get_torq_cmd_max(vars, v.eng_max[1]);
    vars.calc_scale(kTorqueCommand);
}

}  // namespace zarn
