#pragma once
// Paths and names: joining, splitting, suffixes, name checks and unique names.
//
// Paths are wide text joined with "/" (the system's "\" joins become "/" here), and
// split at "/" only: a "\" inside a name is an ordinary character, so a listed name
// such as "..\..\x" stays one component. Only has_suffix, exists_in and unique_name look
// at the disk. Everything is thread-safe.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/app_constants.h"

namespace r6600 {

// Characters a name without an extension may not hold: . / \ | ? * < > : "
inline constexpr const wchar_t* kInvalidNameChars = kNameExcludedChars;
// Characters a file name may not hold: the same without the dot.
inline constexpr const wchar_t* kInvalidFileNameChars = kFileNameExcludedChars;

// directory + "/" + name; the name alone when the directory is empty.
std::wstring path_join(std::wstring_view directory, std::wstring_view name);
void path_join_into(std::wstring_view directory, std::wstring_view name, std::wstring& out);
// Each part but the last is followed by "/" when not empty and left out when empty; the
// last is appended unchanged (an empty last part leaves a trailing "/").
std::wstring path_join3(std::wstring_view a, std::wstring_view b, std::wstring_view c);
std::wstring path_join4(std::wstring_view a, std::wstring_view b, std::wstring_view c,
                        std::wstring_view d);
// Appends "/" and the name (and "/" and the second name) in place.
void path_append(std::wstring& path, std::wstring_view name);
void path_append(std::wstring& path, std::wstring_view name, std::wstring_view second_name);

// The text before the last "/"; empty when there is none.
std::wstring parent_path(std::wstring_view path);
// The text after the last "/"; the whole text when there is none.
std::wstring file_name(std::wstring_view path);
// The file name up to its last "."; the whole file name when it has none.
std::wstring base_name(std::wstring_view path);

// When the suffix occurs in the text: the text up to its first occurrence followed by
// the suffix (anything after it is cut); otherwise text + suffix.
std::wstring with_suffix(std::wstring_view text, std::wstring_view suffix);
// with_suffix(name, "_copy"): the name of a copy of an item.
std::wstring copy_name(std::wstring_view name);
// True when the path does not exist, or when its text ends with the suffix (exact).
bool has_suffix(std::wstring_view path, std::wstring_view suffix);
// path_exists of directory + "/" + name.
bool exists_in(std::wstring_view directory, std::wstring_view name);

// The module directories below the data directory.
std::wstring analyser_dir_path(std::wstring_view data_directory);
std::wstring balancer_dir_path(std::wstring_view data_directory);
std::wstring recorder_dir_path(std::wstring_view data_directory);
std::wstring route_dir_path(std::wstring_view data_directory);
std::wstring runup_dir_path(std::wstring_view data_directory);

// Every character is blank (iswspace); true for count 0.
bool is_blank(const wchar_t* characters, size_t count);
// The first character that is not blank equals c; false when all are blank.
bool starts_with_char(const wchar_t* characters, size_t count, wchar_t c);
// At least one character that is not blank, and none of kInvalidNameChars.
bool is_valid_name(std::wstring_view name);
// At least one character that is not blank, the first such not ".", and none of
// kInvalidFileNameChars.
bool is_valid_file_name(std::wstring_view name);

// The first of base01, base02, ... base99, base100, ... that does not exist in the
// directory: its full path, or the bare name when the directory is empty. Every
// candidate differs, however long the base; a name too long for the file system does
// not exist, so it is returned and creating it fails there.
std::wstring unique_name(std::wstring_view directory, std::wstring_view base);
// The same with the caller's test of whether a name (base and number, without the
// directory) is taken, in place of its existence in the directory.
std::wstring unique_name(std::wstring_view directory, std::wstring_view base,
                         const std::function<bool(std::wstring_view name)>& taken);

}  // namespace r6600
