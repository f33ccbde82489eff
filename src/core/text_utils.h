#pragma once
// Text utilities of the core library: number parsers with the standard
// library's error texts, time-stamp names, code-page conversions, bounded copies and
// formatted prints into caller buffers, comparisons, splitting and byte-bounded cuts.
//
// Code pages follow the project rule: page numbers are the Windows ones, 0 is the configured
// ANSI page (platform::ansi_code_page(), default 1252) and 65001 is UTF-8. A page this machine
// does not know falls back to the ANSI page; only when that fails too does a conversion give
// false. Invalid input becomes U+FFFD, characters the page cannot hold '?'. The conversion
// itself is platform/code_page.h.
//
// The print functions format with fmt::sprintf: printf-style, type-checked ("%s" takes
// narrow or wide text by the argument's type, "%d" an integer). Never pass text from outside
// (a translation, a file's content) as the format.
//
// Everything here is thread-safe.

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace r6600 {

// --- Parsing ---------------------------------------------------------------------------
// Decimal conversions of the standard library (leading white space skipped, the characters
// after the number ignored, independent of the locale). Failures throw std::invalid_argument
// or std::out_of_range with fixed texts, which messages and logs show as they are.

// invalid_argument "invalid stoi argument"; out_of_range "stoi argument out of range".
int32_t to_int(const std::wstring& text);
// to_int, then 0 to 255; a value outside: out_of_range with an empty message.
uint8_t to_uint8(const std::wstring& text);
// invalid_argument "invalid stoll argument"; out_of_range "stoll argument out of range".
int64_t to_int64(const std::wstring& text);
// to_int64, then 0 to 4294967295; a value outside: out_of_range with an empty message.
uint32_t to_uint32(const std::wstring& text);
// invalid_argument "invalid stof argument"; out_of_range "stof argument out of range".
float to_float(const std::wstring& text);
// invalid_argument "invalid stod argument"; out_of_range "stod argument out of range".
double to_double(const std::wstring& text);

// True when six integers separated by "_" can be read from the start of the text as
// swscanf reads "%d_%d_%d_%d_%d_%d": white space may precede each number, each may have a
// sign, no range checks, trailing characters allowed. A null text gives false.
bool is_time_stamp_name(const wchar_t* text);

// --- Code pages -------------------------------------------------------------------------

// Narrow text with the code page it is in (65001 UTF-8, 0 the ANSI page).
struct CodePageText {
    std::string text;
    int32_t codePage = 0;
};

// Zero-terminated text in codePage to wide text. False (out unchanged) for a null text or
// when neither the page nor the ANSI page is known.
bool to_wide(const char* text, int32_t codePage, std::wstring& out);
// Zero-terminated wide text to codePage. False (out unchanged) as to_wide.
bool to_narrow(const wchar_t* text, int32_t codePage, std::string& out);
// Zero-terminated text from one page to another; equal page numbers copy the text.
// False (out unchanged) when a step fails.
bool recode(const char* text, int32_t fromCodePage, std::string& out, int32_t toCodePage);

std::string to_utf8(const std::wstring& text);
// UTF-8 to wide text (invalid bytes give U+FFFD). Only when a non-empty input yields no
// character at all does each byte become one code unit instead.
std::wstring from_utf8(const std::string& text);
// The text as UTF-8: up to its first zero byte when its page is 65001; otherwise recoded to
// 65001, and when that fails the stored bytes unchanged.
std::string to_utf8_text(const CodePageText& text);
// Sets out's page, then to_narrow into out's text.
bool to_code_page_text(const wchar_t* text, int32_t codePage, CodePageText& out);

// --- Buffers, prints, comparisons ---------------------------------------------------------

// Copies the zero-terminated source into a buffer of n bytes: at most n - 1 bytes and always
// a terminator; n <= 0 writes nothing. A null source copies as an empty text.
void copy_text(char* buffer, int32_t n, const char* source);

namespace detail {
// Puts text into a buffer of size cells when it is at most max_length long; otherwise (and
// on a format error, signalled by a null text) an empty text, when max_length leaves room
// for a terminator at all. Returns the length or -1.
int32_t put_formatted(char* buffer, int32_t size, const std::string* text, int32_t max_length);
int32_t put_formatted(wchar_t* buffer, int32_t size, const std::wstring* text, int32_t max_length);

template <typename Char, typename... Args>
int32_t print_into(Char* buffer, int32_t size, int32_t max_length, const Char* format,
                   const Args&... args) {
    if (format == nullptr)
        return put_formatted(buffer, size, nullptr, max_length);
    std::basic_string<Char> text;
    try {
        text = fmt::sprintf(std::basic_string_view<Char>(format), args...);
    } catch (const fmt::format_error&) {
        return put_formatted(buffer, size, nullptr, max_length);
    }
    return put_formatted(buffer, size, &text, max_length);
}
}  // namespace detail

// printf-style formatting into a buffer of size characters. The last character of the
// buffer is never written, so at most size - 2 text characters fit. Returns the text length,
// or -1 when the format fails or the text does not fit; the buffer then holds an empty text
// (a buffer of one cell, whose only cell is the last, is left untouched).
template <typename... Args>
int32_t print_narrow(char* buffer, int32_t size, const char* format, const Args&... args) {
    return detail::print_into(buffer, size, size - 2, format, args...);
}
template <typename... Args>
int32_t print_wide(wchar_t* buffer, int32_t size, const wchar_t* format, const Args&... args) {
    return detail::print_into(buffer, size, size - 2, format, args...);
}

// The number of characters the formatted text needs (without terminator); -1 on error.
template <typename... Args>
int32_t format_length(const wchar_t* format, const Args&... args) {
    if (format == nullptr)
        return -1;
    try {
        return static_cast<int32_t>(fmt::sprintf(std::wstring_view(format), args...).size());
    } catch (const fmt::format_error&) {
        return -1;
    }
}

// The formatted text into a buffer of size characters, terminator included (at most
// size - 1 text characters); its length, or -1 on error or when it does not fit, the buffer
// then holding an empty text (when size >= 1).
template <typename... Args>
int32_t format_into(wchar_t* buffer, int32_t size, const wchar_t* format, const Args&... args) {
    return detail::print_into(buffer, size, size - 1, format, args...);
}

// Equal zero-terminated texts, byte or code unit by code unit. A null text equals only null.
bool text_equal(const char* a, const char* b);
bool wtext_equal(const wchar_t* a, const wchar_t* b);

// Null or empty.
bool is_empty_text(const wchar_t* text);

// The pieces between occurrences of separator, in order, empty pieces kept: an empty text
// gives one empty piece, a trailing separator a trailing empty piece. The separator must
// not be empty (an empty one gives the whole text as the one piece).
std::vector<std::wstring> split_text(const std::wstring& text, const std::wstring& separator);

// Replaces every occurrence of `from`, left to right; the search goes on after each
// replacement, so replaced text is never searched again. An empty `from` changes nothing.
template <typename Char>
void replace_all(std::basic_string<Char>& text,
                 std::type_identity_t<std::basic_string_view<Char>> from,
                 std::type_identity_t<std::basic_string_view<Char>> to) {
    if (from.empty())
        return;
    for (std::size_t at = text.find(from); at != std::basic_string<Char>::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Cuts the text to at most maxBytes bytes; with utf8 set the cut moves back to the start of a
// character, so no partial sequence is left.
void cut_text(std::string& text, std::size_t maxBytes, bool utf8);

// Appends n bytes of data (nothing for n <= 0 or null data).
void append_bytes(const char* data, int32_t n, std::vector<char>& out);

// The text as one CSV field: quoted, its quotes doubled, when it holds one of the given
// characters (the separator, a quote, a line end: what would shift or break the columns);
// as it is otherwise.
std::string csv_quoted(std::string_view text, std::string_view specials);

}  // namespace r6600
