#pragma once

#include <string>
#include <string_view>
#include <type_traits>

// Reading and writing text in the format notation the controller's files and
// messages are described in (real numbers always with a point, in every locale):
//   %d       decimal integer (leading blanks skipped)
//   %x       hexadecimal integer
//   %f       real number; %f[p2] when writing means two decimals
//   %s[t44]  text up to (not including) the character with code 44, a comma;
//            %s[t61] up to "=". Without [t..] a text ends at white space.
// Any other character of the format must stand in the input as it is.
namespace zarn {

namespace scan_detail {

enum class Field { Int, Real, Text, Bad };

constexpr Field field_at(std::string_view fmt, size_t& i) {
    // i points at the character after '%'
    char c = fmt[i++];
    if (i < fmt.size() && fmt[i] == '[') {
        while (i < fmt.size() && fmt[i] != ']') ++i;
        if (i == fmt.size()) return Field::Bad;
        ++i;
    }
    switch (c) {
        case 'd':
        case 'x':
            return Field::Int;
        case 'f':
            return Field::Real;
        case 's':
            return Field::Text;
        default:
            return Field::Bad;
    }
}

template <class T>
constexpr Field field_of() {
    if constexpr (std::is_same_v<T, int>) return Field::Int;
    if constexpr (std::is_same_v<T, double>) return Field::Real;
    if constexpr (std::is_same_v<T, std::string>) return Field::Text;
    return Field::Bad;
}

template <class... Args>
constexpr bool matches(std::string_view fmt) {
    constexpr Field wanted[] = {field_of<Args>()..., Field::Bad};
    size_t arg = 0;
    for (size_t i = 0; i < fmt.size();) {
        if (fmt[i++] != '%') continue;
        if (i >= fmt.size()) return false;
        Field f = field_at(fmt, i);
        if (f == Field::Bad || arg >= sizeof...(Args) || wanted[arg] != f) return false;
        ++arg;
    }
    return arg == sizeof...(Args);
}

}  // namespace scan_detail

// A scan format whose conversions are checked against the argument types
// when the program is compiled.
template <class... Args>
struct ScanFormat {
    std::string_view text;
    template <class S>
    requires std::is_convertible_v<const S&, std::string_view>
    consteval ScanFormat(const S& s) : text(s) {
        if (!scan_detail::matches<Args...>(text)) throw "scan format does not fit the argument types";
    }
};

// One output of scan(): where a converted field goes.
struct ScanTarget {
    scan_detail::Field field;
    void* out;
};

int scan_fields(std::string_view input, std::string_view format, const ScanTarget* targets, int count);

// Converts the input field by field; returns how many fields were converted
// before the first one that did not fit. Fields that were not reached keep
// their values.
template <class... Args>
int scan(std::string_view input, std::type_identity_t<ScanFormat<Args...>> format, Args&... out) {
    const ScanTarget targets[] = {{scan_detail::field_of<Args>(), &out}...,
                                  {scan_detail::Field::Bad, nullptr}};
    return scan_fields(input, format.text, targets, static_cast<int>(sizeof...(Args)));
}

// printf-style formatting into a std::string, checked by the compiler. Real numbers are written
// with a point whatever the C library's locale, so files and texts read the same everywhere.
std::string strformat(const char* format, ...)
#if defined(__MINGW32__)
    // MinGW's plain printf checks against the Microsoft C library's formats; ours are the C99 ones.
    __attribute__((format(gnu_printf, 1, 2)))
#elif defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// A real with a fixed number of decimals ("%f[p2]").
std::string format_real(double value, int decimals);

// A whole text as a real number written with a point ("328.5", "-2", "1e3"); false for anything
// else, a decimal comma included.
bool parse_real_text(std::string_view text, double& out);

}  // namespace zarn
