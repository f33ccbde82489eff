#pragma once
// Conversions between wide text, UTF-8 and narrow text in a stored code page.
//
// Code page numbers are the Windows ones, and here 0 always means UTF-8 (65001), unlike
// the core conversions where 0 is the ANSI page. A code page this machine does not know
// falls back to the system ANSI code page (platform::ansi_code_page(), default 1252);
// invalid UTF-8 becomes U+FFFD and never causes that fallback, characters a page cannot
// hold become "?". The same input always gives the same text. Thread-safe.

#include <cstddef>
#include <cstdint>
#include <string>

// Zero-terminated bytes in the code page to wide text; empty when impossible (null).
std::wstring narrow_to_text(const char* text, uint32_t code_page);
// The same into a caller's text; false (target unchanged) for a null text or when
// neither the code page nor the ANSI page is available.
bool narrow_to_text_into(const char* text, uint32_t code_page, std::wstring& out);
std::wstring utf8_to_text(const char* text);

// Zero-terminated wide text to bytes in the code page; empty when impossible.
std::string text_to_narrow(const wchar_t* text, uint32_t code_page);
bool text_to_narrow_into(const wchar_t* text, uint32_t code_page, std::string& out);
std::string text_to_utf8(const std::wstring& text);

// The UTF-8 form copied into a buffer of n bytes: at most n - 1 bytes (a multi-byte
// character may be cut) and always a terminating zero; n = 0 writes nothing.
void text_to_utf8_buffer(const std::wstring& text, char* buffer, std::size_t n);

// A copy of a zero-terminated wide text; empty for null.
std::wstring wide_to_text(const wchar_t* text);

// Appends one blank when the text is not empty.
void append_blank_if_not_empty(std::wstring& text);
