#pragma once
// The operator's two files beside the unit script, read once when the data server builds its
// measurements: "limits.json" (a limit per measurement name, which adds "lim" and "pct") and
// "opcnames.json" (a second name per measurement, which adds the custom variables). Both are
// UTF-16LE: read in 2-byte units (an odd last byte dropped, a byte-order mark skipped,
// unpaired surrogates as U+FFFD) and parsed as one JSON array.
//
// A missing or unparsable file, or a root that is not an array, gives an empty list or map
// without a log line. An element of another JSON type than expected is skipped with one
// server-log line; the other elements are still read.
//
// Pure functions over files; any thread.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <json/value.h>

struct LimitEntry {
    std::wstring name;   // "LINE"
    double limit = 0.0;  // "LIM"; 0 when missing
    std::wstring unit;   // "UNIT"; kept, not used
};

// The JSON reader of these files: special floats (NaN, Infinity)
// allowed, other settings at their defaults. False with the reader's message on a syntax
// error or a nesting deeper than the reader's limit.
bool ParseJsonDocument(std::string_view text, Json::Value& value, std::string& error);

// The UTF-8 text of a UTF-16LE file; false when it cannot be read.
bool read_utf16le_text_file(const std::string& path, std::string& text);

// Empties entries, then one entry per element of the file's array, in file order.
void ReadLimitsFile(const std::string& path, std::vector<LimitEntry>& entries);
// Empties names, then "ORIG" to "NEW" (UTF-8) per element; a later "ORIG" replaces.
void ReadOpcNamesFile(const std::string& path, std::map<std::string, std::string>& names);
