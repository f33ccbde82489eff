#pragma once
// The JSON form of a time stamp: an object {"low", "high", "text"} with the two 32-bit halves
// of the FILETIME as unsigned numbers and, for people reading the file, its
// "YYYY-MM-DD hh:mm:ss" text (write_filetime). Readers take only "low" and "high".

#include <json/forwards.h>

#include "core/filetime.h"

namespace r6600 {

// The object form of a time stamp.
Json::Value filetime_json(FILETIME time);
// Reads "low" and "high" of the object, each when present as a whole number from 0 to
// 4294967295; a missing or unusable half keeps that half of the field. False when neither
// half was read or the node is not an object.
bool filetime_from_json(const Json::Value& node, FILETIME& field);
// The member forms: the object under the key of a parent object.
bool read_json_filetime(const Json::Value& parent, const char* key, FILETIME& field);
void write_json_filetime(Json::Value& parent, const char* key, FILETIME time);

}  // namespace r6600
