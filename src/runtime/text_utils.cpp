/*
 * Small string helpers used across the program: copying, trimming and filtering 8-bit text,
 * comparing and searching without regard to case through ascii_lower, and percentage arithmetic.
 * Each function stands alone and keeps no state.
 */
#include "runtime/text_utils.h"

#include <algorithm>

#include "runtime/ascii.h"
#include "runtime/text_format.h"

namespace zarn {

namespace {
char lower(char c) { return ascii_lower(c); }
}  // namespace

std::string copy_intbuf_charbuf(std::span<const int> ints) {
    std::string out;
    for (size_t i = 0; i < ints.size() && i < 1000; ++i) {
        if (ints[i] <= 0) break;
        out.push_back(static_cast<char>(ints[i]));
    }
    return out;
}

int copy_into_string(size_t position, std::string& target, std::string_view source) {
    // Pads with spaces when target is too short: target "ab", position 4, source "xy" gives "ab
    // xy" and returns 2.
    if (target.size() < position + source.size()) target.resize(position + source.size(), ' ');
    target.replace(position, source.size(), source);
    return static_cast<int>(source.size());
}

std::string without_line_end(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
    return std::string(text);
}

// When the text is all spaces, find_first_not_of gives npos and erase clears the whole string.
void ltrim_spaces(std::string& text) { text.erase(0, text.find_first_not_of(' ')); }

// Every CR and LF becomes a space wherever it stands, so the length stays the same.
void replace_13_space(std::string& text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
}

std::string copy_replace_char(std::string_view source, char old_char, char new_char) {
    std::string out(source);
    std::replace(out.begin(), out.end(), old_char, new_char);
    return out;
}

std::string setstring(std::string_view a, std::string_view b) {
    std::string out(a);
    out += b;
    return out;
}

void stripspace(std::string& text) { std::erase(text, ' '); }

void stripjunk(std::string& text) {
    std::erase_if(text, [](char c) {
        auto code = static_cast<unsigned char>(c);
        return code < 20 || code > 123;
    });
}

void stripjunk_end(std::string& text) {
    // The loop stops at one character, so "A\r\n" becomes "A" while a lone "\r" is kept.
    while (text.size() > 1) {
        auto code = static_cast<unsigned char>(text.back());
        if (code >= 33 && code <= 123) break;
        text.pop_back();
    }
}

void stripchar_end(std::string& text) {
    while (text.size() > 1 && !is_ascii_digit(text.back())) text.pop_back();
}

bool streq(std::string_view a, std::string_view b) { return a == b; }

bool streq_ul(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool strfind(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// An empty part counts as found, because strpos_ul returns 1 for it.
bool strfind_ul(std::string_view text, std::string_view part) { return strpos_ul(text, part) > 0; }

int strpos_ul(std::string_view text, std::string_view part) {
    auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                          [](char x, char y) { return lower(x) == lower(y); });
    // std::search returns the start for an empty part, so the result is then 1; "Hello" and "LL"
    // give 3.
    if (it == text.end() && !part.empty()) return 0;
    return static_cast<int>(it - text.begin()) + 1;
}

int return_percent(int part, int whole) {
    if (whole == 0) return 0;
    // Truncates toward zero: 1 of 3 is 33.33, returned as 33.
    return static_cast<int>(100.0 * part / whole);
}

double return_percent_dbl(int part, int whole) { return return_percent_dblin(part, whole); }

double return_percent_dblin(double part, double whole) { return whole == 0 ? 0.0 : 100.0 * part / whole; }

std::string return_percent_char(int part, int whole) {
    // 1 of 8 gives 12.5 and so "12.5%".
    return format_real(return_percent_dbl(part, whole), 1) + "%";
}

// Only 1 maps to 0; 0 and every other value map to 1.
int toggle_int(int flag) { return flag == 1 ? 0 : 1; }

std::string txt_int(std::string_view prefix, int number, std::string_view suffix) {
    // %.*s prints each view by its length, so neither needs a terminating NUL. "Step", 3, "done"
    // gives "Step 3 done", and an empty prefix leaves a leading space.
    return strformat("%.*s %d %.*s", static_cast<int>(prefix.size()), prefix.data(), number,
                     static_cast<int>(suffix.size()), suffix.data());
}

}  // namespace zarn
