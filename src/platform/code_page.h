#pragma once
// Code-page conversions (in place of the Windows multi-byte functions), over iconv.
//
// Conversions never fail on content: bytes that are not valid in the page become
// U+FFFD, characters the page cannot hold become '?' (no best-fit letters). They fail
// only for a code page this machine does not know. Page numbers are the Windows ones;
// resolving page 0 (whose meaning differs between callers) is the caller's job.
// Thread-safe.

#include <string>
#include <string_view>

namespace platform {

constexpr int kCodePageUtf8 = 65001;
constexpr int kDefaultAnsiCodePage = 1252;

// The configured "system ANSI code page" (default 1252).
int ansi_code_page();
void set_ansi_code_page(int code_page);

bool code_page_supported(int code_page);

bool decode_code_page(std::string_view bytes, int code_page, std::wstring& out);
bool encode_code_page(std::wstring_view text, int code_page, std::string& out);

// UTF-8, with the same substitution rules (invalid input -> U+FFFD, one per maximal
// invalid subsequence; lone surrogates in wide text -> U+FFFD).
std::string to_utf8(std::wstring_view text);
std::wstring from_utf8(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);

// The UTF-8 primitives beneath: one character appended, one sequence decoded at
// bytes[pos] (its length and character, or with ok false the length of the maximal
// invalid subsequence there; never 0 while pos < size).
void append_utf8_char(std::string& out, char32_t c);
std::size_t decode_utf8_char(std::string_view bytes, std::size_t pos, char32_t& c, bool& ok);

}  // namespace platform
