#pragma once
// ParamDstUFloatTempl<T>: a number parameter (T = int32_t, float, double) shown and typed as
// decimal text with a number format.
//
// ToText is format_significant (core/number_format.h) of the value with the format.
// FromText reads a leading number by the rules of std::stoi / std::stof / std::stod
// (leading white space skipped, optional sign, the rest of the text ignored: "12ab" gives
// 12); a text without a number, or a number outside T's range, raises InvalidText.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "core/number_format.h"
#include "core/text_utils.h"
#include "params/param_dst_template.h"

namespace r6600 {

// The arguments of format_significant: significant digits and three switches, then a
// fourth switch byte that the instrument's display settings carry with them (0 there) and
// that format_significant does not take.
struct NumberFormat {
    int32_t digits = 6;
    bool trim = true;
    bool engineering = false;
    bool smallFixed = false;
    bool fourthFlag = false;
};

// The number as format_significant writes it.
inline std::wstring format_number(double x, const NumberFormat& format) {
    return format_significant(x, format.digits, format.trim, format.engineering, format.smallFixed);
}

template <typename T>
class ParamDstUFloatTempl : public ParamDstTemplate<T> {
    static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
                  std::is_same_v<T, double>);

  public:
    using ParamDstTemplate<T>::ToText;

    int32_t GetInputKind() const override { return InputDecimal; }
    std::wstring ToText(const T& v) const override {
        return format_number(static_cast<double>(v), format);
    }
    T FromText(const std::wstring& text) const override { return ReadNumber(text); }

  protected:
    ParamDstUFloatTempl(T* value, const NumberFormat& format)
        : ParamDstTemplate<T>(value), format(format) {}

    // The leading number of the text; InvalidText when there is none or it is out of range.
    T ReadNumber(const std::wstring& text) const {
        try {
            if constexpr (std::is_same_v<T, int32_t>)
                return to_int(text);
            else if constexpr (std::is_same_v<T, float>)
                return to_float(text);
            else
                return to_double(text);
        } catch (const std::invalid_argument&) {
        } catch (const std::out_of_range&) {
        }
        throw Exceptions::InvalidText(this->Self());
    }

    NumberFormat format;
};

}  // namespace r6600
