#include "cli/settings_commands.h"

#include <ostream>
#include <system_error>

#include "runtime/line_reader.h"
#include "runtime/text_format.h"
#include "ui/text_utils.h"
#include "variables/scaling.h"

namespace zarn::cli {

namespace {

// True only when every setting came whole; otherwise the read has named what it could not read.
bool connect_and_read(CommandContext& c) {
    System& s = c.system;
    if (!s.connection.open_and_connect32()) return false;
    s.connection.connection_status = connected;
    const int result = s.tx.read_pump_variables(1);
    if (result == Transactions::kLinkLost) report_lost_link(c);
    return result == Transactions::kReadComplete;
}

// The checks the desktop program's file chooser makes before a file may be sent; a file that
// fails them is named line by line and nothing is sent.
bool passes_send_check(CommandContext& c, const std::string& file, bool refuse_no_access) {
    const SettingsFileCheck check = c.system.settings.read_pump_settings_file(file);
    if (check.usable && !(refuse_no_access && check.no_access)) return true;
    for (const std::string& line : check.listing)
        if (!line.empty() && line[0] != ':' && line.find("  *") != std::string::npos) c.err << line << "\n";
    c.err << check.status << "\n";
    if (refuse_no_access && check.no_access)
        c.err << "Some lines are not allowed at access level " << c.system.access.access_level << "\n";
    c.err << "Nothing was sent: " << file << " cannot be used\n";
    return false;
}

bool file_exists(CommandContext& c, const std::string& file) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return true;
    c.err << "No such file: " << file << "\n";
    return false;
}

// A raw value with its engineering value in the current units, for scaled variables.
std::string shown_value(System& s, int number, int raw) {
    Variable& v = *s.variables.find(number);
    if (v.scale_type != 1 && v.scale_type != 2) return std::to_string(raw);
    const int kept = v.value;
    v.value = raw;
    s.display.update_variable_controls(number);
    const int u = s.variables.display_units == 1 ? 1 : 0;
    std::string text = strformat("%d (%s %s)", raw, format_real(v.scaled_value[u], v.precision).c_str(),
                                 v.unit_name[u].c_str());
    v.value = kept;
    s.display.update_variable_controls(number);
    return text;
}

}  // namespace

int cmd_save_settings(CommandContext& c, const std::string& file, bool user, const std::string& description) {
    if (!connect_and_read(c)) return kExitFailed;
    PumpSettings& settings = c.system.settings;
    settings.save_user_settings_flag = user ? 1 : 0;
    const bool written =
        settings.write_new_pump_settings_file(file, description.substr(0, PumpSettings::kMaxDescription));
    settings.save_user_settings_flag = 1;
    return written ? kExitOk : kExitFailed;
}

int cmd_send_settings(CommandContext& c, const std::string& file) {
    if (!file_exists(c, file) || !passes_send_check(c, file, true) || !connect_and_read(c))
        return kExitFailed;
    PumpSettings& settings = c.system.settings;
    settings.load_file_to_pump = 1;
    const int result = settings.load_pump_parameters(file, "Loading settings from file...", true);
    settings.load_file_to_pump = 0;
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

int cmd_check_settings(CommandContext& c, const std::string& file) {
    std::error_code ec;
    if (std::filesystem::status(file, ec).type() == std::filesystem::file_type::not_found) {
        c.err << "No such file: " << file << "\n";
        return kExitFailed;
    }
    const SettingsFileCheck check = c.system.settings.read_pump_settings_file(file);
    for (const std::string& line : check.listing) c.out << line << "\n";
    c.out << check.status << "\n";
    // The counts decide as well as the flag: a line in error, or no setting at all, is never usable.
    if (!check.usable || check.errors > 0 || check.valid == 0) {
        c.err << "The file cannot be used\n";
        return kExitFailed;
    }
    if (check.no_access) {
        c.err << "Some lines are not allowed at access level " << c.system.access.access_level << "\n";
        return kExitFailed;
    }
    return kExitOk;
}

int cmd_factory_reset(CommandContext& c) {
    if (!c.system.connection.open_and_connect32()) return kExitFailed;
    c.system.connection.connection_status = connected;
    return c.system.tuning.factpar_click() == 1 ? kExitOk : kExitFailed;
}

int cmd_user_defaults(CommandContext& c) {
    if (!c.system.connection.open_and_connect32()) return kExitFailed;
    c.system.connection.connection_status = connected;
    return c.system.tuning.load_user_default_file() == 1 ? kExitOk : kExitFailed;
}

int cmd_save_tuning(CommandContext& c, const std::string& file, const std::string& description) {
    if (!connect_and_read(c)) return kExitFailed;
    return c.system.tuning.write_new_tuning_settings_file(
               file, description.substr(0, PumpSettings::kMaxDescription))
               ? kExitOk
               : kExitFailed;
}

int cmd_load_tuning(CommandContext& c, const std::string& file) {
    if (!file_exists(c, file) || !passes_send_check(c, file, false) ||
        !c.system.connection.open_and_connect32())
        return kExitFailed;
    c.system.connection.connection_status = connected;
    return c.system.settings.load_pump_parameters(file, "Loading tuning settings from file...", false) < 0
               ? kExitFailed
               : kExitOk;
}

int cmd_diff_settings(CommandContext& c, const std::string& file) {
    if (!file_exists(c, file) || !connect_and_read(c)) return kExitFailed;
    System& s = c.system;
    LineReader reader{std::filesystem::path(file)};
    std::string line;
    int differences = 0;
    while (ini_read_line(reader, line) > 0) {
        if (line.empty() || line[0] == ':') continue;
        SettingsEntry entry;
        if (!parse_settings_entry(line, entry) || entry.number < 1 || entry.number >= kVariableCount)
            continue;
        const Variable& v = *s.variables.find(entry.number);
        if (v.kind == kind_text) {
            const std::string controller = without_line_end(v.text);
            if (controller == entry.value) continue;
            c.out << entry.number << " " << v.name << ": file \"" << entry.value << "\", controller \""
                  << controller << "\"\n";
        } else {
            int value = 0;
            scan(entry.value, "%d", value);
            if (value == v.value) continue;
            c.out << entry.number << " " << v.name << ": file " << shown_value(s, entry.number, value)
                  << ", controller " << shown_value(s, entry.number, v.value) << "\n";
        }
        ++differences;
    }
    if (differences == 0) c.out << "No differences\n";
    return kExitOk;
}

}  // namespace zarn::cli
