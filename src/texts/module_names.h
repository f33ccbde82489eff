#pragma once
// The module ids (0 main screen, 1 analyser ... 20 waveform animation) with their fixed key
// words and translatable display names, and the names of the global functions that a user
// shortcut or a main-menu entry can start (codes 0 to 31).
//
// The key words are written into the instrument's module list and the launcher's icon
// file and compared as they stand ("galery", "MCSA"). Display and function names are read
// from the text sections at every call, so they follow a language change. UI thread.

#include <cstdint>
#include <string>

// The key word of the module; empty for an unknown id.
std::string module_key_name(uint32_t module);
// The key word as a wide text (ANSI code page).
std::wstring module_key_name_text(uint32_t module);
// The module's current display text; an empty text for module 20 and unknown ids.
const std::wstring& module_display_name(uint32_t module);

// The name of the function into `out`; "???" for a code above 31. The graph-properties
// name (14) is made single-line here; other names keep their line breaks.
void function_type_name(std::wstring& out, uint32_t code);
// function_type_name with every line break replaced by a blank.
std::wstring function_type_name_line(uint32_t code);

// Function 26 is "Power Off" with the default appearance and "Exit" otherwise. The
// appearance setting belongs to the shell, which installs the query at start; without one
// the default appearance is assumed. Returns the previous query; null removes it.
using DefaultThemeQuery = bool (*)();
DefaultThemeQuery set_default_theme_query(DefaultThemeQuery query);
