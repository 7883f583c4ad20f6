/*
 * Fills a fixed table of variable records, indexed by variable number, from a definition file and
 * hands the result to the panels. init_variables clears every record, loads the file named by
 * canvars_filename, sets the engineer panel's variable list, raises records_loaded and then sets
 * the unit names of variable 68. A load first buffers the non-comment lines with their physical
 * line numbers, so a read failure or an oversized file leaves the table and lists as they were.
 * apply_definition_lines then parses each definition and its optional scale line, collecting
 * errors, and fill_selector_lists rebuilds both variable lists and the scaled summary and computes
 * the slopes.
 */
#include "variables/variable_table.h"

#include <algorithm>

#include "runtime/line_reader.h"
#include "runtime/text_format.h"
#include "ui/panels.h"
#include "variables/definition_line.h"

namespace zarn {

namespace {
// Longest lengths kept for a name, a short name and a unit name; longer texts from the file are
// cut, not refused.
constexpr size_t kMaxName = 79;
constexpr size_t kMaxShortName = 51;
constexpr size_t kMaxUnitName = 7;
// Only this many errors are listed in the message box; the rest are only counted, e.g. 15 errors
// list 12 and end with "... 3 more".
constexpr size_t kMaxListedErrors = 12;

// Keeps at most length characters and leaves shorter text as it is, e.g. cut("Pressure", 3) gives
// "Pre".
std::string cut(std::string text, size_t length) {
    if (text.size() > length) text.resize(length);
    return text;
}

// A line starting with '*' is skipped; an empty line is not a comment and is passed on to parsing.
bool is_comment(const std::string& line) { return !line.empty() && line[0] == '*'; }
}  // namespace

// The vector gets one record per number before clear_all stamps each record with its own number.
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
    records_loaded.raise();
    // Runs after the load, so these unit names replace whatever the file gave variable 68, in
    // every entry of unit_name.
    for (std::string& unit : variable_[68].unit_name) unit = "Amps";
}

// When the file cannot be opened nothing is read and the table keeps its contents; exit_requested
// is raised only if the person answers yes.
void VariableTable::load_variables_from_file(const std::filesystem::path& path) {
    LineReader reader(path);
    if (!reader.is_open()) {
        if (ui_.yes_no("SYSTEM ERROR",
                       strformat("CANNOT OPEN FILE:%s\nEND PROGRAM NOW?", path.string().c_str())))
            exit_requested.raise();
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
    // A positive result is one line read, zero ends the loop and a negative one is treated as a
    // read error below.
    while ((result = ini_read_line(reader, line)) > 0) {
        // Counted before comments are skipped, so error messages name the line as it stands in the
        // file.
        ++physical;
        if (is_comment(line)) continue;
        // At most kFileBufferLines non-comment lines are buffered; one more aborts the load before
        // any record or list is touched.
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

    // The lists are emptied here and refilled by fill_selector_lists; records are not cleared, so
    // numbers absent from the file keep their earlier contents.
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
    // Raised whenever the lines were read, even if some definitions failed.
    factory_defaults_wanted.raise();
    ui_.set_text(ctrl(devPanel, dev::scaled_vars_text), scaled_vars_text_);
    clock_.delay(0.1);
}

void VariableTable::apply_definition_lines(const std::vector<std::string>& lines,
                                           const std::vector<int>& line_numbers) {
    load_errors_.clear();
    // Each error names the physical line and shows at most 60 characters of its text.
    auto fail = [&](size_t i, const char* why) {
        load_errors_.push_back(strformat("line %d: %s: %s", line_numbers[i], why, cut(lines[i], 60).c_str()));
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        std::optional<DefinitionLine> d = parse_definition_line(lines[i]);
        if (!d) {
            fail(i, "not a variable definition");
            continue;
        }
        if (!valid_number(d->number)) {
            fail(i, "variable number out of range");
            continue;
        }
        // A rejected definition's scale line is skipped only if the next line parses as a scale
        // line; otherwise that next line is tried as a definition.
        if (const char* problem = definition_line_problem(*d)) {
            fail(i, problem);
            // Its scale line goes with it rather than being read as a definition of its own.
            if (d->has_scale_line() && i + 1 < lines.size() && parse_scale_line(lines[i + 1])) ++i;
            continue;
        }
        // Only the fields below are overwritten; a definition without a scale line leaves the
        // record's scale fields as they were.
        Variable& v = variable_[d->number];
        v.name = cut(d->name, kMaxName);
        v.short_name = cut(d->short_name, kMaxShortName);
        v.kind = d->kind;
        v.view_level = d->view_level;
        v.min_value = d->min_value;
        v.max_value = d->max_value;
        v.default_value = d->default_value;
        v.tuning_mode = d->tuning_mode;
        v.user_setting = d->user_setting;
        v.scale_type = d->scale_type;
        if (!d->has_scale_line()) continue;

        // The scale line is the next buffered line; a definition that ends the file is reported at
        // its own line and ends the loop.
        if (++i >= lines.size()) {
            load_errors_.push_back(strformat("line %d: scale line missing", line_numbers[i - 1]));
            break;
        }
        std::optional<ScaleLine> scale = parse_scale_line(lines[i]);
        if (!scale) {
            // The line is consumed all the same, so it is not read again as a definition.
            fail(i, "not a scale line");
            continue;
        }
        if (const char* problem = scale_line_problem(*scale)) {
            // The scale is not taken; the variable is shown as its raw count.
            fail(i, problem);
            v.scale_type = 0;
            continue;
        }
        // k runs over the two entries of each unit and engineering-range pair.
        for (int k = 0; k < 2; ++k) {
            v.unit_name[k] = cut(scale->unit_name[k], kMaxUnitName);
            v.eng_min[k] = scale->eng_min[k];
            v.eng_max[k] = scale->eng_max[k];
        }
        v.precision = scale->precision;
        v.count_min = scale->count_min;
        v.count_max = scale->count_max;
        v.alt_eng_min = scale->alt_eng_min;
        v.alt_eng_max = scale->alt_eng_max;
        v.alt_count_min = scale->alt_count_min;
        v.alt_count_max = scale->alt_count_max;
        v.alt_var = scale->alt_var;
        // The fields are still stored, but with scale_type 0, fill_selector_lists will not call
        // calc_scale for it.
        if (v.count_min == v.count_max) {
            // No slope can be computed; the variable is shown as its raw count.
            fail(i, "scale counts are equal");
            v.scale_type = 0;
        }
    }
}

void VariableTable::fill_selector_lists() {
    std::vector<std::pair<int, std::string>> items;
    scaled_vars_text_ = "Scaled vars:\n";
    // Starts at 1, so variable 0 is never listed or summarised; variables of kind_unlisted are
    // left out of the lists but can still be scaled.
    for (int n = 1; n < kVariableCount; ++n) {
        const Variable& v = variable_[n];
        if (!v.defined()) continue;
        if (v.kind != kind_unlisted) items.emplace_back(n, strformat("%d-%s", n, v.name.c_str()));
        if (v.scale_type != 0) {
            // Each scaled number is followed by a comma, e.g. "Scaled vars:\n6,20,".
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
