/*
 * Moves variables between the store and three files: the definition file sets which numbers exist,
 * their kinds and defaults; the factory default file overwrites values of numbers already defined;
 * the non-volatile file is read back into the store and written out whole. Definitions must be
 * loaded before factory defaults, since those touch only existing numbers, while a non-volatile
 * load may add numbers the store lacks, taking the kind from whether the value is quoted.
 */
#include "sim/variable_files.h"

#include <fstream>
#include <string>
#include <vector>

#include "runtime/atomic_file.h"
#include "runtime/line_reader.h"
#include "runtime/text_format.h"
#include "sim/definition_fields.h"

namespace zarn::sim {

namespace {

constexpr int kTextKind = 3;

// Printable ASCII other than the backslash passes unchanged; every other byte becomes \xHH in
// upper-case hex, so a\b is written a\x5Cb and unescape_text reads it back byte for byte.
std::string escape_text(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 32 && c <= 126 && c != '\\')
            out.push_back(static_cast<char>(c));
        else
            out += strformat("\\x%02X", c);
    }
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string unescape_text(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The check i + 3 < size keeps text[i + 3] in range; a backslash not followed by x and two
        // hex digits, such as a trailing \x4, is copied as it stands.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            int high = hex_digit(text[i + 2]);
            int low = hex_digit(text[i + 3]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 3;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace

bool load_definitions(const std::filesystem::path& path, VariableStore& store) {
    LineReader reader(path);
    if (!reader.is_open()) return false;
    std::vector<std::string> lines;
    std::string line;
    // The lines are gathered first so the loop below can pass over a scale line by index.
    while (ini_read_line(reader, line) > 0) {
        // A comment between a definition and its scale line does not separate them.
        if (!line.empty() && line[0] == '*') continue;
        lines.push_back(line);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        std::optional<VariableLine> d = read_variable_line(lines[i]);
        // A line that does not parse, or whose number lies outside 0..kMaxNumber, is skipped
        // before the scale check, so a scale line after it is read as a definition of its own.
        if (!d || d->number < 0 || d->number > VariableStore::kMaxNumber) continue;
        // Linear and pressure scales (types 1 and 2) take the next line.
        if (d->scale_type == 1 || d->scale_type == 2) ++i;
        // The scale line is already passed over here, so a nameless or kind-0 definition still
        // consumes it.
        if (d->name.empty() || d->kind == 0) continue;
        if (d->kind == kTextKind) {
            store.define_text(d->number, d->max_value);
        } else {
            store.define_number(d->number);
            store.set_value(d->number, d->default_value);
        }
    }
    return true;
}

void load_factory_defaults(const std::filesystem::path& path, VariableStore& store) {
    LineReader reader(path);
    if (!reader.is_open()) return;
    std::string line;
    while (ini_read_line(reader, line) > 0) {
        // Lines starting with ':' or lacking '=' are skipped; a numeric value that does not scan
        // leaves the old value in place.
        if (line.empty() || line[0] == ':') continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        int number = 0;
        if (scan(std::string_view(line).substr(0, equals), "%d", number) != 1) continue;
        if (number < 1 || number > VariableStore::kMaxNumber || !store.exists(number)) continue;
        std::string value_part = line.substr(equals + 1);
        if (store.is_text(number)) {
            store.set_text(number, value_part);
        } else {
            int value = 0;
            if (scan(value_part, "%d", value) == 1) store.set_value(number, value);
        }
    }
}

bool load_nonvolatile(const std::filesystem::path& path, VariableStore& store) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t equals = line.find('=');
        int number = 0;
        if (equals == std::string::npos || scan(line.substr(0, equals), "%d", number) != 1) continue;
        if (number < 0 || number > VariableStore::kMaxNumber) continue;
        std::string_view value_part = std::string_view(line).substr(equals + 1);
        // A value is text only with quotes at both ends and two characters at least: 7="" is an
        // empty text, while 7=" is taken as a number, fails to scan and changes nothing.
        const bool quoted = value_part.size() >= 2 && value_part.front() == '"' && value_part.back() == '"';
        // A definition file changed since the store keeps its own idea of the kind.
        if (store.exists(number) && store.is_text(number) != quoted) continue;
        if (quoted) {
            store.set_text(number, unescape_text(value_part.substr(1, value_part.size() - 2)));
        } else {
            int value = 0;
            if (scan(value_part, "%d", value) == 1) store.set_value(number, value);
        }
    }
    return true;
}

bool save_nonvolatile(const std::filesystem::path& path, const VariableStore& store) {
    std::string text = "* zarnsim non-volatile memory: N=VALUE or N=\"TEXT\"\n";
    // for_each visits in ascending number order, so the file lists every variable sorted, numeric
    // ones even when they hold 0.
    store.for_each([&](int number, bool is_text, int value, const std::string& stored) {
        text += std::to_string(number) + "=" +
                (is_text ? "\"" + escape_text(stored) + "\"" : std::to_string(value)) + "\n";
    });
    return write_file_atomically(path, text, nullptr);
}

}  // namespace zarn::sim
