/*
 * Turns service record entries to and from CSV lines of thirteen fields, and makes the time stamps
 * they carry. read_journal_text keeps only the lines parse_journal_line accepts. stored_since
 * marks the entries a later successful store covers.
 */
#include "journal/journal_entry.h"

#include <cstdio>
#include <cstdlib>

namespace zarn {

namespace {

constexpr int kFieldCount = 13;

std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        // A line end inside a field becomes a space so that each entry stays on one line, which is
        // what the reader splits on.
        if (c == '\r' || c == '\n') c = ' ';
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The fields of one CSV line; false when a quote is left open.
bool split_csv(const std::string& line, std::vector<std::string>& fields) {
    fields.assign(1, std::string());
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"')
                fields.back() += c;
            else if (i + 1 < line.size() && line[i + 1] == '"')
                fields.back() += line[++i];
            else
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return !quoted;
}

// Days from the Unix epoch to a civil date, negative before it. Months are counted from March, so
// a leap day falls at the end of the counted year.
long days_from_civil(long y, long m, long d) {
    y -= m <= 2 ? 1 : 0;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Reads the fields as if they were UTC and gives seconds since the epoch, so two sets of fields
// can be subtracted.
long seconds_of(const std::tm& t) {
    return days_from_civil(t.tm_year + 1900L, t.tm_mon + 1L, t.tm_mday) * 86400L + t.tm_hour * 3600L +
           t.tm_min * 60L + t.tm_sec;
}

}  // namespace

std::string journal_header() {
    return "Time,Program,Version,Operation,Variable,Name,Before,Before (eng),Written,Written (eng),Unit,"
           "Result,Stored\n";
}

std::string journal_line(const JournalEntry& e) {
    const std::string fields[kFieldCount] = {
        e.time, e.program, e.version,    e.operation, std::to_string(e.number),
        e.name, e.before,  e.before_eng, e.written,   e.written_eng,
        e.unit, e.result,  e.stored};
    std::string line;
    for (int i = 0; i < kFieldCount; ++i) {
        if (i > 0) line += ',';
        line += csv_field(fields[i]);
    }
    return line + "\n";
}

bool parse_journal_line(const std::string& line, JournalEntry& e) {
    std::vector<std::string> f;
    // A line is taken only with exactly thirteen fields and no open quote; the header then fails
    // the variable number check below.
    if (!split_csv(line, f) || f.size() != kFieldCount) return false;
    char* end = nullptr;
    const long number = std::strtol(f[4].c_str(), &end, 10);
    // strtol must use the whole field: "12a" leaves end on 'a' and the line is refused.
    if (f[4].empty() || *end != '\0') return false;
    if (f[12] != "yes" && f[12] != "no") return false;
    e = JournalEntry{f[0], f[1],  f[2],  f[3], static_cast<int>(number), f[5], f[6], f[7], f[8],
                     f[9], f[10], f[11], f[12]};
    return true;
}

std::vector<JournalEntry> read_journal_text(const std::string& text) {
    std::vector<JournalEntry> entries;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without its line end was cut short by a crash: not a whole entry.
        if (end == std::string::npos) break;
        std::string line = text.substr(start, end - start);
        // A CR before the line end is dropped, so a file with CRLF endings still reads.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        JournalEntry entry;
        if (parse_journal_line(line, entry)) entries.push_back(entry);
        start = end + 1;
    }
    return entries;
}

std::vector<bool> stored_since(const std::vector<JournalEntry>& entries) {
    std::vector<bool> stored(entries.size(), false);
    bool store_follows = false;
    // Walking from the newest entry back, a successful store marks itself and every entry before
    // it; a failed store marks nothing.
    for (size_t i = entries.size(); i-- > 0;) {
        if (entries[i].is_store() && !entries[i].failed()) store_follows = true;
        stored[i] = store_follows;
    }
    return stored;
}

std::string journal_time(const std::tm& t, long offset_seconds) {
    const char sign = offset_seconds < 0 ? '-' : '+';
    // The offset is written in hours and minutes: -5400 s is 90 minutes, written "-01:30".
    const long offset = std::labs(offset_seconds) / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, sign, offset / 60, offset % 60);
    return text;
}

long utc_offset_of(const std::tm& local) {
    std::tm copy = local;
    const std::time_t at = std::mktime(&copy);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &at);
#else
    gmtime_r(&at, &utc);
#endif
    // The local and UTC fields of one instant, both counted as if UTC, differ by the offset: 13:00
    // local against 12:00 UTC gives 3600.
    return seconds_of(local) - seconds_of(utc);
}

}  // namespace zarn
