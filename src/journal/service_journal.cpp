#include "journal/service_journal.h"

#include <system_error>

#include "runtime/atomic_file.h"
#include "runtime/file_open.h"
#include "variables/engineering_text.h"
#include "variables/scaling.h"
#include "variables/variable_numbers.h"

namespace zarn {

namespace {

std::string trimmed(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
    return text.substr(first, last - first);
}

// A serial number as a file name: letters, digits, '-', '_' and '.' stay, the rest become '_'.
std::string file_name_of(const std::string& serial) {
    std::string name;
    for (char c : serial) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           c == '-' || c == '_' || c == '.';
        name += plain ? c : '_';
    }
    if (name.find_first_not_of('.') == std::string::npos) name = "_" + name;
    return name;
}

std::string read_whole(const std::filesystem::path& path) {
    std::string text;
    std::FILE* file = open_file(path, "rb");
    if (!file) return text;
    char buffer[8192];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    std::fclose(file);
    return text;
}

}  // namespace

std::string ServiceJournal::now_text() {
    const std::tm t = clock_.local_time();
    return journal_time(t, utc_offset_of(t));
}

void ServiceJournal::visit_started() {
    visit_start_ = now_text();
    unknown_told_ = false;
}

bool ServiceJournal::in_this_visit(const JournalEntry& entry) const {
    return !visit_start_.empty() && entry.time >= visit_start_;
}

std::string ServiceJournal::connected_serial() const {
    const Variable* v = vars_.find(kSerialNumber);
    return v && v->from_controller ? trimmed(v->text) : std::string();
}

std::filesystem::path ServiceJournal::file_of(const std::string& serial) const {
    return folder / ((serial.empty() ? std::string(kUnknownController) : file_name_of(serial)) + ".csv");
}

std::vector<JournalEntry> ServiceJournal::entries_of(const std::string& serial) const {
    return read_journal_text(read_whole(file_of(serial)));
}

JournalEntry ServiceJournal::entry_of(const ControllerWrite& write) {
    JournalEntry e;
    e.time = now_text();
    e.program = program;
    e.version = version;
    e.number = write.number;
    e.result = write.outcome == ControllerWrite::Outcome::sent       ? JournalEntry::kSent
               : write.outcome == ControllerWrite::Outcome::not_sent ? JournalEntry::kNotSent
                                                                     : JournalEntry::kCutShort;
    const Variable* v = vars_.find(write.number);
    if (v) e.name = v->name;
    if (write.kind == ControllerWrite::Kind::store) {
        e.operation = "Settings stored";
        e.stored = "yes";
        return e;
    }
    e.operation = write.operation.empty() ? "Setting changed" : write.operation;
    e.stored = "no";
    if (write.kind == ControllerWrite::Kind::text) {
        // A text as read ends with the reply's CR and the byte after it.
        e.before = write.before_known ? trimmed(write.before_text) : JournalEntry::kUnknown;
        e.written = write.text;
        return e;
    }
    e.before = write.before_known ? std::to_string(write.before) : JournalEntry::kUnknown;
    e.written = std::to_string(write.value);
    if (v && shown_in_engineering_units(*v)) {
        const int u = unit_index(vars_);
        e.unit = shown_unit(*v, u);
        if (write.before_known) e.before_eng = engineering_text(vars_, *v, write.before, u);
        e.written_eng = engineering_text(vars_, *v, write.value, u);
    }
    return e;
}

void ServiceJournal::record(const ControllerWrite& write) {
    const std::string serial = connected_serial();
    if (serial.empty() && !unknown_told_) {
        unknown_told_ = true;
        problem.raise(
            "The controller's serial number could not be read: its writes are kept in the record "
            "of an unknown controller.");
    }
    const std::filesystem::path path = file_of(serial);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string text = journal_line(entry_of(write));
    if (!std::filesystem::exists(path, ec) || std::filesystem::file_size(path, ec) == 0)
        text = journal_header() + text;
    // On the disk itself, not only handed to the system, so that the entry outlasts a power cut as
    // well as a crash: the sync takes place within the wait before the write frame (well under a
    // millisecond as a rule, bench_journal_append), so the wire does not wait for it.
    if (append_to_file(path, text, Durability::on_disk) == FileWrite::written) {
        failing_ = false;
        return;
    }
    incomplete_ = true;
    // Told once for each run of failures, so a full disk does not stop a settings file being sent.
    if (failing_) return;
    failing_ = true;
    problem.raise("The service record is incomplete: a write could not be recorded in " + path.string() +
                  " (is the disk full?). The controller was written all the same.");
}

}  // namespace zarn
