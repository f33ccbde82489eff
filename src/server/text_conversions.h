#pragma once
// Text between UTF-8 and UTF-16, for the server's JSON files and the texts of its clients:
// thin forms over platform/utf16.h and platform/code_page.h. Invalid UTF-8 becomes U+FFFD;
// an unpaired surrogate becomes U+FFFD in UTF-8. Pure; any thread.

#include <string>
#include <string_view>

// UTF-8 text to UTF-16; empty for an empty (or null) text.
std::u16string Utf8ToWide(const char* text);
// UTF-16 to UTF-8 text; empty for an empty string.
std::string WideToUtf8(std::u16string_view text);
// The same for standard strings.
std::u16string Utf8StdToWide(const std::string& text);
std::string WideToUtf8Std(const std::u16string& text);
