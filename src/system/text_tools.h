#pragma once
// Building, joining, cutting and testing wide texts; printf-style formatting; the text
// form of a GUID; lists of integers. Stateless; any thread.
//
// utils::starts_with and utils::trim (text_helpers.h) belong to the same family.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/printf.h>
#include <fmt/xchar.h>

namespace utils {

// printf-style formatting of the values (fmt::sprintf: "%s" takes any text, "%d" any
// integer). A null format, or one the formatter rejects (an unknown conversion, too few
// values), throws std::invalid_argument.
template <typename... Args>
std::wstring format_text(const wchar_t* format, const Args&... args) {
    if (format == nullptr)
        throw std::invalid_argument("format_text: null format");
    try {
        return fmt::sprintf(std::wstring_view(format), args...);
    } catch (const fmt::format_error& error) {
        throw std::invalid_argument(error.what());
    }
}

// a, then " " only when a and b are both non-empty, then b; the longer forms apply it from
// left to right.
std::wstring join_with_space(const std::wstring& a, const std::wstring& b);
std::wstring join_with_space3(const std::wstring& a, const std::wstring& b, const std::wstring& c);
std::wstring join_with_space4(const std::wstring& a, const std::wstring& b, const std::wstring& c,
                              const std::wstring& d);
std::wstring join_with_space5(const std::wstring& a, const std::wstring& b, const std::wstring& c,
                              const std::wstring& d, const std::wstring& e);
// The same with the given separator.
std::wstring join_with_separator(const std::wstring& separator, const std::wstring& a,
                                 const std::wstring& b);
std::wstring join_with_separator3(const std::wstring& separator, const std::wstring& a,
                                  const std::wstring& b, const std::wstring& c);
std::wstring join_with_separator4(const std::wstring& separator, const std::wstring& a,
                                  const std::wstring& b, const std::wstring& c,
                                  const std::wstring& d);
std::wstring join_with_separator5(const std::wstring& separator, const std::wstring& a,
                                  const std::wstring& b, const std::wstring& c,
                                  const std::wstring& d, const std::wstring& e);
// All texts with the separator between every two neighbours (empty texts included).
std::wstring join(const std::vector<std::wstring>& texts, const std::wstring& separator);
// The text with ":" appended, unless it is empty or already ends with ":".
std::wstring with_colon(const std::wstring& text);

// The text before / after the first occurrence of the part; empty when it does not occur.
std::wstring text_before(const std::wstring& text, const std::wstring& part);
std::wstring text_after(const std::wstring& text, const std::wstring& part);
// text_before(second) of text_after(first).
std::wstring text_between(const std::wstring& text, const std::wstring& first,
                          const std::wstring& second);
// The text after the last occurrence of the character; the whole text when it has none.
std::wstring text_after_last(const std::wstring& text, wchar_t c);
// The pieces between occurrences of the separator, empty pieces kept ("a:b:" gives a, b
// and an empty piece; an empty text one empty piece). An empty separator gives the whole
// text as one piece.
std::vector<std::wstring> split(const std::wstring& text, const std::wstring& separator);
// Consecutive pieces of n characters from the start while n characters remain (a shorter
// rest is dropped); empty for n < 1.
std::vector<std::wstring> split_fixed(const std::wstring& text, int n);
// Removes every character that occurs in the set.
void remove_chars(std::wstring& text, const std::wstring& set);
// A copy without the character.
std::wstring without_char(const std::wstring& text, wchar_t c);
// Removes white space (utils::is_white_space) at both ends.
void trim_in_place(std::wstring& text);
std::wstring trimmed(const std::wstring& text);

// True for an empty text and when the text ends with the character.
bool ends_with_char(const std::wstring& text, wchar_t c);
// True when every text of the list occurs in the text (true for an empty list).
bool contains_all(const std::wstring& text, const std::vector<std::wstring>& parts);

// A GUID in its usual layout (the first three fields little-endian in binary form).
struct Guid {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
};
// The registry form: braces around 8-4-4-4-12 upper-case hexadecimal digits.
std::wstring guid_text(const Guid& guid);

// The pieces between any of the separator characters, in order, each read as a decimal
// integer: leading white space skipped, an optional sign, digits up to the first other
// character. Empty pieces, pieces without a number and values that do not fit 32 bits are
// left out ("1;x;3" gives 1 and 3).
std::vector<int32_t> parse_int_list(const std::wstring& text, const std::wstring& separators);

}  // namespace utils
