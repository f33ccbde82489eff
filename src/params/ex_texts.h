#pragma once
// The label table of the limits setup: a label key ("limits", "lim_unit", "invalid_value"
// ...) to the text the limits editor shows for it. The pointers lead to the text slots of
// the text registry, which fills the table at start (TextRegistry::RegisterAll); readers
// read the current text at the time of use, so they follow a change of language. Setting a
// key inserts it or replaces its pointer.
//
// The table is filled and read at run time only, never by a static initialiser.
//
// Also the text conversions of the limits editor: JSON texts are UTF-8, shown texts wide.

#include <map>
#include <string>

namespace r6600::Ex {

extern std::map<std::string, const std::wstring*> texts;

// The current text of the key's slot; a key without a slot (or with a null one) shows as
// itself (utf8_to_text). Never fails.
std::wstring get_text(const std::string& key);

// UTF-8 to wide text; when nothing converts, the bytes read in the system ANSI code page.
std::wstring utf8_to_text(const std::string& text);
// UTF-8 to wide text; when nothing converts, each byte widened to one character (for the
// texts of standard exceptions).
std::wstring utf8_to_wide(const std::string& text);
// UTF-8 to wide text by the code-page conversion (page 65001); empty when it fails.
std::wstring utf8_to_wstring(const std::string& text);

}  // namespace r6600::Ex
