/*
 * Builds the visit report as plain text from the variable table and the journal entries. The
 * identity and calibration lines come straight from the table through record_text. One pass over
 * the entries collapses each setting's writes into a single change: the value before its first
 * write, its last written value, and whether a store followed. The first "restored after software
 * update" entry and the caller's live lines close the report. `stored_since(entries)` is indexed
 * in step with `entries`, so it must hold at least one flag per entry.
 */
#include "journal/visit_report.h"

#include <algorithm>

#include "variables/variable_numbers.h"

namespace zarn {

namespace {

// Variable number listed among the named identity numbers; the report shows it as the model code.
constexpr int kModelCode = 7;

// Counts alone when there is no engineering text, else e.g. counts "512", eng "2.5", unit "bar"
// gives "2.5 bar (512)".
std::string with_units(const std::string& counts, const std::string& eng, const std::string& unit) {
    return eng.empty() ? counts : eng + " " + unit + " (" + counts + ")";
}

// Yields "" for a number missing from the table or undefined, so that line is simply left out. A
// defined variable not received from the controller shows "not read". A text is cut at its first
// CR (no CR keeps it whole), e.g. 1 "Serial" holding "A123\r?" gives "  1 Serial: A123\n".
std::string record_text(const VariableTable& variables, int number) {
    const Variable* v = variables.find(number);
    if (!v || !v->defined()) return "";
    // A text as read ends with the reply's CR and the byte after it.
    const std::string value = !v->from_controller    ? "not read"
                              : v->kind == kind_text ? v->text.substr(0, v->text.find('\r'))
                                                     : std::to_string(v->value);
    return "  " + std::to_string(number) + " " + v->name + ": " + value + "\n";
}

}  // namespace

std::string visit_report_text(const VariableTable& variables, const std::vector<JournalEntry>& entries,
                              const std::string& serial, const std::string& since,
                              const std::vector<std::string>& live_lines) {
    std::string text = "Visit report of controller " +
                       (serial.empty() ? std::string("(serial number unknown)") : serial) + "\nSince " +
                       since + "\n\nController\n";
    for (int n : {kSerialNumber, kVersion, kModelCode, kPumpSerialNumber, kControllerName})
        text += record_text(variables, n);

    // Each setting once, in the order first changed: its value before the first change in the
    // period and the value of its last write.
    const std::vector<bool> stored = stored_since(entries);
    struct Change {
        int number;
        const JournalEntry* first;
        const JournalEntry* last;
        bool stored;
    };
    std::vector<Change> changes;
    std::string update;
    for (size_t i = 0; i < entries.size(); ++i) {
        const JournalEntry& e = entries[i];
        // Times are compared as texts, so the period filter is right only while entry times sort
        // as strings in time order; stores and failed writes never count as changes.
        if (e.time < since || e.is_store() || e.failed()) continue;
        // Only the first restored-settings entry in the period is reported; later ones are
        // ignored.
        if (e.operation == "Settings restored after software update" && update.empty())
            update = "  Software updated; the settings were restored at " + e.time + "\n";
        auto it = std::find_if(changes.begin(), changes.end(),
                               [&](const Change& c) { return c.number == e.number; });
        // A new number starts with first and last on this entry; later writes move only last and
        // the stored flag, so "stored" follows the setting's last write.
        if (it == changes.end())
            changes.push_back({e.number, &e, &e, stored[i]});
        else {
            it->last = &e;
            it->stored = stored[i];
        }
    }
    // A setting written with the value it had before (a whole settings file sent) did not change.
    const auto unchanged = [](const Change& c) { return c.first->before == c.last->written; };
    const long same = std::count_if(changes.begin(), changes.end(), unchanged);
    text += "\nSettings changed\n";
    // Also true with no changes at all, since 0 equals 0.
    if (changes.size() == static_cast<size_t>(same)) text += "  none\n";
    for (const Change& c : changes)
        if (!unchanged(c))
            text += "  " + std::to_string(c.number) + " " + c.first->name + ": " +
                    with_units(c.first->before, c.first->before_eng, c.first->unit) + " -> " +
                    with_units(c.last->written, c.last->written_eng, c.last->unit) +
                    (c.stored ? ", stored" : ", not stored") + "\n";
    if (same > 0)
        text += "  (" + std::to_string(same) +
                (same == 1 ? " setting was written with the value it had)\n"
                           : " settings were written with the values they had)\n");

    text += "\nCalibration values\n";
    for (int n : {kMinDisplacementCounts, kMaxDisplacementCounts, kVbiasDisplacement})
        text += record_text(variables, n);
    text += "\nSoftware update\n" + (update.empty() ? std::string("  none\n") : update);
    text += "\nLive data at the end\n";
    if (live_lines.empty()) text += "  none\n";
    for (const std::string& line : live_lines) text += "  " + line + "\n";
    return text;
}

}  // namespace zarn
