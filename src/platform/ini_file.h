#pragma once
// Single values of INI files, in place of the Windows private-profile functions.
//
// The file: lines of "[section]" and "key=value"; a line that begins with ";" is a
// comment, and so is every other line without "=" (after the first section header).
// Section and key names match without regard to letter case (Latin, Greek and Cyrillic
// letters), as the Windows reader matched them. Names and values are trimmed of blanks.
//
// Encodings: a file that begins with FF FE is UTF-16 little-endian, FE FF big-endian;
// any other file is UTF-8 (with or without EF BB BF) when it is valid UTF-8, else 8-bit
// text in the ANSI code page (code_page.h).
//
// Writing keeps the file's encoding, its mark and every line it does not change byte for
// byte; new lines end with CR LF. The file is never rewritten in place: the new content
// goes into a temporary file beside it, which replace_file (file_replace.h) puts in place
// of the old one, so a failed write leaves the old file whole. A missing file is created
// as UTF-8.
//
// No state between calls; any thread (two writers of the same file at once may lose one
// of their values, as with the Windows functions).

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Values come back cut to this many UTF-16 units (the reader's 1024-character buffer).
constexpr std::size_t kIniValueMaxUnits = 1023;

// The value of the key in the section, without its blanks and without one pair of
// surrounding quotes (" or '), cut to kIniValueMaxUnits UTF-16 units (never inside a
// surrogate pair). A present key with an empty value gives the empty text; the default
// comes back when the file cannot be read or the section or key is missing. When a
// section or key occurs more than once, the first occurrence counts.
std::wstring read_ini_string(const std::wstring& section, const std::wstring& key,
                             const std::wstring& default_value, const std::wstring& path);

// Sets the key in the section to the value: an existing key line is replaced (the key
// keeps its spelling in the file), a missing key is added at the end of its section, a
// missing section is added at the end of the file with the key. False (file unchanged,
// last error set when the system failed) when the file cannot be read or written, when
// the value cannot be held by the file's encoding, or when a name or the value would
// change the file's structure: an empty key, a line break or NUL anywhere, "=" in the
// key, "]" in the section, or a key or section beginning with ";" or "[".
bool write_ini_string(const std::wstring& section, const std::wstring& key,
                      const std::wstring& value, const std::wstring& path);

// A file read once for a reader that takes many of its keys (a file of many sections would
// otherwise be read and decoded again for every key): Read gives what read_ini_string gives
// for the same section, key and default. A plain value; the file may change afterwards.
class IniSnapshot {
  public:
    // False (every Read then gives its default) when the file cannot be read.
    bool Load(const std::wstring& path);
    std::wstring Read(const std::wstring& section, const std::wstring& key,
                      const std::wstring& default_value) const;

  private:
    // (section, key) folded -> the value of its first key line, as read_ini_string gives it.
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> values_;
};

// Every line of the file decoded as read_ini_string decodes it (encoding by mark, else UTF-8,
// else the ANSI page), without its line end; for readers that scan a file's lines
// themselves. False (last error recorded, lines empty) when the file cannot be read.
bool read_ini_lines(const std::wstring& path, std::vector<std::wstring>& lines);

}  // namespace platform
