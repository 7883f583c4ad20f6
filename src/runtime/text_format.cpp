#include "runtime/text_format.h"

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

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
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
            d = std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
        else
            break;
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

bool read_real(std::string_view in, size_t& pos, double* out) {
    size_t i = pos;
    while (i < in.size() && is_blank(in[i])) ++i;
    // strtod needs a terminated copy; fields are short.
    size_t end = i;
    while (end < in.size() && (std::isdigit(static_cast<unsigned char>(in[end])) || in[end] == '.' ||
                               in[end] == '-' || in[end] == '+' || in[end] == 'e' || in[end] == 'E'))
        ++end;
    std::string field(in.substr(i, end - i));
    if (field.empty()) return false;
    char* stop = nullptr;
    double value = std::strtod(field.c_str(), &stop);
    if (stop == field.c_str()) return false;
    *out = value;
    pos = i + static_cast<size_t>(stop - field.c_str());
    return true;
}

// Text up to the terminator character, or up to white space when there is none.
bool read_text(std::string_view in, size_t& pos, int terminator, std::string* out) {
    if (pos >= in.size()) return false;
    size_t i = pos;
    if (terminator < 0) {
        while (i < in.size() && std::isspace(static_cast<unsigned char>(in[i]))) ++i;
        if (i >= in.size()) return false;
        size_t start = i;
        while (i < in.size() && !std::isspace(static_cast<unsigned char>(in[i]))) ++i;
        *out = std::string(in.substr(start, i - start));
    } else {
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
    for (size_t i = t + 1; i < mods.size() && std::isdigit(static_cast<unsigned char>(mods[i])); ++i)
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
            if (pos >= in.size() || in[pos] != c) return converted;
            ++pos;
            ++i;
            continue;
        }
        ++i;
        char kind = fmt[i];
        size_t mods_start = i + 1;
        Field field = scan_detail::field_at(fmt, i);
        size_t mods_end = i;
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

std::string strformat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (size > 0) {
        std::vector<char> buffer(static_cast<size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        out.assign(buffer.data(), static_cast<size_t>(size));
    }
    va_end(args);
    return out;
}

std::string format_real(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 15) decimals = 15;
    return strformat("%.*f", decimals, value);
}

}  // namespace zarn
