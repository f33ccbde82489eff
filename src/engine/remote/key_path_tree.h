#pragma once
// The dotted key-path settings of the calibration engine in text form: item lists such as
// "meas.board.fsc=65536,meas.board.icp=1" and the sectioned lines of its settings file,
// parsed into a KeyPathTree (key path -> value text), and the field readers and writers
// that turn one record field into or out of that text.
//
// Keys and values are kept as written: case-sensitive, untrimmed, nothing escaped. The
// tree and the section map are ordered by UTF-16 code units (wchar_t holds code points
// here, so the comparison maps them onto the UTF-16 order). Separator arguments are sets
// of characters: any one of them separates and runs of them count as one.
//
// Reading rules (ReadField): an absent key leaves the field as it was. Numbers are read in
// the classic locale on the longest prefix that forms one ("12abc" 12, "1,5" 1); a blank
// value leaves the field; a value that is no number gives 0 (a flag false). A signed value
// beyond 32 bits gives the nearest limit; an unsigned one accepts a sign, takes a negative
// value modulo 2^32 and saturates at 4294967295; a byte keeps the low 8 bits of the signed
// reading; a real out of range gives 0. Reals are written "%g" in the classic locale.
//
// Plain values, one caller and thread each.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Orders texts by their UTF-16 code units.
struct Utf16Less {
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};

using KeyPathTree = std::map<std::wstring, std::wstring, Utf16Less>;
// One line "key path, separator, value" per written field, in writing order.
using KeyValueLines = std::vector<std::wstring>;
// Section header (brackets included, "" before the first one) -> its lines in order.
using SectionMap = std::map<std::wstring, std::vector<std::wstring>, Utf16Less>;

// The non-empty tokens of the text between separator characters.
std::vector<std::wstring> SplitItems(std::wstring_view text, std::wstring_view separators);
// Key = the first token of each item, value = the second (empty when none); a later item
// with the same key replaces the earlier value.
KeyPathTree ParseItems(const std::vector<std::wstring>& items, std::wstring_view separators);
// A line of at least 3 characters between "[" and "]" starts a section; other lines join
// the current one. A header without lines makes no entry.
SectionMap GroupSections(const std::vector<std::wstring>& lines);
// The lines of a section, empty when it has none.
const std::vector<std::wstring>& SectionLines(const SectionMap& sections, const std::wstring& name);

// The name alone for an empty prefix, else prefix "." name.
std::wstring MakeKeyPath(std::wstring_view prefix, std::wstring_view name);

void ReadField(const KeyPathTree& tree, std::wstring_view prefix, std::wstring_view name,
               int32_t& field);
void ReadField(const KeyPathTree& tree, std::wstring_view prefix, std::wstring_view name,
               uint32_t& field);
void ReadField(const KeyPathTree& tree, std::wstring_view prefix, std::wstring_view name,
               uint8_t& field);
void ReadField(const KeyPathTree& tree, std::wstring_view prefix, std::wstring_view name,
               bool& field);
void ReadField(const KeyPathTree& tree, std::wstring_view prefix, std::wstring_view name,
               double& field);
void ReadField(const KeyPathTree& tree, std::wstring_view prefix, std::wstring_view name,
               std::wstring& field);
// Narrow text in the ANSI code page (characters it lacks become '?').
void ReadField(const KeyPathTree& tree, std::wstring_view prefix, std::wstring_view name,
               std::string& field);

void WriteField(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view name,
                std::wstring_view separator, int32_t value);
void WriteField(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view name,
                std::wstring_view separator, uint32_t value);
void WriteField(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view name,
                std::wstring_view separator, uint8_t value);
void WriteField(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view name,
                std::wstring_view separator, bool value);
void WriteField(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view name,
                std::wstring_view separator, double value);
void WriteField(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view name,
                std::wstring_view separator, const std::wstring& value);
void WriteField(KeyValueLines& lines, std::wstring_view prefix, std::wstring_view name,
                std::wstring_view separator, const std::string& value);

// "%g" of the value in the classic locale (the real writer's text).
std::string FormatReal(double value);
