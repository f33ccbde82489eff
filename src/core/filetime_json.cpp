/*
 * Converts time stamps to and from their JSON object, splitting the 64-bit value into two 32-bit
 * halves. Reading starts from the field's present value and replaces just the halves that are
 * usable; the text member is written but not read back.
 */
#include "core/filetime_json.h"

#include <json/value.h>

#include <sstream>
#include <string>

namespace r6600 {
namespace {

// Uses find, which gives null for an absent key and adds nothing to the node; the object test
// comes first because find throws on other types such as arrays.
const Json::Value* member(const Json::Value& node, const char* key) {
    if (!node.isObject())
        return nullptr;
    return node.find(key, key + std::char_traits<char>::length(key));
}

bool read_half(const Json::Value& node, const char* key, uint32_t& half) {
    const Json::Value* value = member(node, key);
    if (value == nullptr || !value->isUInt())
        return false;
    half = value->asUInt();
    return true;
}

}  // namespace

Json::Value filetime_json(FILETIME time) {
    Json::Value node(Json::objectValue);
    // The cast keeps the low 32 bits: 0x0000000100000002 gives low 2 and high 1.
    node["low"] = Json::UInt(static_cast<uint32_t>(time));
    node["high"] = Json::UInt(static_cast<uint32_t>(time >> 32));
    std::ostringstream text;
    write_filetime(time, text);
    node["text"] = text.str();
    return node;
}

bool filetime_from_json(const Json::Value& node, FILETIME& field) {
    auto low = static_cast<uint32_t>(field);
    auto high = static_cast<uint32_t>(field >> 32);
    // Both reads run before the results are combined; calling them inside the || would skip "high"
    // whenever "low" succeeded.
    const bool readLow = read_half(node, "low", low);
    const bool readHigh = read_half(node, "high", high);
    field = (static_cast<FILETIME>(high) << 32) | low;
    return readLow || readHigh;
}

bool read_json_filetime(const Json::Value& parent, const char* key, FILETIME& field) {
    const Json::Value* value = member(parent, key);
    return value != nullptr && filetime_from_json(*value, field);
}

void write_json_filetime(Json::Value& parent, const char* key, FILETIME time) {
    // Replaces an existing member of that name. The parent must be an object or null, else JsonCpp
    // throws.
    parent[key] = filetime_json(time);
}

}  // namespace r6600
