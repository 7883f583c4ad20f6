#pragma once

#include <span>
#include <string>
#include <string_view>

// Small text helpers shared by the whole program. Texts are 8-bit strings.
namespace zarn {

// Characters from an int buffer up to its first negative entry, its first 0
// or 1000 entries, whichever comes first.
std::string copy_intbuf_charbuf(std::span<const int> ints);
// Writes source into target from position on (growing target when needed); returns the count.
int copy_into_string(size_t position, std::string& target, std::string_view source);

void ltrim_spaces(std::string& text);
// The text without the CR and LF characters at its end (a controller's texts end with CR LF).
std::string without_line_end(std::string_view text);
void replace_13_space(std::string& text);
std::string copy_replace_char(std::string_view source, char old_char, char new_char);
std::string setstring(std::string_view a, std::string_view b);
void stripspace(std::string& text);
// Keeps only characters with codes 20 to 123.
void stripjunk(std::string& text);
// Cuts trailing characters outside codes 33 to 123; never the first character.
void stripjunk_end(std::string& text);
// Cuts trailing characters that are not digits; never the first character.
void stripchar_end(std::string& text);

bool streq(std::string_view a, std::string_view b);
bool streq_ul(std::string_view a, std::string_view b);
bool strfind(std::string_view text, std::string_view part);
bool strfind_ul(std::string_view text, std::string_view part);
// 1-based position of part in text ignoring case; 0 when absent.
int strpos_ul(std::string_view text, std::string_view part);

// 100 * part / whole; 0 when whole is 0.
int return_percent(int part, int whole);
double return_percent_dbl(int part, int whole);
double return_percent_dblin(double part, double whole);
// "12.5%"
std::string return_percent_char(int part, int whole);

int toggle_int(int flag);

// "%s %d %s"
std::string txt_int(std::string_view prefix, int number, std::string_view suffix);

}  // namespace zarn
