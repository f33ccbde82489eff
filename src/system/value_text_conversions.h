#pragma once
// Conversions between the program's wide text and small typed values or narrow strings,
// for settings that keep every value as wide text: one function per type reads the
// stored text into the value, one writes the value as text. Each takes its source and
// writes its destination; none reports failure.
//
// "ANSI" is the configured code page 0 (default 1252): characters it cannot hold become
// '?'. Thread-safe.

#include <cstdint>
#include <string>

namespace utils {

// The text read as a decimal int with the classic stream rules (leading white space, an
// optional sign, digits; what follows is ignored; a number beyond the int range counts as
// the nearest int limit); its low byte is stored. No number, or an empty text, gives 0.
void text_to_small_int(const std::wstring& text, int8_t& out);
// The value as a decimal number.
void small_unsigned_to_text(uint8_t value, std::wstring& out);
// Copies of the wide text, one per direction of a stored text setting.
void text_copy_in(const std::wstring& text, std::wstring& out);
void text_copy_out(const std::wstring& text, std::wstring& out);
void wide_to_ansi_string(const std::wstring& text, std::string& out);
// A null or empty text gives an empty text.
void ansi_to_wide_text(const char* text, std::wstring& out);
// UTF-8 of the text up to its first zero character.
void wide_to_utf8_string(const std::wstring& text, std::string& out);
// The UTF-8 text up to its first zero byte as wide text (invalid bytes give U+FFFD).
void utf8_to_wide_text(const std::string& text, std::wstring& out);

}  // namespace utils
