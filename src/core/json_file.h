#pragma once
// Whole JSON files: reading and parsing, writing as indented JSON.
//
// Special floating-point values (NaN, Infinity, -Infinity) are accepted and written. The
// text is UTF-8. Results are Ret codes; nothing throws. Any thread.

#include <string>
#include <string_view>

#include <json/forwards.h>

#include "core/ret.h"

namespace r6600 {

// Reads and parses the file into document. When must_exist is clear and the file does
// not exist: 0, document unchanged. Otherwise 26 when it cannot be opened (a file that is
// there but cannot be opened is never taken for a missing one), 25 when it
// cannot be read, 27 with the parser's report (UTF-8) in error_report when the text is
// not valid JSON or nests deeper than the parser's limit of 1000 levels (document
// unchanged), 0 on success.
Ret read_json_file(std::string& error_report, std::wstring_view path, Json::Value& document,
                   bool must_exist);

// The text write_json_file writes: the indented document followed by a line feed.
std::string json_file_text(const Json::Value& document);

// Creates or empties the file and writes the document (keys in byte order, indented by
// tabs) followed by a line feed. 26 when the file cannot be created, 24 when writing
// fails, 0 on success.
Ret write_json_file(std::wstring_view path, const Json::Value& document);

}  // namespace r6600
