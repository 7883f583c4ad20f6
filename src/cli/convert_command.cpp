/*
 * Converts between a scaled variable's raw count and its engineering value without a controller:
 * run_convert takes the --eng path when it is given and otherwise the RAW path. Both pass first
 * through scaled_variable, which accepts only defined variables of scale type 1 or 2 and resets
 * every variable to its factory default, so the result rests on nothing read before.
 */
#include "cli/convert_command.h"

#include <cmath>
#include <optional>
#include <ostream>

#include "cli/argument_checks.h"
#include "cli/number_options.h"
#include "runtime/text_format.h"
#include "variables/engineering_text.h"
#include "variables/scaling.h"

namespace zarn::cli {

namespace {

// The optionals tell a missing RAW or --eng apart from zero; --eng excludes RAW and --units needs
// --eng.
struct ConvertArgs {
    int number = 0;
    std::optional<int> raw;
    std::optional<double> eng;
    int units = 0;
};

// The scaled variable to convert, with every variable at its factory default.
Variable* scaled_variable(CommandContext& c, int number) {
    if (!check_variable_number(c, number)) return nullptr;
    VariableTable& vars = c.system.variables;
    Variable* v = vars.find(number);
    if (!v->defined() || (v->scale_type != 1 && v->scale_type != 2)) {
        c.err << "Variable " << number << " has no scale\n";
        return nullptr;
    }
    for (int n = 0; n < kVariableCount; ++n) vars.find(n)->value = vars.find(n)->default_value;
    return v;
}

int convert_raw(CommandContext& c, int number, int raw) {
    const Variable* v = scaled_variable(c, number);
    if (!v) return kExitFailed;
    c.out << number << "=" << raw;
    // The raw count goes straight to engineering_text for unit systems 0 and 1; the variable's
    // stored value stays at its default.
    for (int k = 0; k < 2; ++k)
        c.out << " " << engineering_text(c.system.variables, *v, raw, k) << " " << shown_unit(*v, k);
    c.out << "\n";
    return kExitOk;
}

int convert_eng(CommandContext& c, int number, double eng, int units) {
    // Both checks come before scaled_variable, so a bad value ends with kExitUsage and leaves the
    // table as it was.
    if (!std::isfinite(eng)) {
        c.err << "--eng " << eng << " is not a finite number\n";
        return kExitUsage;
    }
    if (units != 0 && units != 1) {
        c.err << "--units is 0 (bar, Nm) or 1 (psi, lbf.in)\n";
        return kExitUsage;
    }
    const Variable* v = scaled_variable(c, number);
    if (!v) return kExitFailed;
    VariableTable& vars = c.system.variables;
    vars.display_units = units;
    const int raw = counts_for_engineering(vars, *v, eng, units);
    c.out << raw << "\n";
    // The count is the answer all the same; the note says that a setting entry would refuse it.
    if (!within_range(*v, counts_as_read(vars, *v, eng)))
        c.err << outside_range_text(vars, *v, strformat("%g", eng)) << "\n";
    return kExitOk;
}

// --eng is taken first; with neither RAW nor --eng given the status is kExitUsage.
int run_convert(CommandContext& c, const ConvertArgs& a) {
    if (a.eng) return convert_eng(c, a.number, *a.eng, a.units);
    if (a.raw) return convert_raw(c, a.number, *a.raw);
    c.err << "convert needs RAW or --eng VALUE\n";
    return kExitUsage;
}

}  // namespace

CommandRun declare_convert(CLI::App& app) {
    auto args = std::make_shared<ConvertArgs>();
    app.add_option("N", args->number)->required();
    auto* raw_option = app.add_option("RAW", args->raw, "the raw count");
    auto* eng_option = add_real_option(app, "--eng", args->eng, "an engineering value", Bound::any);
    eng_option->excludes(raw_option);
    app.add_option("--units", args->units, "the unit system of --eng: 0 bar/Nm, 1 psi/lbf.in")
        ->needs(eng_option);
    return bind_steps(args, nullptr, run_convert);
}

}  // namespace zarn::cli
