/*
 * Scans and formats text with a point as the decimal separator, whatever the C library's locale.
 * scan_fields walks a format string, matches literal characters exactly and reads each conversion
 * into the next typed target. strformat parses each printf conversion itself and formats the
 * floating kinds with std::to_chars. Every other kind goes to snprintf, which writes no decimal
 * point for them.
 */
#include "runtime/text_format.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "runtime/ascii.h"

namespace zarn {

namespace {

using scan_detail::Field;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool read_int(std::string_view in, size_t& pos, int base, int* out) {
    size_t i = pos;
    while (i < in.size() && is_blank(in[i])) ++i;
    bool negative = false;
    if (i < in.size() && (in[i] == '-' || in[i] == '+')) negative = in[i++] == '-';
    long long value = 0;
    size_t digits = 0;
    for (; i < in.size(); ++i, ++digits) {
        int d;
        char c = in[i];
        if (is_ascii_digit(c))
            d = c - '0';
        else if (base == 16 && is_ascii_hex_digit(c))
            d = ascii_upper(c) - 'A' + 10;
        else
            break;
        // Digits past about 2^40 stop adding, so a long run cannot overflow, though every digit is
        // still consumed. The result then clamps: "99999999999" gives INT_MAX.
        if (value < (1LL << 40)) value = value * base + d;
    }
    if (digits == 0) return false;
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    *out = static_cast<int>(value);
    pos = i;
    return true;
}

// A real number written with a point, whatever the C library's locale says; `consumed` is how
// many characters it took (0: none).
double real_prefix(std::string_view text, size_t& consumed) {
    consumed = 0;
    size_t sign = 0;
    if (!text.empty() && text[0] == '+') sign = 1;  // from_chars takes only a minus
    // "+-5" is refused, since from_chars would otherwise take the minus after the skipped plus.
    if (sign && text.size() > 1 && text[1] == '-') return 0.0;
    double value = 0.0;
    const char* first = text.data() + sign;
    const auto [stop, error] = std::from_chars(first, text.data() + text.size(), value);
    if (stop == first) return 0.0;
    // Out of range still ends where the number does; it is taken as the largest or 0.
    if (error == std::errc::result_out_of_range) value = text[sign] == '-' ? -HUGE_VAL : HUGE_VAL;
    // consumed counts from the start of text, so a skipped plus is included: "+2.5" gives 4.
    consumed = static_cast<size_t>(stop - text.data());
    return value;
}

bool read_real(std::string_view in, size_t& pos, double* out) {
    size_t i = pos;
    while (i < in.size() && is_blank(in[i])) ++i;
    size_t end = i;
    // Only characters that may belong to a number are passed on. "3.5e2kg" passes "3.5e2",
    // consumed is 5 and pos stops before "kg".
    while (end < in.size() && (is_ascii_digit(in[end]) || in[end] == '.' || in[end] == '-' ||
                               in[end] == '+' || in[end] == 'e' || in[end] == 'E'))
        ++end;
    size_t consumed = 0;
    const double value = real_prefix(in.substr(i, end - i), consumed);
    if (consumed == 0) return false;
    *out = value;
    pos = i + consumed;
    return true;
}

// Text up to the terminator character, or up to white space when there is none.
bool read_text(std::string_view in, size_t& pos, int terminator, std::string* out) {
    if (pos >= in.size()) return false;
    size_t i = pos;
    // Without a terminator, leading white space including line ends is skipped and the field stops
    // at the next white space. An all-blank rest fails.
    if (terminator < 0) {
        while (i < in.size() && is_ascii_space(in[i])) ++i;
        if (i >= in.size()) return false;
        size_t start = i;
        while (i < in.size() && !is_ascii_space(in[i])) ++i;
        *out = std::string(in.substr(start, i - start));
    } else {
        // With a terminator nothing is skipped and an empty field is accepted. pos stays on the
        // terminator, so the format's next literal can match it. A missing terminator takes the
        // rest of the input.
        size_t end = in.find(static_cast<char>(terminator), i);
        if (end == std::string_view::npos) end = in.size();
        *out = std::string(in.substr(i, end - i));
        i = end;
    }
    pos = i;
    return true;
}

// The [t..] modifier of a text field, -1 when absent.
int text_terminator(std::string_view fmt, size_t start, size_t end) {
    std::string_view mods = fmt.substr(start, end - start);
    size_t t = mods.find('t');
    if (t == std::string_view::npos) return -1;
    int value = 0;
    // The digits after 't' are a character code in decimal: modifiers "t59" give 59, and a bare
    // "t" gives 0.
    for (size_t i = t + 1; i < mods.size() && is_ascii_digit(mods[i]); ++i)
        value = value * 10 + (mods[i] - '0');
    return value;
}

}  // namespace

int scan_fields(std::string_view in, std::string_view fmt, const ScanTarget* targets, int count) {
    size_t pos = 0;
    int converted = 0;
    for (size_t i = 0; i < fmt.size();) {
        char c = fmt[i];
        if (c != '%') {
            // Literal characters, spaces included, must match the input exactly; a mismatch or the
            // end of input stops the scan with the count so far.
            if (pos >= in.size() || in[pos] != c) return converted;
            ++pos;
            ++i;
            continue;
        }
        ++i;
        char kind = fmt[i];
        size_t mods_start = i + 1;
        // text_terminator reads the modifiers from mods_start up to the index that i holds after
        // field_at.
        Field field = scan_detail::field_at(fmt, i);
        size_t mods_end = i;
        // A field whose kind differs from the next target's, or one with no target left, stops the
        // scan. The targets must therefore list the fields in format order.
        if (converted >= count || field != targets[converted].field) return converted;
        void* out = targets[converted].out;
        bool ok = false;
        switch (field) {
            case Field::Int:
                ok = read_int(in, pos, kind == 'x' ? 16 : 10, static_cast<int*>(out));
                break;
            case Field::Real:
                ok = read_real(in, pos, static_cast<double*>(out));
                break;
            case Field::Text:
                ok = read_text(in, pos, text_terminator(fmt, mods_start, mods_end),
                               static_cast<std::string*>(out));
                break;
            case Field::Bad:
                break;
        }
        if (!ok) return converted;
        ++converted;
    }
    return converted;
}

namespace {

// One conversion of a printf format: "%-10.3f" and the like.
struct Conversion {
    std::string flags;
    int width = -1;
    int precision = -1;
    std::string length;
    char kind = 0;
};

// Parses the conversion after a '%'; a '*' takes its number from the arguments.
Conversion parse_conversion(const char*& f, va_list& args) {
    Conversion c;
    while (*f && std::string_view("-+ #0").find(*f) != std::string_view::npos) c.flags += *f++;
    if (*f == '*') {
        c.width = va_arg(args, int);
        ++f;
        // A negative '*' width means left alignment: -8 becomes width 8 with the '-' flag.
        if (c.width < 0) {
            c.flags += '-';
            c.width = -c.width;
        }
    } else if (is_ascii_digit(*f)) {
        c.width = 0;
        while (is_ascii_digit(*f)) c.width = c.width * 10 + (*f++ - '0');
    }
    if (*f == '.') {
        ++f;
        c.precision = 0;
        if (*f == '*') {
            // A negative '*' precision stays negative and later counts as no precision at all.
            c.precision = va_arg(args, int);
            ++f;
        } else {
            while (is_ascii_digit(*f)) c.precision = c.precision * 10 + (*f++ - '0');
        }
    }
    while (*f && std::string_view("hljztL").find(*f) != std::string_view::npos) c.length += *f++;
    // At the end of the format kind is 0 and f stays on the terminator, so strformat's loop ends
    // and nothing is printed.
    c.kind = *f ? *f++ : 0;
    return c;
}

bool has_flag(const Conversion& c, char flag) { return c.flags.find(flag) != std::string::npos; }

// A floating conversion with a point for a decimal separator in every locale.
std::string format_floating(const Conversion& c, double value) {
    const char kind = ascii_lower(c.kind);
    // The default precision is 6; for 'g' a precision of 0 counts as 1, as in printf.
    const int precision = c.precision < 0 ? 6 : c.precision;
    std::chars_format style = std::chars_format::fixed;
    if (kind == 'e') style = std::chars_format::scientific;
    if (kind == 'g') style = std::chars_format::general;
    if (kind == 'a') style = std::chars_format::hex;
    char digits[512];
    std::to_chars_result r{};
    if (std::isfinite(value))
        r = std::to_chars(digits, digits + sizeof digits, value, style,
                          kind == 'g' && precision == 0 ? 1 : precision);
    std::string body = !std::isfinite(value) ? (std::isnan(value) ? "nan"
                                                : value < 0       ? "-inf"
                                                                  : "inf")
                       : r.ec == std::errc() ? std::string(digits, r.ptr)
                                             : std::string("?");
    // An upper-case kind upper-cases the whole body: "%.1E" of 1.5 gives "1.5E+00", and an
    // infinite "%F" gives "INF".
    if (ascii_upper(c.kind) == c.kind)
        for (char& ch : body) ch = ascii_upper(ch);
    std::string sign;
    // The sign is split off so zero padding goes between it and the digits: "%08.2f" of -3.5 gives
    // "-0003.50".
    if (!body.empty() && body[0] == '-') {
        sign = "-";
        body.erase(0, 1);
    } else if (has_flag(c, '+')) {
        sign = "+";
    } else if (has_flag(c, ' ')) {
        sign = " ";
    }
    const size_t shown = sign.size() + body.size();
    const size_t pad = c.width > static_cast<int>(shown) ? static_cast<size_t>(c.width) - shown : 0;
    if (has_flag(c, '-')) return sign + body + std::string(pad, ' ');
    if (has_flag(c, '0') && std::isfinite(value)) return sign + std::string(pad, '0') + body;
    return std::string(pad, ' ') + sign + body;
}

// Any other conversion through the C library, which writes no decimal point for them.
template <class T>
std::string format_with_library(const Conversion& c, T value) {
    std::string spec = "%" + c.flags;
    if (c.width >= 0) spec += std::to_string(c.width);
    if (c.precision >= 0) spec += "." + std::to_string(c.precision);
    spec += c.length;
    spec += c.kind;
    // The first call only measures; the buffer gets one byte more for the terminating zero. A
    // negative result gives an empty string.
    const int size = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (size <= 0) return {};
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    std::snprintf(buffer.data(), buffer.size(), spec.c_str(), value);
    return std::string(buffer.data(), static_cast<size_t>(size));
}

template <class Signed, class Unsigned>
std::string format_integer(const Conversion& c, va_list& args) {
    const bool is_signed = c.kind == 'd' || c.kind == 'i';
    // The length modifier chooses the type read from the arguments. d and i read it signed, while
    // o, u, x and X read it unsigned.
    if (is_signed) return format_with_library(c, static_cast<Signed>(va_arg(args, Signed)));
    return format_with_library(c, static_cast<Unsigned>(va_arg(args, Unsigned)));
}

std::string format_conversion(const Conversion& c, va_list& args) {
    switch (c.kind) {
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            if (c.length == "ll") return format_integer<long long, unsigned long long>(c, args);
            if (c.length == "l") return format_integer<long, unsigned long>(c, args);
            if (c.length == "z" || c.length == "t")
                return format_integer<std::ptrdiff_t, std::size_t>(c, args);
            if (c.length == "j") return format_integer<std::intmax_t, std::uintmax_t>(c, args);
            // int, and the short kinds that arrive promoted to int.
            return format_integer<int, unsigned>(c, args);
        case 'c':
            return format_with_library(c, va_arg(args, int));
        case 's':
            return format_with_library(c, va_arg(args, const char*));
        case 'p':
            return format_with_library(c, va_arg(args, void*));
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            // A long double argument is read as such, then narrowed to double.
            if (c.length == "L") return format_floating(c, static_cast<double>(va_arg(args, long double)));
            return format_floating(c, va_arg(args, double));
        case '%':
            return "%";
        default:
            return {};
    }
}

}  // namespace

std::string strformat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out;
    for (const char* f = format; *f;) {
        if (*f != '%') {
            out += *f++;
            continue;
        }
        ++f;
        // args goes by reference, so each conversion, '*' widths included, takes its arguments in
        // order from one list.
        out += format_conversion(parse_conversion(f, args), args);
    }
    va_end(args);
    return out;
}

std::string format_real(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    // Decimals are clamped to 0..15, so format_real(2.75, -1) gives "3".
    if (decimals > 15) decimals = 15;
    return strformat("%.*f", decimals, value);
}

bool parse_real_text(std::string_view text, double& out) {
    size_t consumed = 0;
    const double value = real_prefix(text, consumed);
    // The whole text must be the number: "12.5 " fails on its trailing blank, while "+12.5"
    // passes.
    if (consumed == 0 || consumed != text.size()) return false;
    out = value;
    return true;
}

}  // namespace zarn
