#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace zarn {

// One line of a controller's service record: one write, or one store, as it went out.
struct JournalEntry {
    std::string time;  // local, with its offset: "2025-12-12T13:00:00+01:00"
    std::string program;
    std::string version;
    std::string operation;
    int number = 0;
    std::string name;
    // Counts (or the text of a text variable), "unknown" when no whole read was made; the value
    // in engineering units is empty for a text or a variable shown as counts.
    std::string before;
    std::string before_eng;
    std::string written;
    std::string written_eng;
    std::string unit;
    std::string result;  // kSent or one of the failures
    std::string stored;  // "yes" on a store, "no" on a write

    bool is_store() const { return stored == "yes"; }
    bool failed() const { return result != kSent; }

    static constexpr const char* kSent = "sent";
    static constexpr const char* kNotSent = "failed: not sent";
    static constexpr const char* kCutShort = "failed: cut short";
    static constexpr const char* kUnknown = "unknown";
};

// The first line of every record file.
std::string journal_header();
// One entry as a CSV line with its line end; a field holding a comma or a quote is quoted.
std::string journal_line(const JournalEntry& entry);
// False for a line that is not a whole entry (the header, a line cut short).
bool parse_journal_line(const std::string& line, JournalEntry& entry);
// The entries of a record file in the order written; an unreadable file gives none, and lines
// that are not whole entries are skipped.
std::vector<JournalEntry> read_journal_text(const std::string& text);

// For each entry, whether a store that went out followed it: the write is kept when the controller
// is switched off.
std::vector<bool> stored_since(const std::vector<JournalEntry>& entries);

// "2025-12-12T13:00:00+01:00" for a local time `t` whose offset from UTC is `offset_seconds`.
std::string journal_time(const std::tm& t, long offset_seconds);
// The offset from UTC of a local time, found without the platform's own fields.
long utc_offset_of(const std::tm& local);

}  // namespace zarn
