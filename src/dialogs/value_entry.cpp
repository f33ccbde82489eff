#include "dialogs/value_entry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "core/unit_conversion.h"
#include "system/stream_number.h"
#include "texts/number_texts.h"
#include "texts/unit_factors.h"
#include "texts/value_formats.h"
#include "widgets/msg_dlg.h"

namespace {

std::wstring double_limit_text(double limit) {
    return format_number_text(limit, 3, true, true, true, false);
}

// The read number in the unit of the limits. A failed conversion keeps the number as read.
double in_target_unit(double x, const r6600::Unit* targetUnit, const r6600::Unit* sourceUnit) {
    if (targetUnit != nullptr && sourceUnit != nullptr)
        r6600::convert_value_in_place(x, sourceUnit, targetUnit);
    return x;
}

// How a refusal names the limit it broke: "must be less than" and "must be greater than",
// or, where the limits themselves are taken, "... or equal to".
enum class LimitWords { kStrict, kOrEqual };

// Refuses x outside the limits with the matching message; the limits as texts.
template <typename LimitText>
bool within_limits(double x, const std::wstring& label, double minimum, double maximum,
                   const std::wstring& text, LimitText&& limitText,
                   LimitWords words = LimitWords::kStrict) {
    if (std::isnan(x)) {
        widgets::show_invalid_value(label, text);
        return false;
    }
    const bool orEqual = words == LimitWords::kOrEqual;
    if (x > maximum) {
        if (orEqual)
            widgets::show_must_be_less_or_equal(label, text, limitText(maximum));
        else
            widgets::show_must_be_less(label, text, limitText(maximum));
        return false;
    }
    if (x < minimum) {
        if (orEqual)
            widgets::show_must_be_greater_or_equal(label, text, limitText(minimum));
        else
            widgets::show_must_be_greater(label, text, limitText(minimum));
        return false;
    }
    return true;
}

}  // namespace

bool parse_unsigned_in_range(uint32_t& value, const std::wstring& label, const std::wstring& text,
                             uint32_t minimum, uint32_t maximum, const r6600::Unit* targetUnit,
                             const r6600::Unit* sourceUnit) {
    const std::optional<uint32_t> read = read_stream_integer<uint32_t>(text);
    if (!read) {
        widgets::show_invalid_value(label, text);
        return false;
    }
    // The limits are checked on the converted double: only a value inside them, which an
    // unsigned number holds, is cut to a whole number.
    const double x = in_target_unit(double(*read), targetUnit, sourceUnit);
    if (!within_limits(x, label, double(minimum), double(maximum), text,
                       [](double limit) { return unsigned_to_text(uint32_t(limit)); }))
        return false;
    value = static_cast<uint32_t>(x);
    return true;
}

bool parse_double_in_range(double& value, const std::wstring& label, const std::wstring& text,
                           double minimum, double maximum, const r6600::Unit* targetUnit,
                           const r6600::Unit* sourceUnit) {
    const std::optional<double> read = read_stream_float<double>(text);
    if (!read) {
        widgets::show_invalid_value(label, text);
        return false;
    }
    const double x = in_target_unit(*read, targetUnit, sourceUnit);
    if (!within_limits(x, label, minimum, maximum, text, double_limit_text))
        return false;
    value = x;
    return true;
}

bool parse_float_in_range(float& value, const std::wstring& label, const std::wstring& text,
                          float minimum, float maximum) {
    const std::optional<double> read = read_stream_float<double>(text);
    if (!read) {
        widgets::show_invalid_value(label, text);
        return false;
    }
    const double hz = *read / SpeedUnitFactor();
    const auto speedText = [](double limit) { return format_speed(limit, 3, true); };
    if (!within_limits(hz, label, double(minimum), double(maximum), text, speedText,
                       LimitWords::kOrEqual))
        return false;
    value = static_cast<float>(hz);
    return true;
}

double parse_float_text(const std::wstring& text) {
    const std::optional<double> read = read_stream_float<double>(text);
    if (!read)
        throw std::invalid_argument("not a number");
    return *read;
}

void store_float_text(float* out, const std::wstring& text) {
    if (out == nullptr)
        return;
    if (const std::optional<float> read = read_stream_float<float>(text))
        *out = *read;
}

void store_float_text_scaled(float* out, float divisor, const std::wstring& text) {
    if (out == nullptr || divisor == 0.0f || std::isnan(divisor))
        return;
    if (const std::optional<float> read = read_stream_float<float>(text))
        *out = *read / divisor;
}

std::optional<int32_t> read_int32_text(const std::wstring& text) {
    const std::optional<int64_t> read = read_stream_integer<int64_t>(text);
    if (!read)
        return std::nullopt;
    return int32_t(std::clamp<int64_t>(*read, INT32_MIN, INT32_MAX));
}

std::optional<int32_t> read_magnitude_text(const std::wstring& text) {
    const std::optional<int32_t> read = read_int32_text(text);
    if (!read)
        return std::nullopt;
    return int32_t(std::min<int64_t>(std::abs(int64_t(*read)), INT32_MAX));
}

std::wstring unsigned_to_text(uint32_t value) {
    return std::to_wstring(value);
}

std::vector<int32_t> make_index_list(int32_t n) {
    std::vector<int32_t> list;
    for (int32_t i = 0; i < n; ++i)
        list.push_back(i);
    return list;
}
