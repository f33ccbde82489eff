#pragma once
// ParamDstValueWithUnitTempl<float>: a number stored in one physical unit and shown in
// another: shown number = factor x stored value + offset (float arithmetic), read back as
// (number - offset) / factor. The concrete class sets factor, offset and the unit text in its
// constructor from the conversion between the two units (factor 1 and offset 0 when they
// cannot be converted); the parameter owns the unit text.

#include <string>
#include <type_traits>

#include "params/param_dst_ufloat_templ.h"

namespace r6600 {

template <typename T>
class ParamDstValueWithUnitTempl : public ParamDstUFloatTempl<T> {
    static_assert(std::is_same_v<T, float>);

  public:
    using ParamDstUFloatTempl<T>::ToText;

    std::wstring GetUnitText() const override { return unitText; }
    std::wstring ToText(const T& v) const override {
        return format_number(factor * v + offset, this->format);
    }
    T FromText(const std::wstring& text) const override {
        return (this->ReadNumber(text) - offset) / factor;
    }

  protected:
    ParamDstValueWithUnitTempl(T* value, const NumberFormat& format)
        : ParamDstUFloatTempl<T>(value, format) {}

    float factor = 1.0f;
    float offset = 0.0f;
    std::wstring unitText;
};

}  // namespace r6600
