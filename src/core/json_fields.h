#pragma once
// Readers of single members of JSON objects, shared by the records' JSON forms.
//
// Every reader looks a member up only when the node is an object that has it, and sets the
// field only when the member has a usable value; anything else leaves the field as it was
// and returns false. None of them throws (JsonCpp would throw on a member look-up in an
// array, or on asInt of a text).

#include <json/forwards.h>

#include <cstdint>
#include <string>

namespace r6600 {

// Any JSON number, or the texts "Infinity" and "-Infinity" (the form older writers used
// for infinite values).
bool read_json_double(const Json::Value& node, const char* key, double& field);
// As read_json_double, then narrowed to float (a magnitude beyond the float range gives an
// infinity of its sign).
bool read_json_float(const Json::Value& node, const char* key, float& field);
// A non-negative whole number up to 4294967295 (an integer, or a real with an integral
// value), stored with its bit pattern: values above 2147483647 become negative.
bool read_json_uint32_bits(const Json::Value& node, const char* key, int32_t& field);
// An integer that fits int32.
bool read_json_int(const Json::Value& node, const char* key, int32_t& field);
// A boolean, or an integer (non-zero is true).
bool read_json_flag(const Json::Value& node, const char* key, bool& field);
// A string, its bytes unchanged.
bool read_json_string(const Json::Value& node, const char* key, std::string& field);

// Float narrowing with the infinities made explicit.
float narrow_to_float(double value);

}  // namespace r6600
