/*
 * Carries out the settings and tuning file commands and the controller's default sets. Each file
 * command adds a FILE argument and its options into a shared FileArgs and binds a check step and a
 * run step. Sending settings and loading tuning first run passes_send_check: the first also
 * refuses lines not allowed at the current access level, the second does not. Flags on
 * PumpSettings are set around a call and reset after it. Diff compares a file with the
 * controller's variables and prints numbers with engineering values when a variable is scaled.
 */
#include "cli/settings_commands.h"

#include <memory>
#include <ostream>
#include <system_error>

#include "cli/argument_checks.h"
#include "cli/json_output.h"
#include "cli/link_reports.h"
#include "runtime/text_format.h"
#include "runtime/utf8_path.h"
#include "settings/settings_difference.h"
#include "variables/engineering_text.h"
#include "variables/scaling.h"

namespace zarn::cli {

namespace {

// The checks the desktop program's file chooser makes before a file may be sent; a file that
// fails them is named line by line and nothing is sent.
bool passes_send_check(CommandContext& c, const std::string& file, bool refuse_no_access) {
    const SettingsFileCheck check = c.system.settings.read_pump_settings_file(path_from_utf8(file));
    // Only listing lines that hold "  *" and do not start with ':' are printed, then the status
    // line and the reason.
    if (check.usable && !(refuse_no_access && check.no_access)) return true;
    for (const std::string& line : check.listing)
        if (!line.empty() && line[0] != ':' && line.find("  *") != std::string::npos) c.err << line << "\n";
    c.err << check.status << "\n";
    if (refuse_no_access && check.no_access)
        c.err << "Some lines are not allowed at access level " << c.system.access.access_level << "\n";
    c.err << "Nothing was sent: " << file << " cannot be used\n";
    return false;
}

// A raw value with its engineering value in the current units, for scaled variables.
std::string shown_value(const VariableTable& vars, int number, int raw) {
    const Variable& v = *vars.find(number);
    // Only scale types 1 and 2 get an engineering value. A raw 1234 then prints as "1234
    // (<engineering text> <unit>)" in the current unit set.
    if (v.scale_type != 1 && v.scale_type != 2) return std::to_string(raw);
    const int u = unit_index(vars);
    return strformat("%d (%s %s)", raw, engineering_text(vars, v, raw, u).c_str(), shown_unit(v, u).c_str());
}

// A file description is one line of the settings file: each run of line ends and other control
// characters becomes one space, and the ends are trimmed, so no part of it can become a setting.
std::string description_line(const std::string& text) {
    std::string line;
    bool in_run = false;
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        // Bytes below 32 and 127 are control characters. Bytes of 128 and up are kept, so UTF-8
        // text passes through.
        if (byte < 32 || byte == 127) {
            // A run of control characters gives one space. Example: "Line1\r\n\tLine2 " becomes
            // "Line1 Line2" once the ends are trimmed.
            if (!in_run) line += ' ';
            in_run = true;
            continue;
        }
        in_run = false;
        line += ch;
    }
    const size_t first = line.find_first_not_of(' ');
    // A description made only of spaces or control characters gives an empty string.
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// The file and the options of the commands that name one.
struct FileArgs {
    std::string file;  // as typed, in UTF-8; messages name it so
    // Converted from UTF-8 on each call, so the text as typed is what messages show.
    std::filesystem::path path() const { return path_from_utf8(file); }
    std::string description;
    bool user_only = false;
    bool json = false;
};

std::shared_ptr<FileArgs> add_file_argument(CLI::App& app) {
    auto args = std::make_shared<FileArgs>();
    app.add_option("FILE", args->file)->required();
    return args;
}

void add_description_option(CLI::App& app, FileArgs& args) {
    app.add_option("--desc", args.description, "the file's description");
}

// The description as it goes into the file: one line, no longer than a file keeps.
std::string file_description(const FileArgs& a) {
    // Cut after cleaning, so the limit counts bytes of the single line.
    return description_line(a.description).substr(0, PumpSettings::kMaxDescription);
}

int run_save_settings(CommandContext& c, const FileArgs& a) {
    PumpSettings& settings = c.system.settings;
    // The flag is 0 only while a --user save runs and is set back to 1 whatever the result.
    settings.save_user_settings_flag = a.user_only ? 1 : 0;
    const bool written = settings.write_new_pump_settings_file(a.path(), file_description(a));
    settings.save_user_settings_flag = 1;
    return written ? kExitOk : kExitFailed;
}

int check_send_settings(CommandContext& c, const FileArgs& a) {
    // If the file is missing the send check is not run. Either failure exits with kExitFailed.
    return check_file_exists(c, a.file) && passes_send_check(c, a.file, true) ? kExitOk : kExitFailed;
}

int run_send_settings(CommandContext& c, const FileArgs& a) {
    PumpSettings& settings = c.system.settings;
    // Set only for the duration of the load, then cleared.
    settings.load_file_to_pump = 1;
    const int result = settings.load_pump_parameters(a.path(), "Loading settings from file...", true);
    settings.load_file_to_pump = 0;
    // A negative result means the transfer failed. A lost port or a failed acknowledgement adds
    // the lost-link report. A positive result counts lines not understood, which also fails.
    if (result < 0) {
        if (c.system.link.port_gone() || !c.system.link.send_ack()) report_lost_link(c);
        c.err << "The settings were not all sent and read back\n";
        return kExitFailed;
    }
    if (result > 0) {
        c.err << result << " lines of the file were not understood\n";
        return kExitFailed;
    }
    return kExitOk;
}

int run_check_settings(CommandContext& c, const FileArgs& a) {
    const std::string& file = a.file;
    std::error_code ec;
    // With an error code, status does not throw. Only a missing file is reported here; other
    // problems are left to the read.
    if (std::filesystem::status(a.path(), ec).type() == std::filesystem::file_type::not_found) {
        c.err << "No such file: " << file << "\n";
        return kExitFailed;
    }
    const SettingsFileCheck check = c.system.settings.read_pump_settings_file(a.path());
    // The counts decide as well as the flag: a line in error, or no setting at all, is never usable.
    const bool usable = check.usable && check.errors == 0 && check.valid > 0;
    if (a.json) {
        c.out << "{\"file\":" << json_string(file) << ",\"lines\":" << check.lines
              << ",\"valid\":" << check.valid << ",\"errors\":" << check.errors
              << ",\"usable\":" << (usable ? "true" : "false")
              << ",\"allowed\":" << (check.no_access ? "false" : "true") << ",\"listing\":[";
        for (size_t i = 0; i < check.listing.size(); ++i)
            c.out << (i ? "," : "") << json_string(check.listing[i]);
        c.out << "]}\n";
    } else {
        for (const std::string& line : check.listing) c.out << line << "\n";
        c.out << check.status << "\n";
    }
    // The listing or JSON is printed first, so a failing file still shows why. An unusable file
    // and lines above the access level both exit with kExitFailed.
    if (!usable) {
        c.err << "The file cannot be used\n";
        return kExitFailed;
    }
    if (check.no_access) {
        c.err << "Some lines are not allowed at access level " << c.system.access.access_level << "\n";
        return kExitFailed;
    }
    return kExitOk;
}

int run_factory_reset(CommandContext& c) {
    // Only a return of 1 is success.
    return c.system.tuning.factpar_click() == 1 ? kExitOk : kExitFailed;
}

int run_user_defaults(CommandContext& c) {
    return c.system.tuning.load_user_default_file() == 1 ? kExitOk : kExitFailed;
}

int run_save_tuning(CommandContext& c, const FileArgs& a) {
    return c.system.tuning.write_new_tuning_settings_file(a.path(), file_description(a)) ? kExitOk
                                                                                         : kExitFailed;
}

int check_load_tuning(CommandContext& c, const FileArgs& a) {
    return check_file_exists(c, a.file) && passes_send_check(c, a.file, false) ? kExitOk : kExitFailed;
}

int run_load_tuning(CommandContext& c, const FileArgs& a) {
    // Only a negative result fails. Unlike sending settings, lines not understood do not fail a
    // tuning load.
    return c.system.settings.load_pump_parameters(a.path(), "Loading tuning settings from file...", false) < 0
               ? kExitFailed
               : kExitOk;
}

int check_diff_settings(CommandContext& c, const FileArgs& a) {
    // Diff needs only an existing file: no send check, since nothing is sent.
    return check_file_exists(c, a.file) ? kExitOk : kExitFailed;
}

// {"differences":[{"number":..,"name":..,"file":..,"controller":..},...]}: texts as strings, numbers
// as counts with "file_engineering", "controller_engineering" and "unit" for a scaled variable.
void print_differences_json(CommandContext& c, const std::vector<SettingDifference>& differences) {
    const VariableTable& vars = c.system.variables;
    const int u = unit_index(vars);
    c.out << "{\"differences\":[";
    for (size_t i = 0; i < differences.size(); ++i) {
        const SettingDifference& d = differences[i];
        const Variable& v = *vars.find(d.number);
        c.out << (i ? "," : "") << "{\"number\":" << d.number << ",\"name\":" << json_string(v.name);
        if (d.is_text) {
            c.out << ",\"file\":" << json_string(d.file_text)
                  << ",\"controller\":" << json_string(d.controller_text);
        } else {
            c.out << ",\"file\":" << d.file_value << ",\"controller\":" << d.controller_value;
            // Engineering values, with the variable's shown precision, appear only for variables
            // shown in engineering units.
            if (shown_in_engineering_units(v)) {
                const int decimals = shown_precision(v);
                c.out << ",\"file_engineering\":"
                      << json_number(shown_engineering(vars, v, d.file_value, u), decimals)
                      << ",\"controller_engineering\":"
                      << json_number(shown_engineering(vars, v, d.controller_value, u), decimals)
                      << ",\"unit\":" << json_string(shown_unit(v, u));
            }
        }
        c.out << "}";
    }
    c.out << "]}\n";
}

int run_diff_settings(CommandContext& c, const FileArgs& a) {
    const VariableTable& vars = c.system.variables;
    const std::vector<SettingDifference> differences = settings_difference(vars, a.path());
    if (a.json) {
        print_differences_json(c, differences);
        return kExitOk;
    }
    for (const SettingDifference& d : differences) {
        c.out << d.number << " " << vars.find(d.number)->name << ": ";
        if (d.is_text)
            c.out << "file \"" << d.file_text << "\", controller \"" << d.controller_text << "\"\n";
        else
            c.out << "file " << shown_value(vars, d.number, d.file_value) << ", controller "
                  << shown_value(vars, d.number, d.controller_value) << "\n";
    }
    // Differences are reported, not failed on: the exit status is kExitOk either way.
    if (differences.empty()) c.out << "No differences\n";
    return kExitOk;
}

}  // namespace

CommandRun declare_save_settings(CLI::App& app) {
    auto args = add_file_argument(app);
    // --user saves only the user settings through save_user_settings_flag.
    app.add_flag("--user", args->user_only, "only the user settings");
    add_description_option(app, *args);
    return bind_steps(args, nullptr, run_save_settings);
}

CommandRun declare_send_settings(CLI::App& app) {
    return bind_steps(add_file_argument(app), check_send_settings, run_send_settings);
}

CommandRun declare_check_settings(CLI::App& app) {
    auto args = add_file_argument(app);
    app.add_flag("--json", args->json,
                 "print one JSON object: the counts, whether it can be sent, every line");
    return bind_steps(args, nullptr, run_check_settings);
}

CommandRun declare_factory_reset(CLI::App&) { return run_only(run_factory_reset); }

CommandRun declare_user_defaults(CLI::App&) { return run_only(run_user_defaults); }

CommandRun declare_save_tuning(CLI::App& app) {
    auto args = add_file_argument(app);
    add_description_option(app, *args);
    return bind_steps(args, nullptr, run_save_tuning);
}

CommandRun declare_load_tuning(CLI::App& app) {
    return bind_steps(add_file_argument(app), check_load_tuning, run_load_tuning);
}

CommandRun declare_diff_settings(CLI::App& app) {
    auto args = add_file_argument(app);
    app.add_flag("--json", args->json, "print one JSON object: every difference, with names and units");
    return bind_steps(args, check_diff_settings, run_diff_settings);
}

}  // namespace zarn::cli
