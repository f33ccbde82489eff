/*
 * Converts a value to another unit, formats it as text and stores it as a sized block or as JSON.
 * The conversion with a diameter first tries the plain one and then goes through m/s and Hz, using
 * the plain one for each step. Conversions report failure by throwing, the stream methods by their
 * bool result.
 */
#include "core/value_with_unit.h"

#include <json/json.h>

#include <stdexcept>

#include "core/chunk.h"
#include "core/definitions.h"
#include "core/number_format.h"
#include "core/unit_conversion.h"

namespace r6600 {
namespace {
constexpr double kPi = 3.141592653589793;
}  // namespace

ValueWithUnit ValueWithUnit::ConvertTo(const Unit& target) const {
    // Equal units skip the arithmetic, so the value comes back exactly as it was.
    if (unit_ == target)
        return *this;
    double factor = 1.0, offset = 0.0;
    if (!unit_conversion(&unit_, &target, factor, offset))
        throw std::runtime_error("unit conversion error");
    // The marker must not go through factor and offset, which would make it look like a real
    // number. Units that do not convert have thrown before this.
    if (is_invalid(value_))
        return {invalid_double(), target};
    return {factor * value_ + offset, target};
}

ValueWithUnit ValueWithUnit::ConvertTo(const Unit& target, const ValueWithUnit& diameter) const {
    try {
        return ConvertTo(target);
    } catch (const std::runtime_error&) {
    }
    if (!diameter.IsGreaterThan(0.0))
        throw std::runtime_error("undefined diameter");
    const double d = diameter.ConvertTo(kUnitMetre).GetValue();
    try {
        // A surface speed: the rotational frequency of the part.
        const double v = ConvertTo(kUnitMPerS).GetValue();
        // With d = 0.1 m, 3.14159 m/s gives 10 Hz. A target that is no frequency also throws here
        // and falls through to the branch below.
        return ValueWithUnit(v / (d * kPi), kUnitHz).ConvertTo(target);
    } catch (const std::runtime_error&) {
    }
    // A rotational frequency: the surface speed of the part.
    const double f = ConvertTo(kUnitHz).GetValue();
    return ValueWithUnit(f * kPi * d, kUnitMPerS).ConvertTo(target);
}

std::wstring ValueWithUnit::GetText(int32_t digits, bool trim, bool engineering,
                                    bool smallFixed) const {
    return format_significant(value_, digits, trim, engineering, smallFixed) + L" " +
           unit_.GetCText();
}

bool ValueWithUnit::Write(Stream& stream) const {
    ChunkWriter writer;
    return writer.Begin(stream, kSerializedSize) && writer.WriteDouble(value_) &&
           unit_.Write(stream) && writer.End();
}

bool ValueWithUnit::Read(Stream& stream) {
    *this = ValueWithUnit();
    ChunkReader reader;
    return reader.Begin(stream) && reader.ReadDouble(value_) &&
           read_unit_if_present(reader, unit_) && reader.End();
}

void ValueWithUnit::WriteJson(Json::Value& node) const {
    node["value"] = value_;
    unit_.WriteJson(node["unit"]);
}

void ValueWithUnit::ReadJson(const Json::Value& node) {
    if (!node.isObject())
        return;
    // Unlike Read, this does not reset first, so a missing value or unit keeps what the object
    // held before.
    if (node.isMember("value") && node["value"].isNumeric())
        value_ = node["value"].asDouble();
    if (node.isMember("unit") && node["unit"].isObject())
        unit_.ReadJson(node["unit"]);
}

}  // namespace r6600
