#pragma once
// Numbers read from settings texts the way a wide input stream with the classic locale
// reads them, without touching the process locale: leading white space skipped, an
// optional sign, decimal digits only (no base prefix, no grouping), for floating-point
// types also a fraction after "." and an exponent. Reading stops at the first character
// that cannot continue the number and ignores the rest ("12abc" gives 12, "0x10" gives 0).
//
// A text without digits, or whose number lies outside the type's range, gives no value.
// Unsigned types accept a leading "-" and wrap around ("-1" gives the largest value), as
// the stream does; a magnitude beyond the type's range still gives no value. Texts such as
// "inf", "nan" or hexadecimal floats are not numbers here.
//
// Pure functions; any thread.

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace settings_number_detail {

// The white space of the classic locale.
constexpr bool is_classic_space(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

constexpr bool is_digit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// The position of the first character after the leading white space.
std::size_t skip_space(std::wstring_view text);

}  // namespace settings_number_detail

// An integer of type T (any integral type but bool) from the start of the text.
template <typename T>
std::optional<T> read_stream_integer(std::wstring_view text) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    using namespace settings_number_detail;
    std::size_t pos = skip_space(text);
    bool negative = false;
    if (pos < text.size() && (text[pos] == L'+' || text[pos] == L'-')) {
        negative = text[pos] == L'-';
        ++pos;
    }
    std::string digits;
    while (pos < text.size() && is_digit(text[pos]))
        digits += static_cast<char>(text[pos++]);
    if (digits.empty())
        return std::nullopt;

    // The magnitude in the widest unsigned type; from_chars refuses a sign of its own for
    // unsigned types, so the sign is applied here.
    uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;

    if constexpr (std::is_unsigned_v<T>) {
        if (magnitude > std::numeric_limits<T>::max())
            return std::nullopt;
        const T value = static_cast<T>(magnitude);
        return negative ? static_cast<T>(T(0) - value) : value;
    } else {
        using Wide = int64_t;
        const uint64_t limit = negative ? uint64_t(std::numeric_limits<T>::max()) + 1
                                        : uint64_t(std::numeric_limits<T>::max());
        if (magnitude > limit)
            return std::nullopt;
        if (negative)
            return static_cast<T>(magnitude == limit ? std::numeric_limits<T>::min()
                                                     : -static_cast<Wide>(magnitude));
        return static_cast<T>(magnitude);
    }
}

// A float or double from the start of the text. An exponent counts only when at least
// one digit follows "e" (and its sign); otherwise reading stops before the "e".
template <typename T>
std::optional<T> read_stream_float(std::wstring_view text) {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
    using namespace settings_number_detail;
    std::size_t pos = skip_space(text);
    std::string number;
    if (pos < text.size() && (text[pos] == L'+' || text[pos] == L'-')) {
        if (text[pos] == L'-')
            number += '-';
        ++pos;
    }
    std::size_t mantissa_digits = 0;
    while (pos < text.size() && is_digit(text[pos])) {
        number += static_cast<char>(text[pos++]);
        ++mantissa_digits;
    }
    if (pos < text.size() && text[pos] == L'.') {
        number += '.';
        ++pos;
        while (pos < text.size() && is_digit(text[pos])) {
            number += static_cast<char>(text[pos++]);
            ++mantissa_digits;
        }
    }
    if (mantissa_digits == 0)
        return std::nullopt;
    if (pos < text.size() && (text[pos] == L'e' || text[pos] == L'E')) {
        std::size_t exp_pos = pos + 1;
        std::string exponent = "e";
        if (exp_pos < text.size() && (text[exp_pos] == L'+' || text[exp_pos] == L'-'))
            exponent += static_cast<char>(text[exp_pos++]);
        const std::size_t first_digit = exp_pos;
        while (exp_pos < text.size() && is_digit(text[exp_pos]))
            exponent += static_cast<char>(text[exp_pos++]);
        if (exp_pos > first_digit)
            number += exponent;
    }

    T value{};
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::general);
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return value;
}
