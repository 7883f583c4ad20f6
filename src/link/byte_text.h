#pragma once

#include <span>
#include <string>
#include <string_view>

// Conversions between numbers, the two bytes of a frame and their texts.
namespace zarn {

// Upper-case hexadecimal, at least two digits ("05", "12C").
std::string dectohex2(int value);
// Upper-case hexadecimal of the 32-bit form, at least four digits ("00FF").
std::string dectohex4(int value);
int dectodec(int hi, int lo);
// Digits 1-2 and 3-4 of a hexadecimal text as two bytes.
void hexhilo_int(std::string_view hex, int& hi, int& lo);
std::string hexhilo_string(int hi, int lo);
// The two bytes of a 16-bit value as sent on the wire: hi = value / 256, lo = value % 256
// for 0..65535. Of a wider value only the first four hexadecimal digits count.
void dechilo_int(int value, int& hi, int& lo);
// Reads a hexadecimal text (upper-cased in place); other characters count as 0.
int hextodec(std::string& text);
int hextodec_int(std::string text);
// Every character is 0-9 or A-F (upper case only); true for an empty text.
bool ishex(std::string_view text);
bool isaddr(std::string_view text);
// Eight "0"/"1" characters of the low byte, most significant first.
std::string dec_to_bin_string(int value);
std::string intbuf_to_string(std::span<const int> buffer);
std::string intbuf_to_string_commas(std::span<const int> buffer);
std::string remove_first_last_codes(std::span<const int> buffer, int code);

}  // namespace zarn
