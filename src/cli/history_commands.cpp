/*
 * Gives three commands over the service journal: history lists a controller's entries, report
 * saves a visit report as a PDF, and undo writes back the values that chosen entries replaced. The
 * serial number comes from reading the controller's serial variable, or for history from --serial
 * without any controller. Entries are numbered by their 1-based position in entries_of(serial),
 * before any filtering, and undo takes those same numbers.
 */
#include "cli/history_commands.h"

#include <ostream>

#include "journal/journal_undo.h"
#include "journal/visit_report.h"
#include "monitor/channel_text.h"
#include "runtime/atomic_file.h"
#include "runtime/text_format.h"
#include "runtime/text_pdf.h"
#include "variables/variable_numbers.h"

namespace zarn::cli {

namespace {

struct HistoryArgs {
    std::string since;
    int number = 0;
    std::string serial;
};

struct ReportArgs {
    std::string out;
    std::string since;
};

struct UndoArgs {
    std::vector<int> entries;
    bool store = false;
};

// "YYYY-MM-DD".
bool is_date(const std::string& text) {
    // Only the shape is tested: digits and dashes in place, so an impossible month or day still
    // passes. The fixed width lets the later plain string comparison order dates correctly.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// The connected controller's serial number, read now; empty when it did not come whole.
std::string connected_serial(CommandContext& c) {
    // The variable is read first so the journal holds this controller's serial, not an earlier
    // one.
    c.system.tx.read_pump_variable(kSerialNumber);
    return c.system.journal.connected_serial();
}

std::string value_text(const std::string& counts, const std::string& eng, const std::string& unit) {
    // With no engineering text only the counts appear; counts "1200", engineering "12.0" and unit
    // "bar" give "1200 (12.0 bar)".
    return eng.empty() ? counts : counts + " (" + eng + " " + unit + ")";
}

int check_history(CommandContext& c, const HistoryArgs& a) {
    if (!a.since.empty() && !is_date(a.since)) {
        c.err << "--since: " << a.since << " is not a date (YYYY-MM-DD)\n";
        return kExitUsage;
    }
    return kExitOk;
}

int run_history(CommandContext& c, const HistoryArgs& a) {
    std::string serial = a.serial;
    // --serial skips the link entirely; otherwise a failed link ends the command, while an
    // unreadable serial continues with the record kept for an unknown controller.
    if (serial.empty()) {
        if (!make_link(c, Link::controller)) return kExitFailed;
        serial = connected_serial(c);
        if (serial.empty())
            c.err << "The controller's serial number could not be read: the unknown controller's record\n";
    }
    const std::vector<JournalEntry> entries = c.system.journal.entries_of(serial);
    // stored_since returns one flag per entry, indexed like entries.
    const std::vector<bool> stored = stored_since(entries);
    c.out << "Service record of " << (serial.empty() ? ServiceJournal::kUnknownController : serial) << " ("
          << c.system.journal.file_of(serial).string() << ")\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        const JournalEntry& e = entries[i];
        // Comparing the first ten characters of the entry time, a date in the same YYYY-MM-DD
        // form, keeps entries on or after the given day.
        if (!a.since.empty() && e.time.substr(0, 10) < a.since) continue;
        if (a.number != 0 && e.number != a.number) continue;
        // i + 1 counts the full record, so the numbers stay the ones undo accepts even when
        // filters hide entries.
        c.out << "#" << i + 1 << " " << e.time << " " << e.program << " " << e.operation << ": " << e.number
              << " " << e.name;
        // Store entries have no before and after values, so only their time, operation and
        // variable are printed.
        if (!e.is_store())
            c.out << " " << value_text(e.before, e.before_eng, e.unit) << " -> "
                  << value_text(e.written, e.written_eng, e.unit)
                  << (stored[i] ? ", stored" : ", not stored");
        if (e.failed()) c.out << ", " << e.result;
        c.out << "\n";
    }
    return kExitOk;
}

int check_report(CommandContext& c, const ReportArgs& a) {
    if (!a.since.empty() && !is_date(a.since)) {
        c.err << "--since: " << a.since << " is not a date (YYYY-MM-DD)\n";
        return kExitUsage;
    }
    return kExitOk;
}

// The visit report as the History page saves it, from today on unless --since says otherwise:
// a command's visit is over when it ends, so the day is the visit.
int run_report(CommandContext& c, const ReportArgs& a) {
    System& s = c.system;
    const std::string serial = connected_serial(c);
    if (serial.empty())
        c.err << "The controller's serial number could not be read: the unknown controller's record\n";
    std::string since = a.since;
    if (since.empty()) {
        // tm_year counts from 1900 and tm_mon from 0, hence the + 1900 and + 1 to form today's
        // YYYY-MM-DD.
        const std::tm today = s.clock.local_time();
        since = strformat("%04d-%02d-%02d", today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);
    }
    std::vector<std::string> live;
    const int pass = s.live.live_pass();
    // A negative pass means no live data arrived; the report is still written, with no live lines.
    if (pass >= 0)
        live = channel_snapshot_lines(s.channels.pump_data);
    else
        c.err << "No live data came: the report goes without it\n";
    const std::string text =
        visit_report_text(s.variables, s.journal.entries_of(serial), serial, since, live);
    std::string error;
    if (!write_file_atomically(
            a.out, text_pdf(text_lines(text), s.clock.get_date_now(), "ZARN/OLVE Visit report"), &error)) {
        c.err << error << "\n";
        return kExitFailed;
    }
    c.out << "Wrote " << a.out << "\n";
    return kExitOk;
}

int run_undo(CommandContext& c, const UndoArgs& a) {
    const std::string serial = connected_serial(c);
    if (serial.empty()) {
        c.err << "The controller's serial number could not be read: its record is not known\n";
        return kExitFailed;
    }
    const std::vector<JournalEntry> entries = c.system.journal.entries_of(serial);
    std::vector<JournalEntry> chosen;
    // Entries are chosen in record order, not argument order, and a number given twice is chosen
    // twice.
    for (size_t i = 0; i < entries.size(); ++i)
        for (int n : a.entries)
            if (n == static_cast<int>(i) + 1) chosen.push_back(entries[i]);
    // Any number outside 1 to the record's size aborts the whole command before anything is
    // planned or written.
    for (int n : a.entries)
        if (n < 1 || n > static_cast<int>(entries.size())) {
            c.err << "There is no entry #" << n << " in the record of " << serial << "\n";
            return kExitUsage;
        }
    const std::vector<UndoStep> steps = plan_undo(c.system.tx, c.system.variables, chosen);
    c.out << describe_undo(steps);
    int possible = 0;
    // Only steps with no refusal count as possible; refused steps are still printed by
    // describe_undo.
    for (const UndoStep& s : steps) possible += s.refused.empty() ? 1 : 0;
    if (possible == 0) {
        c.err << "Nothing to undo\n";
        return kExitFailed;
    }
    // ask_first is false with --yes or without a terminal on stdin, so scripts write without a
    // question.
    if (c.ask_first && !c.system.ui.yes_no("undo", "Write these values to the controller?")) {
        c.err << "Nothing was changed\n";
        return kExitFailed;
    }
    const int written = apply_undo(c.system.tx, c.system.variables, steps);
    c.out << "undone: " << written << " of " << possible << "\n";
    // The settings are stored only when every possible step was written; a partial undo is never
    // stored and exits failed.
    if (written == possible && a.store) {
        c.system.tx.save_to_novram();
        c.out << "stored\n";
    }
    return written == possible ? kExitOk : kExitFailed;
}

}  // namespace

CommandRun declare_history(CLI::App& app) {
    auto args = std::make_shared<HistoryArgs>();
    app.add_option("--since", args->since, "only the entries from this date on (YYYY-MM-DD)");
    app.add_option("--var", args->number, "only the entries of this variable");
    app.add_option("--serial", args->serial, "the record of this serial number, without a controller");
    return bind_steps(args, check_history, run_history);
}

CommandRun declare_report(CLI::App& app) {
    auto args = std::make_shared<ReportArgs>();
    app.add_option("--out", args->out, "the PDF file to write")->required();
    app.add_option("--since", args->since, "the changes from this date on (YYYY-MM-DD; default today)");
    return bind_steps(args, check_report, run_report);
}

CommandRun declare_undo(CLI::App& app) {
    auto args = std::make_shared<UndoArgs>();
    app.add_option("ENTRY", args->entries, "the entries to undo, by their # in zarnctl history")->required();
    app.add_flag("--store", args->store, "store the settings when every value went back");
    // undo has no check step: the range of the entry numbers is only known once the record is
    // read.
    return bind_steps(args, nullptr, run_undo);
}

}  // namespace zarn::cli
