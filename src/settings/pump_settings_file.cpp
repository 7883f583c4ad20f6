// The settings file as text: writing it, checking it line by line, reading entries.
#include <system_error>

#include "runtime/atomic_file.h"
#include "runtime/line_reader.h"
#include "runtime/text_format.h"
#include "runtime/text_utils.h"
#include "settings/pump_settings.h"

namespace zarn {

namespace {

// The variable kinds pump_settings_text writes to a file; other kinds are left out.
bool written_kind(int kind) { return kind == 2 || kind == 3 || kind == 4 || kind == 5; }

// The marker of a value that must not be sent to the variable, or nothing. Numbers are whole,
// within 0..65535 (what a value frame carries) and within the variable's range; texts fit the
// variable's length. Kinds that are never sent are not judged.
const char* value_marker(const Variable& v, const std::string& value) {
    // For a text the length limit is kept in max_value: with max_value 8, a value of nine
    // characters is marked.
    if (v.kind == kind_text) {
        return static_cast<int>(value.size()) > v.max_value ? "  *TEXT TOO LONG*" : nullptr;
    }
    if (v.kind != kind_integer && v.kind != kind_scaled) return nullptr;
    // Spaces around the number are what a hand-edited file has; the sender reads past them too.
    const size_t first = value.find_first_not_of(" \t");
    const size_t last = value.find_last_not_of(" \t");
    const std::string digits = first == std::string::npos ? "" : value.substr(first, last - first + 1);
    // At most five digits and no sign, so stoi cannot overflow, and a negative value such as "-5"
    // is refused as not whole.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return "  *NOT A WHOLE NUMBER*";
    const int number = std::stoi(digits);
    // Example: "70000" has five digits but is above 65535; "300" for a range of 0 to 255 is also
    // out of range.
    if (number > 65535 || number < v.min_value || number > v.max_value) return "  *OUT OF RANGE*";
    return nullptr;
}

}  // namespace

// Fails only when there is no "=". The value is everything after the first "=", spaces included,
// and a name part that does not scan as a number leaves number 0.
bool parse_settings_entry(const std::string& line, SettingsEntry& entry) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    entry.number = 0;
    if (scan(std::string_view(line).substr(0, eq), "%d", entry.number) != 1) entry.number = 0;
    entry.value = line.substr(eq + 1);
    return true;
}

// Each written variable takes two lines, ":name" then "number=value". The second line of the file
// holds the description, or the path when there is none, and get_parameter_from_file reads it back
// from there.
std::string PumpSettings::pump_settings_text(const std::filesystem::path& path,
                                             const std::string& description) const {
    std::string out = ":File Description:\r\n";
    out += ":" + (description.empty() ? path.string() : description) + "\r\n";
    for (int n = 0; n < kVariableCount; ++n) {
        const Variable& v = *s_.vars.find(n);
        if (!v.defined() || !written_kind(v.kind)) continue;
        // With save_user_settings_flag 1, only user settings are written, plus variable 6 always.
        if (save_user_settings_flag == 1 && !v.user_setting && n != 6) continue;
        out += ":" + v.name + "\r\n";
        // Line ends are taken out of a text so it cannot split into extra lines.
        out += v.kind == kind_text ? strformat("%d=%s\r\n", n, without_line_end(v.text).c_str())
                                   : strformat("%d=%d\r\n", n, v.value);
    }
    out += "\r\n";
    return out;
}

std::vector<int> PumpSettings::settings_not_read() const {
    std::vector<int> numbers;
    for (int n = 0; n < kVariableCount; ++n) {
        const Variable& v = *s_.vars.find(n);
        // Uses the same filter as pump_settings_text, with read_in_bulk in place of the written
        // kinds. The two must stay in step so that every setting a file would hold is checked.
        if (!v.read_in_bulk() || v.from_controller) continue;
        if (save_user_settings_flag == 1 && !v.user_setting && n != 6) continue;
        numbers.push_back(n);
    }
    return numbers;
}

bool PumpSettings::write_new_pump_settings_file(const std::filesystem::path& path,
                                                const std::string& description) {
    // A file holds the controller's values or is not written: an old file of that name stays.
    if (const std::vector<int> missing = settings_not_read(); !missing.empty()) {
        s_.ui.message_box("SYSTEM ERROR", "Pump parameters were not saved to\n" + path.string() +
                                              "\nThese settings were not read from the controller:\n" +
                                              s_.tx.describe_settings(missing));
        return false;
    }
    std::string error;
    // The text is written to a temporary name and renamed, so a failed write leaves any old file
    // as it was.
    if (!write_file_atomically(path, pump_settings_text(path, description), &error)) {
        s_.ui.message_box("SYSTEM ERROR",
                          "Pump parameters could not be saved to\n" + path.string() + "\n" + error);
        return false;
    }
    s_.msg.show_timed_message("Pump parameters saved to \n" + path.filename().string(), 2);
    return true;
}

// The checks run in order, so a line gets only the first marker that applies. A -1 line is bad; a
// 1 line is well formed but needs a higher access level.
int PumpSettings::check_line_access(std::string& line) const {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
        line += "  *NO EQUAL*";
        return -1;
    }
    if (eq == 0) {
        line += "  *NO VAR NAME*";
        return -1;
    }
    SettingsEntry entry;
    parse_settings_entry(line, entry);
    // An empty text is a value too: a backup of a controller whose texts are
    // blank must stay usable.
    const Variable* v = s_.vars.find(entry.number);
    // The empty-text exception needs a known text variable; an empty value would otherwise fail
    // the two-field scan below.
    const bool empty_text = v && v->kind == kind_text && entry.value.empty();
    std::string name, value;
    if (!empty_text && scan(line, "%s[t61]=%s", name, value) != 2) {
        line += "  *SCAN FAILED*";
        return -1;
    }
    // Number 0 also covers a name part that is not a number, so such a line ends here.
    if (entry.number < 1 || entry.number >= kVariableCount) {
        line += "  *INDEX NOT FOUND*";
        return -1;
    }
    if (const char* marker = value_marker(*s_.vars.find(entry.number), entry.value)) {
        line += marker;
        return -1;
    }
    // Settings that are not user settings need access level 2 or more.
    if (s_.vars.find(entry.number)->user_setting == 0 && s_.access.access_level < 2) {
        line += "  *NO ACCESS*";
        return 1;
    }
    return 0;
}

// A file of size 0, or one that cannot be opened or sized, gives all-zero counts and nothing
// listed.
SettingsFileCheck PumpSettings::read_pump_settings_file(const std::filesystem::path& path) const {
    SettingsFileCheck check;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    LineReader reader(path);
    if (ec || size == 0 || !reader.is_open()) {
        check.status = "0 LINES,0 VALID,0 ERRORS";
        return check;
    }
    std::string line;
    int result_of_read;
    while ((result_of_read = ini_read_line(reader, line)) > 0) {
        ++check.lines;
        // Empty lines and lines starting with ":" or "*" are counted and listed but not checked.
        if (!line.empty() && line[0] != ':' && line[0] != '*') {
            const int result = check_line_access(line);
            if (result < 0) ++check.errors;
            if (result == 1) check.no_access = true;
            if (result == 0) ++check.valid;
        }
        check.listing.push_back(line);
    }
    check.status = strformat("%d LINES,%d VALID,%d ERRORS", check.lines, check.valid, check.errors);
    // A file that could not be read to its end is not the file it claims to be.
    check.usable = result_of_read == 0 && check.errors == 0 && check.valid > 0;
    return check;
}

std::string PumpSettings::view_pump_parameters_text() const {
    std::string out;
    for (int n = 0; n < kVariableCount; ++n) {
        const Variable& v = *s_.vars.find(n);
        // Unlike settings_report_text, texts are shown as stored, line ends included.
        if (!v.defined() || v.kind == kind_undefined) continue;
        out += v.kind == kind_text ? strformat(":%d\n%s=%s\n", n, v.name.c_str(), v.text.c_str())
                                   : strformat(":%d\n%s=%d\n", n, v.name.c_str(), v.value);
    }
    return out;
}

void PumpSettings::view_pump_parameters() {
    s_.ui.show_message_window("Viewing pump settings", view_pump_parameters_text());
}

std::string PumpSettings::settings_report_text() const {
    std::string out;
    for (int n = 0; n < kVariableCount; ++n) {
        const Variable& v = *s_.vars.find(n);
        if (!v.defined() || v.kind == kind_undefined) continue;
        out += strformat(":%d\n", n);
        out += v.kind == kind_text ? v.name + "=" + without_line_end(v.text) + "\n"
                                   : strformat("%s=%d\n", v.name.c_str(), v.value);
    }
    return out;
}

// With number -1, every integer entry becomes its variable's default_value. Otherwise the last
// line for that number counts, so "12=300" then "12=250" returns 250, and with send both values
// are sent in turn. Returns 0 when the file is missing or the number is absent.
int PumpSettings::get_pump_parameter(const std::filesystem::path& path, int number, bool send) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return 0;
    LineReader reader(path);
    if (!reader.is_open()) {
        s_.msg.show_timed_message("ERROR OPENING FILE\n" + path.string(), 4);
        return -1;
    }
    std::string line;
    int found = 0;
    bool present = false;
    while (ini_read_line(reader, line) > 0) {
        if (line.empty() || line[0] == ':') continue;
        SettingsEntry entry;
        if (!parse_settings_entry(line, entry) || entry.number < 1 || entry.number >= kVariableCount)
            continue;
        Variable& v = *s_.vars.find(entry.number);
        if (number == -1) {
            if (v.kind != kind_text) scan(entry.value, "%d", v.default_value);
        } else if (entry.number == number) {
            found = 0;
            scan(entry.value, "%d", found);
            present = true;
            if (send) set_variable_from_text(number, entry.value);
        }
    }
    return present ? found : 0;
}

// Returns number on the first matching line, -1 when none matches, and 0 when the variable is
// unknown or the file cannot be opened.
int PumpSettings::get_parameter_from_file(const std::filesystem::path& path, int number, std::string& value) {
    value.clear();
    const Variable* v = s_.vars.find(number);
    LineReader reader(path);
    if (!v || !reader.is_open()) return 0;
    std::string line;
    int index = 0;
    while (ini_read_line(reader, line) > 0) {
        // In a file written by pump_settings_text, the second line is ":" followed by the
        // description.
        if (index++ == 1 && !line.empty() && line[0] == ':') pump_settings_filedesc = line.substr(1);
        const size_t eq = line.find('=');
        if (line.empty() || line[0] == ':' || eq == std::string::npos) continue;
        // Files of this program name the variable by its number; older ones by its name.
        SettingsEntry entry;
        parse_settings_entry(line, entry);
        const std::string name = line.substr(0, eq);
        // A line matches by its number, or by its name part compared with the variable's name
        // through streq_ul.
        if (entry.number == number || (!v->name.empty() && streq_ul(name, v->name))) {
            value = line.substr(eq + 1);
            return number;
        }
    }
    return -1;
}

}  // namespace zarn
