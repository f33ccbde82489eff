#pragma once
// ParamDstFreqTempl<T>: a frequency parameter (T = int32_t, float, double) stored in hertz
// and shown in a display unit: shown number = factor x stored value.
//
// The arithmetic follows T: for float the factor is first rounded to float and the product
// is a float; for int32_t the factor is truncated to an integer (at least 1) and the value
// read back is divided by it as an integer (towards zero); for double everything is double.
// The unit text is the display unit's text, "???" when it has none.

#include <cstdint>
#include <memory>
#include <string>

#include "core/param_texts_unkeyed.h"
#include "params/param_dst_ufloat_templ.h"

namespace r6600 {

// A frequency display unit: the factor from hertz to the shown number and the shown unit
// text. The text is shared and constant; the parameter keeps its share, so a label built
// by an exception that outlived the parameter list still finds it. May be null.
struct FrequencyDisplayUnit {
    double factor = 1.0;
    std::shared_ptr<const std::wstring> unitText;
};

template <typename T>
class ParamDstFreqTempl : public ParamDstUFloatTempl<T> {
  public:
    using ParamDstUFloatTempl<T>::ToText;

    std::wstring GetUnitText() const override {
        return displayUnit.unitText != nullptr ? *displayUnit.unitText
                                               : std::wstring(param_text::unkeyed::kNoUnitText);
    }
    std::wstring ToText(const T& v) const override {
        if constexpr (std::is_same_v<T, float>) {
            const float shown = static_cast<float>(displayUnit.factor) * v;
            return format_number(shown, this->format);
        } else if constexpr (std::is_same_v<T, int32_t>) {
            // In 64 bits: the product of two int32 values cannot overflow there.
            const int64_t shown = static_cast<int64_t>(IntegerFactor()) * v;
            return format_number(static_cast<double>(shown), this->format);
        } else {
            return format_number(displayUnit.factor * v, this->format);
        }
    }
    T FromText(const std::wstring& text) const override {
        const T number = this->ReadNumber(text);
        if constexpr (std::is_same_v<T, float>)
            return number / static_cast<float>(displayUnit.factor);
        else if constexpr (std::is_same_v<T, int32_t>)
            return number / IntegerFactor();
        else
            return number / displayUnit.factor;
    }

    const FrequencyDisplayUnit& GetDisplayUnit() const { return displayUnit; }

  protected:
    ParamDstFreqTempl(T* value, const NumberFormat& format, const FrequencyDisplayUnit& unit)
        : ParamDstUFloatTempl<T>(value, format), displayUnit(unit) {}

    // label, " [", the unit text, "]".
    std::wstring LabelWithUnit(const LocalText& label) const {
        return label_with_unit(*label.Get(), GetUnitText());
    }

    FrequencyDisplayUnit displayUnit;

  private:
    // The factor of the integer variant: truncated, and at least 1 so that reading a text
    // never divides by zero (a factor below 1 would make no sense for whole hertz).
    int32_t IntegerFactor() const {
        const double f = displayUnit.factor;
        if (!(f >= 1.0))
            return 1;
        if (f >= 2147483647.0)
            return 2147483647;
        return static_cast<int32_t>(f);
    }
};

}  // namespace r6600
