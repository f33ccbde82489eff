#pragma once
// Small JSON value helpers of the measurement records' JSON forms, beside the member readers
// of core/json_fields.h: numbers written so that the readers take them back (infinities as
// the texts "Infinity" and "-Infinity", which a standard JSON parser accepts as strings),
// and readers of single values (array elements) that refuse what does not fit.

#include <json/forwards.h>

#include <cstdint>

namespace r6600 {

// A finite number as itself; an infinity as "Infinity" or "-Infinity". NaN has no JSON form
// and becomes null, which every reader skips.
Json::Value json_number(double value);

// A whole number from 0 to 255 / 4294967295; anything else leaves the field and returns false.
bool json_value_to_uint8(const Json::Value& value, uint8_t& field);
bool json_value_to_uint32(const Json::Value& value, uint32_t& field);

// The member readers for unsigned fields: the member must be present and fit.
bool read_json_uint8(const Json::Value& node, const char* key, uint8_t& field);
bool read_json_uint32(const Json::Value& node, const char* key, uint32_t& field);

// The member of an object, or null when node is not an object or lacks it.
const Json::Value* json_member(const Json::Value& node, const char* key);

}  // namespace r6600
