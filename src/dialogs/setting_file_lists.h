#pragma once
// The names that the language and appearance settings offer, taken from their directories
// with the sorted directory enumerator (the same order on every run), and the deletion of
// a colour scheme's file.
//
// UI thread.

#include <cstdint>
#include <string>
#include <vector>

// The languages of the language directory: every entry that is not a directory, named by
// its file name up to the first "." (a name that starts with "." stays whole), without the
// brand editions' files (names holding "_").
std::vector<std::wstring> list_language_names();
// The position of the language among the names (exact comparison); -1 when not listed.
int32_t language_index(const std::vector<std::wstring>& names, const std::wstring& language);
// The name at index becomes the chosen language (its index and its name); false, nothing
// changed, for an index outside the names.
bool choose_language(const std::vector<std::wstring>& names, int32_t index, int32_t& chosenIndex,
                     std::wstring& language);

// The colour schemes of the colours directory: the regular files whose names end in
// ".col", each named by its file name without that ending ("my.dark.col" is "my.dark").
std::vector<std::wstring> list_color_scheme_names();
// Deletes exactly the file of the listed scheme ("<name>.col"); false when the name is no
// plain name component or the file could not be deleted.
bool delete_color_scheme(const std::wstring& name);
