/*
 * Declares and runs the commands that read and write the controller's variables one at a time or
 * all together. Each declare_ function registers the subcommand's options with CLI11, binding them
 * into a shared args struct, and returns a CommandRun: the check step validates against the local
 * variable definitions without the controller, and the run step talks to a controller the command
 * table has already linked. Results go to out as N=value lines or, with --json, as one JSON object
 * written after every read; messages go to err.
 */
#include "cli/controller_commands.h"

#include <ostream>

#include "cli/argument_checks.h"
#include "cli/json_output.h"
#include "cli/link_reports.h"
#include "runtime/text_utils.h"
#include "variables/engineering_text.h"
#include "variables/scaling.h"

namespace zarn::cli {

namespace {

void print_variable(CommandContext& c, int number) {
    const Variable& v = *c.system.variables.find(number);
    if (v.kind == kind_text)
        c.out << number << "=" << without_line_end(v.text) << "\n";
    else
        c.out << number << "=" << v.value << "\n";
}

// Only a vanished port counts as a failed write; no reply to the write is looked at here.
int exit_after_write(CommandContext& c) { return report_port_gone(c) ? kExitFailed : kExitOk; }

int run_ports(CommandContext& c) {
    c.out << c.system.connection.scan_open_ports() << "\n";
    return kExitOk;
}

// No search here: the controller_or_standard link has already found the controller, so only its
// version text and family are printed.
int run_probe(CommandContext& c) {
    Connection& connection = c.system.connection;
    c.out << port_label(c) << " " << without_line_end(c.system.variables.find(kVersion)->text) << "\n";
    connection.check_ZARN_pump(true);
    c.out << (connection.ZARN_pump ? "ZARN" : connection.KX07_controller ? "KX07" : "OLVE") << "\n";
    return kExitOk;
}

// units is held to 0 or 1 by CLI::Range and is used by --eng and --json alike.
struct GetArgs {
    std::vector<int> numbers;
    bool eng = false;
    int units = 0;
    bool json = false;
};

// {"variables":[...],"not_read":[...]}: the variables read whole, and the numbers that were not.
void print_json(CommandContext& c, const std::vector<int>& read, const std::vector<int>& not_read, int u) {
    c.out << "{\"variables\":[";
    for (size_t i = 0; i < read.size(); ++i)
        c.out << (i ? "," : "") << json_variable(c.system.variables, *c.system.variables.find(read[i]), u);
    c.out << "],\"not_read\":[";
    for (size_t i = 0; i < not_read.size(); ++i) c.out << (i ? "," : "") << not_read[i];
    c.out << "]}\n";
}

// A variable shown in engineering units: its value in unit system `u` and the unit; the others
// as print_variable shows them.
void print_engineering(CommandContext& c, int number, int u) {
    const Variable& v = *c.system.variables.find(number);
    // Variables not shown in engineering units fall back to the plain N=value form; the unit is
    // left off when shown_unit gives an empty text.
    if (!shown_in_engineering_units(v)) return print_variable(c, number);
    c.out << number << "=" << engineering_text(c.system.variables, v, v.value, u);
    const std::string unit = shown_unit(v, u);
    if (!unit.empty()) c.out << " " << unit;
    c.out << "\n";
}

int check_get(CommandContext& c, const GetArgs& a) {
    for (int n : a.numbers)
        if (!check_variable_number(c, n)) return kExitUsage;
    return kExitOk;
}

int run_get(CommandContext& c, const GetArgs& a) {
    int status = kExitOk;
    std::vector<int> read, not_read;
    for (int n : a.numbers) {
        // A missing reply on a working link goes on with the next number; when the port is gone or
        // the controller no longer answers, the command returns at once, so in --json mode no JSON
        // object is written at all.
        if (c.system.tx.read_pump_variable(n) != 1) {
            c.err << "Variable " << n << " could not be read: no whole reply\n";
            not_read.push_back(n);
            if (c.system.link.port_gone() || !c.system.tx.controller_answers()) {
                report_lost_link(c);
                return kExitFailed;
            }
            status = kExitFailed;
            continue;
        }
        read.push_back(n);
        // With --json the lines are held back: the numbers are only collected and printed together
        // after the loop.
        if (a.json) continue;
        if (a.eng)
            print_engineering(c, n, a.units);
        else
            print_variable(c, n);
    }
    if (a.json) print_json(c, read, not_read, a.units);
    return status;
}

struct SetArgs {
    int number = 0;
    int value = 0;
};

int check_set(CommandContext& c, const SetArgs& a) {
    if (!check_variable_number(c, a.number)) return kExitUsage;
    // Refused before any link is made: the value must lie in 0..65535, and a text variable must go
    // through set-text.
    if (a.value < 0 || a.value > 65535) {
        c.err << "Value " << a.value << " is outside 0 to 65535\n";
        return kExitUsage;
    }
    if (c.system.variables.find(a.number)->kind == kind_text) {
        c.err << "Variable " << a.number << " holds a text: use set-text\n";
        return kExitUsage;
    }
    return kExitOk;
}

int run_set(CommandContext& c, const SetArgs& a) {
    c.system.tx.send_command_data(a.number, a.value);
    return exit_after_write(c);
}

struct SetTextArgs {
    int number = 0;
    std::string text;
};

int check_set_text(CommandContext& c, const SetTextArgs& a) {
    if (!check_variable_number(c, a.number)) return kExitUsage;
    const Variable& v = *c.system.variables.find(a.number);
    // An undefined variable passes; only a text variable has its length held to max_value, and
    // every character must lie in 32..126.
    if (v.defined() && v.kind != kind_text) {
        c.err << "Variable " << a.number << " holds a number: use set\n";
        return kExitUsage;
    }
    // A text variable's max_value is the longest text the controller keeps.
    if (v.kind == kind_text && static_cast<long long>(a.text.size()) > v.max_value) {
        c.err << "The text has " << a.text.size() << " characters: variable " << a.number << " holds at most "
              << v.max_value << "\n";
        return kExitUsage;
    }
    for (char ch : a.text) {
        if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126) {
            c.err << "The text may hold printable characters only\n";
            return kExitUsage;
        }
    }
    return kExitOk;
}

int run_set_text(CommandContext& c, const SetTextArgs& a) {
    c.system.tx.set_variable_string(a.number, a.text);
    return exit_after_write(c);
}

int run_store(CommandContext& c) {
    c.system.tx.save_to_novram();
    return exit_after_write(c);
}

int run_read_all(CommandContext& c, const bool& json) {
    const int result = c.system.tx.read_pump_variables(1);
    if (result == Transactions::kLinkLost) {
        report_lost_link(c);
        return kExitFailed;
    }
    std::vector<int> read, not_read;
    for (int n = 1; n < kVariableCount; ++n) {
        const Variable& v = *c.system.variables.find(n);
        // Every bulk-read variable lands in one of the two lists; one that did not come from the
        // controller goes to not_read.
        if (!v.read_in_bulk()) continue;
        (v.from_controller ? read : not_read).push_back(n);
        if (v.from_controller && !json) print_variable(c, n);
    }
    // The JSON takes its unit system from the table's unit_index, since read-all has no --units
    // option.
    if (json) print_json(c, read, not_read, unit_index(c.system.variables));
    // The settings that did not come whole were named by the read itself.
    return result == Transactions::kReadComplete ? kExitOk : kExitFailed;
}

}  // namespace

CommandRun declare_ports(CLI::App&) { return run_only(run_ports); }

CommandRun declare_probe(CLI::App&) { return run_only(run_probe); }

CommandRun declare_get(CLI::App& app) {
    // The args live in a shared_ptr that the step lambdas copy, so the storage CLI11 parses into
    // outlives this function for as long as the steps are kept.
    auto args = std::make_shared<GetArgs>();
    app.add_option("N", args->numbers, "variable numbers")->required();
    app.add_flag("--eng", args->eng, "print scaled values in engineering units with their unit");
    app.add_option("--units", args->units, "the unit system of --eng: 0 bar/Nm (default), 1 psi/lbf.in")
        ->check(CLI::Range(0, 1));
    app.add_flag("--json", args->json, "print one JSON object: the variables read, with names and units");
    return bind_steps(args, check_get, run_get);
}

CommandRun declare_set(CLI::App& app) {
    auto args = std::make_shared<SetArgs>();
    app.add_option("N", args->number)->required();
    app.add_option("VALUE", args->value)->required();
    return bind_steps(args, check_set, run_set);
}

CommandRun declare_set_text(CLI::App& app) {
    auto args = std::make_shared<SetTextArgs>();
    app.add_option("N", args->number)->required();
    app.add_option("TEXT", args->text)->required();
    return bind_steps(args, check_set_text, run_set_text);
}

CommandRun declare_store(CLI::App&) { return run_only(run_store); }

CommandRun declare_read_all(CLI::App& app) {
    // A bare shared bool serves as the args; there is no check step, since --json needs none.
    auto json = std::make_shared<bool>(false);
    app.add_flag("--json", *json, "print one JSON object: the settings read, with names and units");
    return bind_steps(json, nullptr, run_read_all);
}

}  // namespace zarn::cli
