#include "variables/variable_table.h"

#include <algorithm>

#include "runtime/line_reader.h"
#include "runtime/text_format.h"
#include "ui/panels.h"

namespace zarn {

namespace {
constexpr size_t kMaxName = 79;
constexpr size_t kMaxShortName = 51;
constexpr size_t kMaxUnitName = 7;
constexpr size_t kMaxListedErrors = 12;

std::string cut(std::string text, size_t length) {
    if (text.size() > length) text.resize(length);
    return text;
}

bool is_comment(const std::string& line) { return !line.empty() && line[0] == '*'; }
}  // namespace

VariableTable::VariableTable(UserInterface& ui, Clock& clock)
    : ui_(ui), clock_(clock), variable_(kVariableCount) {
    clear_all();
}

Variable* VariableTable::find(int number) { return valid_number(number) ? &variable_[number] : nullptr; }

const Variable* VariableTable::find(int number) const {
    return valid_number(number) ? &variable_[number] : nullptr;
}

void VariableTable::clear_all() {
    for (int n = 0; n < kVariableCount; ++n) {
        variable_[n] = Variable{};
        variable_[n].number = n;
    }
}

void VariableTable::init_variables() {
    clear_all();
    load_variables_from_file(canvars_filename);
    ui_.set_value(ctrl(devPanel, dev::variable_list), 2);
    for (std::string& unit : variable_[68].unit_name) unit = "Amps";
}

void VariableTable::load_variables_from_file(const std::filesystem::path& path) {
    LineReader reader(path);
    if (!reader.is_open()) {
        if (ui_.yes_no("SYSTEM ERROR",
                       strformat("CANNOT OPEN FILE:%s\nEND PROGRAM NOW?", path.string().c_str())) &&
            request_exit)
            request_exit();
        return;
    }
    load_variables(reader, path.string());
}

void VariableTable::load_variables(LineReader& reader, const std::string& name) {
    std::vector<std::string> lines;
    std::vector<int> line_numbers;
    std::string line;
    int physical = 0;
    int result;
    while ((result = ini_read_line(reader, line)) > 0) {
        ++physical;
        if (is_comment(line)) continue;
        if (static_cast<int>(lines.size()) == kFileBufferLines) {
            ui_.message_box("FILE LOAD ERROR", "File size exceeds array size");
            return;
        }
        lines.push_back(line);
        line_numbers.push_back(physical);
    }
    if (result < 0) {
        ui_.message_box("FILE LOAD ERROR", strformat("Error reading %s", name.c_str()));
        return;
    }

    ui_.set_items(ctrl(varlistPanel, varlist::variable_list), {});
    ui_.set_items(ctrl(devPanel, dev::variable_list), {});
    scaled_vars_text_.clear();
    apply_definition_lines(lines, line_numbers);

    if (!load_errors_.empty()) {
        std::string message = "ERRORS READING VARIABLE FILE\n";
        for (size_t i = 0; i < load_errors_.size() && i < kMaxListedErrors; ++i)
            message += "\n" + load_errors_[i];
        if (load_errors_.size() > kMaxListedErrors)
            message += strformat("\n... %zu more", load_errors_.size() - kMaxListedErrors);
        ui_.message_box("SYSTEM ERROR", message);
    }

    fill_selector_lists();
    if (load_factory_defaults) load_factory_defaults();
    ui_.set_text(ctrl(devPanel, dev::scaled_vars_text), scaled_vars_text_);
    clock_.delay(0.1);
}

void VariableTable::apply_definition_lines(const std::vector<std::string>& lines,
                                           const std::vector<int>& line_numbers) {
    load_errors_.clear();
    auto fail = [&](size_t i, const char* why) {
        load_errors_.push_back(strformat("line %d: %s: %s", line_numbers[i], why, cut(lines[i], 60).c_str()));
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        int number = 0, kind = 0, view_level = 0, min_value = 0, max_value = 0, default_value = 0;
        int tuning_mode = 0, user_setting = 0, scale_type = 0;
        std::string name, short_name;
        int fields =
            scan(lines[i], "%d,%s[t44],%s[t44],%d,%d,%d,%d,%d,%d,%d,%d", number, name, short_name, kind,
                 view_level, min_value, max_value, default_value, tuning_mode, user_setting, scale_type);
        if (fields < 11) {
            fail(i, "not a variable definition");
            continue;
        }
        if (!valid_number(number)) {
            fail(i, "variable number out of range");
            continue;
        }
        Variable& v = variable_[number];
        v.name = cut(name, kMaxName);
        v.short_name = cut(short_name, kMaxShortName);
        v.kind = kind;
        v.view_level = view_level;
        v.min_value = min_value;
        v.max_value = max_value;
        v.default_value = default_value;
        v.tuning_mode = tuning_mode;
        v.user_setting = user_setting;
        v.scale_type = scale_type;
        if (scale_type != 1 && scale_type != 2) continue;

        if (++i >= lines.size()) {
            load_errors_.push_back(strformat("line %d: scale line missing", line_numbers[i - 1]));
            break;
        }
        std::string unit0, unit1;
        int precision = 0, eng_min0 = 0, eng_max0 = 0, eng_min1 = 0, eng_max1 = 0, count_min = 0,
            count_max = 0;
        int alt_eng_min = 0, alt_eng_max = 0, alt_count_min = 0, alt_count_max = 0, alt_var = 0;
        fields = scan(lines[i], "%s[t44],%s[t44],%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", unit0, unit1,
                      precision, eng_min0, eng_max0, eng_min1, eng_max1, count_min, count_max, alt_eng_min,
                      alt_eng_max, alt_count_min, alt_count_max, alt_var);
        if (fields != 14) {
            fail(i, "not a scale line");
            continue;
        }
        v.unit_name[0] = cut(unit0, kMaxUnitName);
        v.unit_name[1] = cut(unit1, kMaxUnitName);
        v.precision = precision;
        v.eng_min[0] = eng_min0;
        v.eng_max[0] = eng_max0;
        v.eng_min[1] = eng_min1;
        v.eng_max[1] = eng_max1;
        v.count_min = count_min;
        v.count_max = count_max;
        v.alt_eng_min = alt_eng_min;
        v.alt_eng_max = alt_eng_max;
        v.alt_count_min = alt_count_min;
        v.alt_count_max = alt_count_max;
        v.alt_var = alt_var;
        if (count_min == count_max) {
            // No slope can be computed; the variable is shown as its raw count.
            fail(i, "scale counts are equal");
            v.scale_type = 0;
        }
    }
}

void VariableTable::fill_selector_lists() {
    std::vector<std::pair<int, std::string>> items;
    scaled_vars_text_ = "Scaled vars:\n";
    for (int n = 1; n < kVariableCount; ++n) {
        const Variable& v = variable_[n];
        if (!v.defined()) continue;
        if (v.kind != kind_unlisted) items.emplace_back(n, strformat("%d-%s", n, v.name.c_str()));
        if (v.scale_type != 0) {
            scaled_vars_text_ += strformat("%d,", n);
            calc_scale(n);
        }
    }
    ui_.set_items(ctrl(varlistPanel, varlist::variable_list), items);
    ui_.set_items(ctrl(devPanel, dev::variable_list), items);
}

void VariableTable::calc_scale(int number) {
    Variable* v = find(number);
    if (!v || v->count_max == v->count_min) return;
    for (int k = 0; k < 2; ++k)
        v->slope[k] = static_cast<double>(v->eng_max[k] - v->eng_min[k]) / (v->count_max - v->count_min);
}

}  // namespace zarn
