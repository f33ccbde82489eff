#pragma once
// A value with its unit: limit values, diameters, reference values. A plain value pair,
// copied by value; sized-block form of 48 bytes and a JSON object {"value", "unit"}.

#include <json/forwards.h>

#include <cstdint>
#include <string>

#include "core/unit.h"

namespace r6600 {

class Stream;

class ValueWithUnit {
  public:
    static constexpr int32_t kSerializedSize = 48;

    // 0.0 in the default (empty) unit.
    ValueWithUnit() = default;
    ValueWithUnit(double value, const Unit& unit) : value_(value), unit_(unit) {}

    double GetValue() const { return value_; }
    const Unit& GetUnit() const { return unit_; }
    // The unit is not the empty unit.
    bool HasUnit() const { return !unit_.IsEmpty(); }
    // Has a unit and a value above x.
    bool IsGreaterThan(double x) const { return HasUnit() && value_ > x; }
    void Reset() { *this = ValueWithUnit(); }

    // Exact value comparison and unit equality.
    bool operator==(const ValueWithUnit& other) const {
        return value_ == other.value_ && unit_ == other.unit_;
    }

    // The value in the target unit (same quantity only); throws std::runtime_error "unit
    // conversion error" when the units do not convert. A value without value stays so.
    ValueWithUnit ConvertTo(const Unit& target) const;
    // As above; when that fails, takes the value as the surface speed or the rotational
    // frequency of a round part of the given diameter and converts between the two. Throws
    // "undefined diameter" when the diameter has no unit or is not above 0.
    ValueWithUnit ConvertTo(const Unit& target, const ValueWithUnit& diameter) const;

    // format_significant of the value, " ", the unit's display text.
    std::wstring GetText(int32_t digits, bool trim, bool engineering, bool smallFixed) const;

    static constexpr int32_t GetSerializedSize() { return kSerializedSize; }
    // Size 48, the double, the unit's own 36-byte block. Read starts from the default.
    bool Write(Stream& stream) const;
    bool Read(Stream& stream);

    void WriteJson(Json::Value& node) const;
    // Reads "value" (a number) and "unit" (an object) when present; others keep the field.
    void ReadJson(const Json::Value& node);

  private:
    double value_ = 0.0;
    Unit unit_;
};

}  // namespace r6600
