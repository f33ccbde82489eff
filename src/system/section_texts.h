#pragma once
// The translated texts that this library shows, read from the program's text sections.
//
// The text registry and its language files sit above this library. It installs a lookup
// here when it registers its sections (set_section_text_lookup); every text this library
// shows is then read through that lookup at the time of use, so it follows a change of
// language. Until the lookup is installed, or when the registry does not hold an entry,
// the English default that the caller passes is used: a program without a registry (the
// tests, the measurement engine before its start) still shows whole sentences.
//
// The same goes for the platform message text of a COM-style result code, which the
// value-text library provides (set_result_code_text).
//
// Threads: the hooks are installed once at start, before other threads run; any thread
// may read texts afterwards.

#include <cstdint>
#include <string>
#include <string_view>

namespace utils {

// Copies the current text of the entry key of the section into out; false when the
// registry has no such entry.
using SectionTextLookup = bool (*)(std::wstring_view section, std::wstring_view key,
                                   std::wstring& out);
// The message text of a 32-bit result code.
using ResultCodeText = std::wstring (*)(uint32_t result);

// Install the hooks (null removes one); each returns the previous hook.
SectionTextLookup set_section_text_lookup(SectionTextLookup lookup);
ResultCodeText set_result_code_text(ResultCodeText provider);

// The current text of the entry, or english when there is no lookup or no such entry.
std::wstring section_text(std::wstring_view section, std::wstring_view key,
                          std::wstring_view english);

// The message text of the result code through the installed provider; empty without one.
std::wstring result_code_text(uint32_t result);

}  // namespace utils
