#include "link/byte_text.h"

#include <cstdint>

#include "runtime/ascii.h"
#include "runtime/text_format.h"

namespace zarn {

// The 32-bit cast makes a negative value print as eight digits, e.g. -1 gives "FFFFFFFF".
std::string dectohex2(int value) { return strformat("%02X", static_cast<std::uint32_t>(value)); }

std::string dectohex4(int value) { return strformat("%04X", static_cast<std::uint32_t>(value)); }

// Joins the two bytes back together: hi 1, lo 44 gives 300.
int dectodec(int hi, int lo) { return hi * 256 + lo; }

// Digits past the fourth are ignored. A text of one or two characters leaves an empty low part,
// which hextodec reads as 0, e.g. "1" gives hi 1, lo 0.
void hexhilo_int(std::string_view hex, int& hi, int& lo) {
    std::string high(hex.substr(0, 2)), low(hex.size() > 2 ? hex.substr(2, 2) : std::string_view());
    hi = hextodec(high);
    lo = hextodec(low);
}

std::string hexhilo_string(int hi, int lo) { return dectohex2(hi) + dectohex2(lo); }

// Goes through the four-digit text: 300 gives "012C", so hi 1 and lo 44. For -1 the text is
// "FFFFFFFF", and its first four digits give hi 255, lo 255.
void dechilo_int(int value, int& hi, int& lo) { hexhilo_int(dectohex4(value), hi, lo); }

// Lower case is accepted only because each character is upper-cased in the caller's string. A
// non-hex character still shifts the value, so "1G" reads as 16. More than eight digits keep only
// the low 32 bits.
int hextodec(std::string& text) {
    std::uint32_t value = 0;
    for (char& c : text) {
        c = ascii_upper(c);
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return static_cast<int>(value);
}

int hextodec_int(std::string text) { return hextodec(text); }

// Unlike hextodec, lower-case digits fail here.
bool ishex(std::string_view text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

bool isaddr(std::string_view text) { return text.size() == 4 && ishex(text); }

// Bit 0 lands in the last character, so 5 gives "00000101"; bits above 7 are ignored.
std::string dec_to_bin_string(int value) {
    std::string out(8, '0');
    for (int bit = 0; bit < 8; ++bit)
        if (value & (1 << bit)) out[7 - bit] = '1';
    return out;
}

// Stops at the first negative entry, which ends the received data in these buffers.
std::string intbuf_to_string(std::span<const int> buffer) {
    std::string out;
    for (int entry : buffer) {
        if (entry < 0) break;
        out.push_back(static_cast<char>(entry));
    }
    return out;
}

std::string intbuf_to_string_commas(std::span<const int> buffer) {
    std::string out;
    for (int entry : buffer) {
        if (entry < 0) break;
        if (!out.empty()) out += ',';
        out += std::to_string(entry);
    }
    return out;
}

// Every entry equal to `code` is dropped, wherever it stands, up to the first negative entry.
std::string remove_first_last_codes(std::span<const int> buffer, int code) {
    std::string out;
    for (int entry : buffer) {
        if (entry < 0) break;
        if (entry != code) out.push_back(static_cast<char>(entry));
    }
    return out;
}

}  // namespace zarn
