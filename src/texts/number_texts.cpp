/*
 * Turns measured values into display text and reads numbers back from text. One group of
 * formatters ends in format_number, which derives decimals and exponent from the value's decimal
 * order and the wanted digits; another passes a fixed number of decimals to printf_fixed. Wrappers
 * settle null pointers, marker values and unit scaling first where they apply, since the digits
 * depend on the scaled value. Precision settings and unit factors are read at each call; the only
 * changeable state here is the rounder pointer used by format_octave_value. Parsers throw on
 * unreadable input, except parse_nonnegative_int, which returns 0.
 */
#include "texts/number_texts.h"

#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <ios>
#include <locale>
#include <sstream>

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "core/definitions.h"
#include "core/sensor_common.h"
#include "core/unit.h"
#include "texts/meas_setup_texts.h"
#include "texts/printf_number.h"
#include "texts/sensor_texts.h"
#include "texts/unit_factors.h"
#include "texts/value_formats.h"
#include "texts/value_settings.h"

using texts::printf_fixed;
using texts::printf_fixed_trimmed;

namespace {

// The decimals and exponent of format_number for a value whose leading digit has the
// decimal exponent `order`.
struct NumberLayout {
    // Kept within 0 to kMaxDecimals; with an exponent it counts the decimals of the mantissa.
    int32_t decimals = 0;
    int32_t exponent = 0;  // 0: fixed notation
};

// Aims at `digits` significant digits but keeps all integer digits. With 3 digits, 12.345 has
// order 1 and gets one decimal (12.3), 12345 has order 4 and gets none, and 12345678 has order 7,
// so the exponent is 6 and the mantissa 12.3.
NumberLayout number_layout(int32_t order, int32_t digits, bool engineering_small, bool more_small) {
    auto at_least_zero = [](int64_t n) {
        return static_cast<int32_t>(n < 0 ? 0
                                          : (n > texts::kMaxDecimals ? texts::kMaxDecimals : n));
    };
    // Widened so that the sums below cannot overflow for an extreme digit count before the clamp.
    const int64_t n = digits;
    NumberLayout layout;
    if (order >= 0 && order <= 6) {
        layout.decimals = at_least_zero(n - order - 1);
    } else if (order > 6) {
        const int32_t r = order % 3;
        layout.exponent = order - r;
        layout.decimals = at_least_zero(n - 1 - r);
    } else if (order == -1) {
        layout.decimals = at_least_zero(n);
    } else if (order == -2) {
        layout.decimals = at_least_zero(more_small ? n + 1 : n);
    } else if (order == -3) {
        // more_small adds one decimal per zero after the point: 0.00123 with 3 digits gets five
        // decimals and stays 0.00123; without it three decimals leave 0.001.
        layout.decimals = at_least_zero(more_small ? n + 2 : n);
    } else if (!engineering_small) {
        layout.decimals = at_least_zero(n);
    } else {
        // The exponent is the multiple of three at or below the order, so the mantissa has
        // three, two or one integer digits.
        const int32_t r = order % 3;  // 0, -1 or -2
        // The remainder takes the sign of the order. Order -4 gives -1, so 0.000123 becomes 123
        // with exponent -6; order -5 gives -2, so 0.0000123 becomes 12.3 with the same exponent.
        if (r == -2) {
            layout.exponent = order - 1;
            layout.decimals = at_least_zero(n - 2);
        } else if (r == -1) {
            layout.exponent = order - 2;
            layout.decimals = at_least_zero(n - 3);
        } else {
            layout.exponent = order;
            layout.decimals = at_least_zero(n - 1);
        }
    }
    return layout;
}

// value / 10^exponent. Below 1e-300 the power would lose precision or underflow to 0 (the
// smallest denormals reach 1e-324), so the division is done in two halves.
double mantissa(double value, int32_t exponent) {
    if (exponent >= -300)
        return value / std::pow(10.0, exponent);
    // The second power takes the rest, so an odd exponent splits without loss: -303 becomes -151
    // and -152.
    const int32_t half = exponent / 2;
    return value / std::pow(10.0, half) / std::pow(10.0, exponent - half);
}

bool is_invalid_magnitude(double value) {
    const double magnitude = std::fabs(value);
    // FLT_MAX is tested for equality: a float holding it widens to exactly this double, while
    // other doubles below DBL_MAX remain ordinary numbers. Infinity is caught by the DBL_MAX test.
    return std::isnan(value) || magnitude >= DBL_MAX || magnitude == static_cast<double>(FLT_MAX);
}

// A value that rounds to zero shows no sign of its own: printf writes "-0" for a tiny
// negative value (and for -0.0), which reads as a value below zero.
void drop_sign_of_zero(std::wstring& text, bool plus) {
    if (text.empty() || text[0] != L'-')
        return;
    // A non-zero digit means a real negative value, and a text without a 0 is no number that
    // rounded to zero; both keep their sign. "-0.00" becomes "0.00", or "+0.00" with plus.
    if (text.find_first_of(L"123456789") != std::wstring::npos ||
        text.find(L'0') == std::wstring::npos)
        return;
    if (plus)
        text[0] = L'+';
    else
        text.erase(0, 1);
}

// Null means that no rounder is installed; format_octave_value then takes the value unchanged.
std::atomic<PreferredNumberRounder> g_preferred_number_rounder{nullptr};

}  // namespace

void format_number(std::wstring& out, double value, int32_t digits, bool trim,
                   bool engineering_small, bool more_small, bool plus) {
    // Zero has no decimal order: log10 would give minus infinity, which has no integer value. It
    // is written here as "0" when trimmed, or as "0.00" for 3 digits.
    if (value == 0.0) {
        // digits 0 or less leave printf's default of six decimals, as "%.*f" does.
        out = printf_fixed(value, trim ? 0 : (digits > 0 ? digits - 1 : -1), plus);
        drop_sign_of_zero(out, plus);
        return;
    }
    // This test must also precede the logarithm, because the order of NaN or infinity cannot be
    // converted to an integer.
    if (is_invalid_magnitude(value)) {
        out = kInvalidText;
        return;
    }
    const int32_t order = static_cast<int32_t>(std::floor(std::log10(std::fabs(value))));
    const NumberLayout layout = number_layout(order, digits, engineering_small, more_small);
    const double shown = layout.exponent == 0 ? value : mantissa(value, layout.exponent);
    std::wstring text = printf_fixed(shown, layout.decimals, plus);
    if (trim && layout.decimals > 0)
        texts::trim_trailing(text, L"0.");
    drop_sign_of_zero(text, plus);
    // The exponent is appended last. Before that, its digits would get in the way of the trim, and
    // a non-zero one would hide a zero mantissa from drop_sign_of_zero. At least two digits are
    // written, as in e+06.
    if (layout.exponent != 0)
        text = fmt::format(L"{}e{:+03d}", text, layout.exponent);
    out = std::move(text);
}

std::wstring format_number_text(double value, int32_t digits, bool trim, bool engineering_small,
                                bool more_small, bool plus) {
    std::wstring text;
    format_number(text, value, digits, trim, engineering_small, more_small, plus);
    return text;
}

std::wstring format_status_value(double value) {
    // Zeros are kept and small values get no extra decimals: at precision 3, 1.5 reads 1.50 and
    // 0.01234 reads 0.012, where the graph format would give 0.0123.
    return format_number_text(value, texts::precision_status(), false, texts::small_num_visible(),
                              false, false);
}

void format_status_value_into(std::wstring& out, double value) {
    out = format_status_value(value);
}

std::wstring format_graph_value(double value) {
    return format_number_text(value, texts::precision_graph(), true, true, true, false);
}

void format_graph_value_into(std::wstring& out, double value) {
    out = format_graph_value(value);
}

std::wstring format_angle_param(const float* angle) {
    if (angle == nullptr)
        return kMissingText;
    // An angle that is present but not valid gets the translated "undefined" text, distinct from
    // the missing text for a null pointer.
    if (!r6600::is_valid_angle(*angle))
        return texts::SensorDlg().PositionUndef;
    return format_number_text(*angle, texts::precision_params(), true, true, true, false);
}

void format_angle_param_into(std::wstring& out, const float* angle) {
    out = format_angle_param(angle);
}

std::wstring format_param_number4(const double* value) {
    if (value == nullptr)
        return kMissingText;
    // Four digits, then trimmed: 12.3456 has order 1, gets two decimals and reads 12.35.
    return format_number_text(*value, 4, true, true, true, false);
}

void format_param_number4_into(std::wstring& out, const double* value) {
    out = format_param_number4(value);
}

std::wstring format_param_number5(const float* value) {
    if (value == nullptr)
        return kMissingText;
    // Widening exposes the float's binary remainder: 101.3 becomes about 101.300003. Five digits
    // give 101.30, trimmed to 101.3.
    return format_number_text(*value, 5, true, true, true, false);
}

void format_param_number5_into(std::wstring& out, const float* value) {
    out = format_param_number5(value);
}

std::wstring format_positive_number(double value) {
    // Refuses zero, negative and denormal values. NaN passes this comparison, but format_number
    // returns the same invalid text for it.
    if (value < DBL_MIN)
        return kInvalidText;
    return format_number_text(value, 3, true, true, true, false);
}

void format_positive_number_into(std::wstring& out, double value) {
    out = format_positive_number(value);
}

std::wstring format_speed_or_none(float speed, float no_speed) {
    // Compared exactly and before scaling: no_speed must be the very marker stored in speed, which
    // the unit factor could change.
    if (speed == no_speed)
        return texts::MeasDlg().undef;
    return format_number_text(speed * SpeedUnitFactor(), 3, true, true, true, false);
}

void format_speed_or_none_into(std::wstring& out, float speed, float no_speed) {
    out = format_speed_or_none(speed, no_speed);
}

std::wstring format_frequency(double hz, int32_t digits, bool trim) {
    // Scaling comes first, so the digits count in the shown unit: with a factor of 60, 29.95 Hz
    // becomes 1797, and 3 digits leave no decimals.
    return format_number_text(hz * FreqUnitFactor(), digits, trim, true, true, false);
}

void format_frequency_into(std::wstring& out, double hz, int32_t digits, bool trim) {
    out = format_frequency(hz, digits, trim);
}

// Type and prefix must both match a row, so the same quantity with an unlisted prefix falls
// through to the general format at graph precision, with its zeros kept.
std::wstring format_by_unit(double value, const r6600::Unit& unit) {
    using namespace r6600;
    if (is_invalid(value))
        return kInvalidText;
    struct UnitDecimals {
        Unit unit;
        int32_t decimals;
    };
    // The first match decides.
    static const UnitDecimals kTable[] = {
        {kUnitGAcceleration, 2}, {kUnitMPerS2, 1},     {kUnitMmPerS, 1}, {kUnitIps, 3},
        {kUnitMillimetre, 3},    {kUnitMicrometre, 1}, {kUnitMil, 2},    {kUnitInch, 1},
    };
    static const UnitDecimals kMassAndFrequency[] = {
        {kUnitGram, 1}, {kUnitKilogram, 3}, {kUnitOunce, 3}, {kUnitHz, 1},
        {kUnitCps, 1},  {kUnitRpm, 0},      {kUnitCpm, 0},
    };
    for (const UnitDecimals& row : kTable)
        if (unit.Is(row.unit.GetType(), row.unit.GetPrefix()))
            return printf_fixed(value, row.decimals);
    if (unit.Is(kUnitDegree.GetType(), kUnitDegree.GetPrefix()))
        return format_phase(value);
    for (const UnitDecimals& row : kMassAndFrequency)
        if (unit.Is(row.unit.GetType(), row.unit.GetPrefix()))
            return printf_fixed(value, row.decimals);
    return format_number_text(value, texts::precision_graph(), false, true, true, false);
}

// The metric rows all resolve one millimetre: 1234 mm, 123.4 cm, 12.34 dm and 1.234 m. This table
// has to be searched before format_by_unit, which gives millimetres three decimals instead of
// none. Unlisted units go on to that function.
std::wstring format_length_by_unit(double value, const r6600::Unit& unit) {
    using namespace r6600;
    if (is_invalid(value))
        return kInvalidText;
    struct UnitDecimals {
        int32_t type;
        int32_t prefix;
        int32_t decimals;
    };
    static const UnitDecimals kTable[] = {
        {2, PrefixMilli, 0},  // mm
        {2, PrefixCenti, 1},  // cm
        {2, PrefixDeci, 2},   // dm
        {2, PrefixNone, 3},   // m
        {4, PrefixNone, 0},   // mil
        {3, PrefixNone, 1},   // in
        {36, PrefixNone, 2},  // ft
        {39, PrefixNone, 3},  // yd
    };
    for (const UnitDecimals& row : kTable)
        if (unit.Is(row.type, row.prefix))
            return printf_fixed(value, row.decimals);
    return format_by_unit(value, unit);
}

void format_length_by_unit_into(std::wstring& out, double value, const r6600::Unit& unit) {
    out = format_length_by_unit(value, unit);
}

void format_significant(std::wstring& out, double value, int32_t digits) {
    if (value == 0.0) {
        out = L"0";
        return;
    }
    if (!std::isfinite(value)) {
        out = kInvalidText;
        return;
    }
    // Scales the wanted digits into the integer part, rounds and scales back. For 1234 with 3
    // digits k is -1 and f 0.1, so 123.4 rounds to 123 and 1230 is shown. For 0.012345 k is 4,
    // giving 123 and 0.0123.
    const double k = digits - std::ceil(std::log10(std::fabs(value)));
    const double f = std::pow(10.0, k);
    const double scaled = std::round(value * f);
    double shown = value;
    // The digits are cut to a 32-bit integer; when they do not fit (or the scale itself
    // overflows) the value is written as it is.
    if (std::isfinite(scaled) && scaled >= static_cast<double>(INT32_MIN) &&
        scaled <= static_cast<double>(INT32_MAX))
        shown = static_cast<double>(static_cast<int32_t>(scaled)) / f;
    std::wstring text = printf_fixed(shown, 6);
    texts::trim_trailing(text, L"0.");
    out = std::move(text);
}

void format_short_number(std::wstring& out, double value) {
    format_significant(out, value, 3);
    // A first character of 5 or above drops the third digit: 678 becomes 680, while 432 stays.
    // Texts starting with 0 or a minus sign keep three digits.
    if (!out.empty() && out[0] >= L'5')
        format_significant(out, value, 2);
}

PreferredNumberRounder set_preferred_number_rounder(PreferredNumberRounder rounder) {
    // The previous rounder is returned in the same atomic step, so a caller can put it back later.
    return g_preferred_number_rounder.exchange(rounder);
}

void format_octave_value(std::wstring& out, double value, int32_t mode) {
    if ((mode & 1) == 0) {
        format_short_number(out, value);
        return;
    }
    // Loaded once, so the null test and the call use the same pointer even if the rounder is
    // exchanged in between. The rounder receives the whole mode, not just the low bit tested
    // above.
    const PreferredNumberRounder rounder = g_preferred_number_rounder.load();
    const double snapped = rounder != nullptr ? rounder(value, mode) : value;
    out = printf_fixed_trimmed(snapped, 4);
}

std::wstring format_fixed4(double value) {
    // FLT_MAX and everything above it, positive infinity included, counts as invalid.
    if (value >= static_cast<double>(FLT_MAX))
        return kInvalidText;
    return printf_fixed_trimmed(value, 4);
}

void format_fixed4_into(std::wstring& out, double value) {
    out = format_fixed4(value);
}

std::wstring format_fixed3(double value) {
    if (value >= static_cast<double>(FLT_MAX))
        return kInvalidText;
    return printf_fixed_trimmed(value, 3);
}

void format_fixed3_into(std::wstring& out, double value) {
    out = format_fixed3(value);
}

std::wstring format_fixed2(double value) {
    if (r6600::is_invalid(value))
        return kInvalidText;
    // Unlike the trimmed formats above, this one keeps its zeros: 1.5 reads 1.50.
    return printf_fixed(value, 2);
}

void format_fixed2_into(std::wstring& out, double value) {
    out = format_fixed2(value);
}

std::wstring format_fixed3_plain(double value) {
    // No validity test here: a marker such as FLT_MAX would be written out as digits, so callers
    // must sort it out beforehand.
    return printf_fixed(value, 3);
}

void format_fixed3_plain_into(std::wstring& out, double value) {
    out = format_fixed3_plain(value);
}

std::wstring format_fixed6_plain(double value) {
    return printf_fixed(value, 6);
}

void format_fixed6_plain_into(std::wstring& out, double value) {
    out = format_fixed6_plain(value);
}

std::wstring format_fixed(double value, int32_t decimals) {
    return printf_fixed(value, decimals);
}

void format_fixed_into(std::wstring& out, double value, int32_t decimals) {
    out = format_fixed(value, decimals);
}

std::wstring format_fixed_trimmed(double value, int32_t decimals, bool trim) {
    if (!trim)
        return printf_fixed(value, decimals);
    // Without decimals the trim would eat the zeros of the integer part ("100" -> "1").
    std::wstring text = printf_fixed(value, decimals <= 0 ? 1 : decimals);
    // Because at least one decimal is written before the trim, 2.5 asked for with 0 decimals reads
    // "2.5" here but is rounded to a whole number without trim.
    texts::trim_trailing(text, L"0.");
    return text;
}

void format_fixed_trimmed_into(std::wstring& out, double value, int32_t decimals, bool trim) {
    out = format_fixed_trimmed(value, decimals, trim);
}

std::wstring format_tenths(float value) {
    const double v = value;
    // The test looks at the value before rounding: 2 reads "2", while 2.04 is not whole and reads
    // "2.0".
    return printf_fixed(v, std::floor(v) == v ? 0 : 1);
}

void format_tenths_into(std::wstring& out, float value) {
    out = format_tenths(value);
}

std::wstring format_factor(double value) {
    // The sign is dropped: -1.5 reads "1.5x".
    return printf_fixed_trimmed(std::fabs(value), 3) + L"x";
}

void format_factor_into(std::wstring& out, double value) {
    out = format_factor(value);
}

std::wstring format_int2(int32_t value) {
    return format_int(value);
}

void format_int2_into(std::wstring& out, int32_t value) {
    out = format_int2(value);
}

int32_t parse_nonnegative_int(const std::wstring& text) {
    // wcstol skips leading blanks and stops at the first non-digit: "12abc" gives 12, and text
    // without a number gives 0. It saturates on overflow; where long is wider than 32 bits, the
    // last line limits the result to INT32_MAX.
    const long value = std::wcstol(text.c_str(), nullptr, 10);
    if (value <= 0)
        return 0;
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

uint16_t parse_uint16(const std::wstring& text) {
    std::wistringstream stream(text);
    // Set before the read, so that a text without a number or a value above 65535 throws instead
    // of returning. Reaching the end of the text is not in the mask, so "12" reads normally.
    stream.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    // The stream reads "-5" into an unsigned number as 65531; a sign is no part of an
    // unsigned number, so it is refused before the read.
    std::size_t first = 0;
    while (first < text.size() && std::iswspace(static_cast<wint_t>(text[first])))
        ++first;
    if (first < text.size() && text[first] == L'-')
        throw std::ios_base::failure("parse_uint16: negative number");
    unsigned short value = 0;
    stream >> value;
    return value;
}

namespace {

template <typename T>
T read_leading_number(const std::wstring& text) {
    std::wistringstream stream(text);
    // The classic locale fixes the point as decimal separator whatever the global locale is: "1.5
    // mm" gives 1.5, and "12,5" stops at the comma and gives 12.
    stream.imbue(std::locale::classic());
    stream.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    T value{};
    stream >> value;
    return value;
}

}  // namespace

double text_to_double(const std::wstring& text) {
    return read_leading_number<double>(text);
}

int32_t text_to_int(const std::wstring& text) {
    // Reads the integer part only, "3.7" giving 3; an empty text or a number outside 32 bits
    // throws.
    return read_leading_number<int32_t>(text);
}

std::wstring int_to_text(int32_t value) {
    std::wostringstream stream;
    // Without digit grouping 12345 stays "12345", which text_to_int can read back.
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

std::wstring number_text_3(double value) {
    // Same layout as format_positive_number, but zero and negative values are written too.
    return format_number_text(value, 3, true, true, true, false);
}
