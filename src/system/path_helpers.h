#pragma once
// File-name and path arithmetic on wide texts. The separator is "/"; only the last "/"
// and the last "." count. Nothing here looks at the file system. Stateless.

#include <string>
#include <string_view>
#include <utility>

namespace utils {

// The part after the last "/"; the whole path when it has none.
std::wstring file_name_of(std::wstring_view path);
// The part before the last "/", without it; empty when there is none.
std::wstring directory_of(std::wstring_view path);
// The part before the last "/" and the rest starting with that "/"; an empty text and
// the whole path when there is no "/".
std::pair<std::wstring, std::wstring> split_path(std::wstring_view path);
// The part before the last "." and the rest starting with that "."; the whole name and an
// empty text when there is no "." or only "." characters precede the last one (".profile"
// and "..x" have no extension). The last "." counts even inside a directory part:
// "dir.x/name" gives "dir" and ".x/name".
std::pair<std::wstring, std::wstring> split_extension(std::wstring_view name);
// From the last "." to the end, the dot included; empty when there is no ".".
std::wstring extension_of(std::wstring_view path);
// The part before the last "."; the whole path when there is none.
std::wstring remove_extension(std::wstring_view path);
// The first part of split_extension of file_name_of.
std::wstring file_stem_of(std::wstring_view path);
// The first part of split_extension of the path, followed by the extension (with dot).
std::wstring replace_extension(std::wstring_view path, std::wstring_view extension);
// The path up to and including its last ".", followed by the extension (without dot);
// without a ".": the path, "." and the extension.
std::wstring change_extension(std::wstring_view path, std::wstring_view extension);
// The same on the caller's text.
void change_extension_in_place(std::wstring& path, std::wstring_view extension);
// The name when the directory is empty; directory + name when it ends with "/";
// otherwise directory, "/" and name.
std::wstring join_path(std::wstring_view directory, std::wstring_view name);
std::wstring join_path3(std::wstring_view first, std::wstring_view second, std::wstring_view third);

}  // namespace utils
