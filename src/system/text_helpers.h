#pragma once
// Small text helpers shared by the whole program: white space, trimming, splitting,
// joining, case-insensitive order. Stateless; callable from any thread.
//
// White space is one fixed set of characters, the same everywhere (settings files,
// language files, text lists): U+0009 to U+000D, U+0020, U+0085, U+00A0, U+1680,
// U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and U+3000. It never depends on the
// locale, and U+FEFF (the byte-order mark) is not white space.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace utils {

bool is_white_space(wchar_t c);

// The text without white space at either end.
std::wstring trim(std::wstring_view text);

// Appends "\n" to the target when it is not empty, then the text.
void append_line(std::wstring& target, std::wstring_view text);

// Appends to the list every non-empty piece of the text between characters that occur
// in the separators (runs of separators give no empty pieces).
void split_tokens(std::wstring_view text, std::wstring_view separators,
                  std::vector<std::wstring>& out);

// split_tokens at "\n", each piece trimmed; a piece of white space only stays as an
// empty text (so "a\r\n\r\nb" gives three entries, "a\n\nb" two).
void split_lines_trimmed(std::wstring_view text, std::vector<std::wstring>& out);

// The registry's multi-string form: each non-empty trimmed line followed by a NUL, and
// one more NUL at the end, as UTF-16LE bytes. An empty text gives the bytes 00 00.
std::string to_multi_string(std::wstring_view text);

// Lower-case form of a character for comparisons without regard to letter case:
// Latin (ASCII, Latin-1, Latin Extended-A), Greek and Cyrillic capitals; every other
// character is its own fold. Fixed tables, independent of the locale.
wchar_t fold_case(wchar_t c);

// Case-insensitive order: compares the folded texts; texts that fold equal are
// ordered by their exact characters, so the order is total and such texts stay
// adjacent.
bool less_no_case(std::wstring_view a, std::wstring_view b);

// The texts fold equal character by character (fold_case): equal without regard to case.
bool equal_no_case(std::wstring_view a, std::wstring_view b);

// Sorts the list ascending without regard to letter case (less_no_case).
void sort_texts(std::vector<std::wstring>& list);

// The text begins with the prefix (case-sensitive; an empty prefix matches).
bool starts_with(std::wstring_view text, std::wstring_view prefix);

bool has_line_feed(std::wstring_view text);

// The text between two double quotes.
std::wstring quoted(std::wstring_view text);

}  // namespace utils

// Walks the text from its start over digits and the characters "+-." and stops at the
// first other character; returns how many of the characters passed were digits.
std::size_t count_leading_digits(std::wstring_view text);
