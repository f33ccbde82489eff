#pragma once
// Small operations on display texts: number lists, single-line forms, case of the first
// characters, cuts at a first "." or "_", and the texts of the bearing database's result
// codes. Stateless; any thread.

#include <cstdint>
#include <string>

namespace utils {

// Appends "," (only when the list is not empty) and the number.
void append_number_to_list(std::wstring& list, int number);
// Every line feed becomes a blank; every carriage return is removed.
std::wstring single_line_text(const std::wstring& text);
void single_line_text_in_place(std::wstring& text);
// 1 plus the number of line feeds.
int count_lines(const std::wstring& text);
// Turns the first n characters (at most the whole text) to lower or upper case.
void lower_first(std::wstring& text, int n);
void upper_first(std::wstring& text, int n);
// The whole text in lower or upper case. These and the two above are the one case rule of
// the displayed words: by the Unicode case pairs of every script the texts are translated
// into (Latin, Greek, Cyrillic, ...), whatever locale the program runs in (it keeps the "C"
// locale for its numbers, whose case mapping knows A to Z alone).
std::wstring lower_case(std::wstring text);
std::wstring upper_case(std::wstring text);
// Keeps the part before the first "." (or "_") when there is one that is not the first
// character; otherwise leaves the text as it is.
void cut_at_first_point(std::wstring& text);
void cut_at_first_underscore(std::wstring& text);
// Replaces only the first occurrence of the character.
void replace_first_char(std::wstring& text, wchar_t old_char, wchar_t new_char);
// A copy with every "KT7" replaced by "KT9".
std::wstring to_next_generation_name(const std::wstring& text);

}  // namespace utils

// The text of a bearing-database result code (section "BearingDatabaseError"): codes 0
// to 8 have their own text, every other code gives that of code 0.
std::wstring bearing_database_error_text(int32_t code);
