/*
 * Converts between JSON values and plain numbers; the keyed readers look up the member and hand it
 * to the single-value readers, and a failure in either step leaves the caller's field as it was.
 */
#include "params/json_values.h"

#include <json/value.h>

#include <cmath>
#include <string>

namespace r6600 {

Json::Value json_number(double value) {
    if (std::isinf(value))
        return Json::Value(value > 0 ? "Infinity" : "-Infinity");
    if (std::isnan(value))
        return Json::Value();
    return Json::Value(value);
}

bool json_value_to_uint32(const Json::Value& value, uint32_t& field) {
    // isUInt also admits a real with an integral value in range, as the signed readers do.
    if (!value.isUInt())
        return false;
    field = value.asUInt();
    return true;
}

// Reading into a wider variable first lets 256 be refused; a direct cast to eight bits would turn
// it into 0.
bool json_value_to_uint8(const Json::Value& value, uint8_t& field) {
    uint32_t wide = 0;
    if (!json_value_to_uint32(value, wide) || wide > 255)
        return false;
    field = static_cast<uint8_t>(wide);
    return true;
}

const Json::Value* json_member(const Json::Value& node, const char* key) {
    // find raises an error on a value that is neither an object nor null, so arrays and numbers
    // are turned away first.
    if (!node.isObject())
        return nullptr;
    return node.find(key, key + std::char_traits<char>::length(key));
}

bool read_json_uint8(const Json::Value& node, const char* key, uint8_t& field) {
    const Json::Value* value = json_member(node, key);
    return value != nullptr && json_value_to_uint8(*value, field);
}

bool read_json_uint32(const Json::Value& node, const char* key, uint32_t& field) {
    const Json::Value* value = json_member(node, key);
    return value != nullptr && json_value_to_uint32(*value, field);
}

}  // namespace r6600
