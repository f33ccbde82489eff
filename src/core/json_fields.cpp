/*
 * Looks up one member of a JSON object, tests its type and only then converts it and stores it in
 * the caller's field. The type tests come before the as... calls because those throw on a value
 * they cannot convert. The float reader goes through the double reader and then narrows the
 * result.
 */
#include "core/json_fields.h"

#include <json/json.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace r6600 {

namespace {

// A null result covers both a node that is not an object and an absent key, so the readers need
// one test for the two.
const Json::Value* member(const Json::Value& node, const char* key) {
    if (!node.isObject())
        return nullptr;
    return node.find(key, key + std::char_traits<char>::length(key));
}

}  // namespace

bool read_json_double(const Json::Value& node, const char* key, double& field) {
    const Json::Value* value = member(node, key);
    if (value == nullptr)
        return false;
    if (value->isNumeric()) {
        field = value->asDouble();
        return true;
    }
    if (value->isString()) {
        const std::string text = value->asString();
        // The match is exact: "infinity" or "+Infinity" is refused and leaves the field alone.
        if (text == "Infinity") {
            field = std::numeric_limits<double>::infinity();
            return true;
        }
        if (text == "-Infinity") {
            field = -std::numeric_limits<double>::infinity();
            return true;
        }
    }
    return false;
}

float narrow_to_float(double value) {
    // Converting a finite double outside the float range is undefined, so 1e39 is turned into
    // infinity by hand. NaN and the infinities fail the isfinite test and go through the plain
    // cast.
    if (std::isfinite(value) && std::fabs(value) > static_cast<double>(FLT_MAX))
        return value < 0 ? -std::numeric_limits<float>::infinity()
                         : std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

bool read_json_float(const Json::Value& node, const char* key, float& field) {
    // A local takes the value, so the caller's float is written only after a successful read.
    double value = 0.0;
    if (!read_json_double(node, key, value))
        return false;
    field = narrow_to_float(value);
    return true;
}

bool read_json_uint32_bits(const Json::Value& node, const char* key, int32_t& field) {
    const Json::Value* value = member(node, key);
    if (value == nullptr || !value->isUInt())
        return false;
    // Keeps the 32 bits: 4294967295 is stored as -1.
    field = static_cast<int32_t>(value->asUInt());
    return true;
}

bool read_json_int(const Json::Value& node, const char* key, int32_t& field) {
    const Json::Value* value = member(node, key);
    // isInt also accepts a real with an integral value, such as 3.0, but refuses 2147483648.
    if (value == nullptr || !value->isInt())
        return false;
    field = value->asInt();
    return true;
}

bool read_json_flag(const Json::Value& node, const char* key, bool& field) {
    const Json::Value* value = member(node, key);
    if (value == nullptr)
        return false;
    if (value->isBool()) {
        field = value->asBool();
        return true;
    }
    // Integers only: a real such as 1.0 is not a flag.
    if (value->type() == Json::intValue) {
        field = value->asInt64() != 0;
        return true;
    }
    // JsonCpp holds integers as either a signed or an unsigned type, so both are tested; numbers
    // too large for int64_t arrive as unsigned.
    if (value->type() == Json::uintValue) {
        field = value->asUInt64() != 0;
        return true;
    }
    return false;
}

bool read_json_string(const Json::Value& node, const char* key, std::string& field) {
    const Json::Value* value = member(node, key);
    if (value == nullptr || !value->isString())
        return false;
    field = value->asString();
    return true;
}

}  // namespace r6600
