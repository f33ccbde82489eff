#pragma once
// JSON texts held in single settings values: the speed-source parameter of a module
// (its typed JSON form) and the shaft diameter (a value with its unit). The texts are
// UTF-8 and compact (one line, no indentation), so that they fit a "key=value" line;
// special floating-point values (NaN, Infinity) are accepted when read.
//
// Pure functions; any thread.

#include <memory>
#include <string>

#include <json/value.h>

#include "core/speed_source_param.h"
#include "core/value_with_unit.h"

// Parses the text; false (out unchanged) when it is not valid JSON or nests too deeply.
bool parse_settings_json(const std::string& utf8, Json::Value& out);
// The value as one line of compact JSON.
std::string settings_json_text(const Json::Value& value);

// Parses the text and, when it is a JSON object, hands it to SpeedSourceParam::
// FromJsonTyped, which replaces the record (an object without a known "type" leaves the
// holder empty). Anything else leaves the holder as it was. True when a record was read.
bool speed_source_from_json_text(const std::string& utf8,
                                 std::unique_ptr<r6600::SpeedSourceParam>& holder);
// The typed JSON form of the record; "null" for no record.
std::string speed_source_to_json_text(const r6600::SpeedSourceParam* record);

// Reads the text into the value: the keys an object holds replace their fields; any
// other text (empty or not JSON included) leaves the value as it was.
void value_with_unit_from_json_text(const std::string& utf8, r6600::ValueWithUnit& value);
std::string value_with_unit_to_json_text(const r6600::ValueWithUnit& value);
