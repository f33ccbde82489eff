/*
 * Turns numbers into display texts and typed texts back into numbers. Integers go through decimal,
 * values with significant digits through format_number_text with a precision from the settings or
 * a fixed one, and fixed decimals through printf_fixed and its relatives. Frequencies and speeds
 * are held in Hz: formatters multiply by the factor of the chosen unit and the parsers divide by
 * it, so both directions must run under the same unit setting. Special values such as null, zero
 * or an invalid marker are picked out before any number is formatted.
 */
#include "texts/value_formats.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cwchar>
#include <cwctype>

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "core/definitions.h"
#include "system/display_text_helpers.h"
#include "texts/common_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/motor_current_texts.h"
#include "texts/number_texts.h"
#include "texts/printf_number.h"
#include "texts/unit_factors.h"
#include "texts/value_settings.h"

using texts::printf_fixed;

namespace {

// The 64-bit parameter takes the narrower integer types used here without loss, including a
// doubled uint16_t.
std::wstring decimal(int64_t value) {
    return fmt::format(L"{}", value);
}

// "%.3f" of the value in a unit with trailing "0", "." and "," removed.
std::wstring scaled_three_decimals(double value, double factor) {
    std::wstring text = printf_fixed(value * factor, 3);
    texts::trim_trailing(text, L"0.,");
    return text;
}

// Two decimals when the factor is 1, none otherwise: 29.5 Hz reads "29.50" in Hz and "1770" with
// factor 60. The null test must come before the value is read in either branch.
std::wstring auto_decimals(const float* value, double factor) {
    if (value == nullptr)
        return kMissingText;
    if (factor == 1.0)
        return printf_fixed(*value, 2);
    return printf_fixed(*value * factor, 0);
}

// The reverse of the display scaling: "1770" typed with factor 60 gives 29.5 Hz. Null and a text
// that does not start with a number give 0; wcstod stops at the first character that does not fit,
// so "1770 x" still reads as 1770.
double parse_scaled(const std::wstring* text, double factor) {
    if (text == nullptr)
        return 0.0;
    // "inf", "nan" and a number beyond the double range read as no number: a typed
    // frequency or speed is stored, and a non-finite one would spoil every later value.
    const double value = std::wcstod(text->c_str(), nullptr);
    return std::isfinite(value) ? value / factor : 0.0;
}

// The value cut towards zero to an int; beyond the int range its ends, NaN 0 (a float
// outside the range would make the conversion undefined).
int32_t truncate_to_int(float value) {
    if (std::isnan(value))
        return 0;
    // The bound is 2^31, because INT32_MAX has no exact float and would round up to it. With >=,
    // the largest float that gets past is below 2^31 and converts without overflow.
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

// --- Integers -------------------------------------------------------------------------

std::wstring format_int(int32_t value) {
    return decimal(value);
}

// The text is built completely and then assigned, so out's old content is replaced, not extended.
// The other output forms that call a returning twin work the same way.
void format_int_into(std::wstring& out, int32_t value) {
    out = format_int(value);
}

std::wstring format_int_param(const int32_t* value) {
    return value == nullptr ? std::wstring(kMissingText) : decimal(*value);
}

void format_int_param_into(std::wstring& out, const int32_t* value) {
    out = format_int_param(value);
}

std::wstring format_ushort_param(const uint16_t* value) {
    return value == nullptr ? std::wstring(kMissingText) : decimal(*value);
}

void format_ushort_param_into(std::wstring& out, const uint16_t* value) {
    out = format_ushort_param(value);
}

// Zero and negative counts both read as undefined; the word comes from the loaded language.
std::wstring format_count_or_undef(int32_t value) {
    return value > 0 ? decimal(value) : texts::MeasDlg().undef;
}

void format_count_or_undef_into(std::wstring& out, int32_t value) {
    out = format_count_or_undef(value);
}

std::wstring format_ushort_or_undef(const uint16_t* value) {
    if (value == nullptr)
        return kMissingText;
    return *value == 0 ? texts::MeasDlg().undef : decimal(*value);
}

void format_ushort_or_undef_into(std::wstring& out, const uint16_t* value) {
    out = format_ushort_or_undef(value);
}

// Three cases besides null: a positive number is printed, exactly 0 gives the default word, and a
// negative number is treated as a code outside the range and gives the unknown text.
std::wstring format_int_or_default(const int32_t* value) {
    if (value == nullptr)
        return kMissingText;
    if (*value > 0)
        return decimal(*value);
    return *value == 0 ? texts::Common().Default : std::wstring(kUnknownText);
}

void format_int_or_default_into(std::wstring& out, const int32_t* value) {
    out = format_int_or_default(value);
}

// Only 0 stands for one half; other values, negative ones included, print as they are.
std::wstring format_int_or_half(int32_t value) {
    return value == 0 ? std::wstring(L"1/2") : decimal(value);
}

void format_int_or_half_into(std::wstring& out, int32_t value) {
    out = format_int_or_half(value);
}

// Widened to 64 bits before doubling, so 40000 gives "80000" and not a value wrapped to 16 bits.
// parse_ushort_half makes the matching step back.
std::wstring format_double_ushort(const uint16_t* value) {
    return value == nullptr ? std::wstring(kMissingText) : decimal(2 * int64_t{*value});
}

void format_double_ushort_into(std::wstring& out, const uint16_t* value) {
    out = format_double_ushort(value);
}

std::wstring format_percent(const uint8_t* value) {
    return value == nullptr ? std::wstring(kMissingText) : decimal(*value) + L"%";
}

void format_percent_into(std::wstring& out, const uint8_t* value) {
    out = format_percent(value);
}

std::wstring format_multiple_of_5(const float* value) {
    if (value == nullptr)
        return kMissingText;
    // Both steps cut towards zero: 12.9 becomes 12 and then 10, and -7.5 becomes -7 and then -5.
    // The division has to come before the multiplication, or nothing would be rounded.
    // Out-of-range floats arrive here already limited to the int range.
    return decimal(truncate_to_int(*value) / 5 * 5);
}

void format_multiple_of_5_into(std::wstring& out, const float* value) {
    out = format_multiple_of_5(value);
}

std::wstring format_seconds(int32_t value) {
    return decimal(value) + L" s";
}

void format_seconds_into(std::wstring& out, int32_t value) {
    out = format_seconds(value);
}

// --- Values with significant digits ---------------------------------------------------

std::wstring format_value_engineering(double value) {
    // The flags after the digit count are easy to mix up. Other calls here show some of the order:
    // the third argument is trim in format_speed, and the fourth is small_num_visible() and the
    // sixth plus in format_value_trimmed.
    return format_number_text(value, texts::precision_graph(), false, true, true, false);
}

void format_value_engineering_into(std::wstring& out, double value) {
    out = format_value_engineering(value);
}

std::wstring format_value_trimmed(double value, bool plus) {
    // Here the small-number flag follows the setting, while format_value_engineering passes a
    // fixed true, so the same tiny value may read differently in the two.
    return format_number_text(value, texts::precision_graph(), true, texts::small_num_visible(),
                              true, plus);
}

void format_value_trimmed_into(std::wstring& out, double value, bool plus) {
    out = format_value_trimmed(value, plus);
}

std::wstring format_graph_value_plain(double value) {
    // Differs from format_value_trimmed in the third and fifth flags, both false here; the digit
    // count and small-number setting are shared.
    return format_number_text(value, texts::precision_graph(), false, texts::small_num_visible(),
                              false, false);
}

void format_status_value_trimmed_into(std::wstring& out, double value) {
    // Has no returning twin: format_number writes straight into out, and the digits come from the
    // status precision instead of the graph precision.
    format_number(out, value, texts::precision_status(), true, true, true, false);
}

std::wstring format_float_param(const float* value) {
    if (value == nullptr)
        return kMissingText;
    return format_number_text(*value, texts::precision_params(), true, true, true, false);
}

void format_float_param_into(std::wstring& out, const float* value) {
    out = format_float_param(value);
}

std::wstring format_speed_param(const float* value) {
    if (value == nullptr)
        return kMissingText;
    // The factor is a double, so the float is widened before the multiplication: 29.5 Hz with
    // factor 60 is formatted as 1770. Unlike format_float_param, the trim flag is off.
    return format_number_text(*value * SpeedUnitFactor(), texts::precision_params(), false, true,
                              true, false);
}

void format_speed_param_into(std::wstring& out, const float* value) {
    out = format_speed_param(value);
}

// The caller supplies digits and trimming, so the precision settings have no effect here; only the
// speed unit does.
std::wstring format_speed(double hz, int32_t digits, bool trim) {
    return format_number_text(hz * SpeedUnitFactor(), digits, trim, true, true, false);
}

void format_speed_into(std::wstring& out, double hz, int32_t digits, bool trim) {
    out = format_speed(hz, digits, trim);
}

std::wstring format_number3_param(const double* value) {
    if (value == nullptr)
        return kMissingText;
    return format_number_text(*value, 3, true, true, true, false);
}

void format_number3_param_into(std::wstring& out, const double* value) {
    out = format_number3_param(value);
}

std::wstring format_number5_param(const double* value) {
    if (value == nullptr)
        return kMissingText;
    return format_number_text(*value, 5, true, true, true, false);
}

void format_number5_param_into(std::wstring& out, const double* value) {
    out = format_number5_param(value);
}

std::wstring format_number5_float_param(const float* value) {
    // The pointer goes on untested, so the null case is left to format_param_number5.
    return format_param_number5(value);
}

void format_number5_float_param_into(std::wstring& out, const float* value) {
    out = format_number5_float_param(value);
}

std::wstring format_number6_param(const float* value) {
    if (value == nullptr)
        return kMissingText;
    // The fourth and fifth flags are false here, unlike in the 3- and 5-digit forms; do not merge
    // them by digit count alone.
    return format_number_text(*value, 6, true, false, false, false);
}

void format_number6_param_into(std::wstring& out, const float* value) {
    out = format_number6_param(value);
}

std::wstring format_fixed_frequency_param(const double* value) {
    if (value == nullptr)
        return kMissingText;
    // Exactly 0 is not shown as a frequency but as the word for speed, lower-cased from the loaded
    // language. Only an exact zero qualifies; a small or negative value is scaled and printed.
    if (*value == 0.0)
        return utils::lower_case(texts::Common().Speed);
    return format_number_text(*value * FreqUnitFactor(), 3, true, true, true, false);
}

void format_fixed_frequency_param_into(std::wstring& out, const double* value) {
    out = format_fixed_frequency_param(value);
}

std::wstring format_over_value(double value, const std::wstring* unit_text) {
    // Written as !(value > 0.0) so that NaN is caught along with zero and negative values; value
    // <= 0.0 would let NaN through.
    if (unit_text == nullptr || !(value > 0.0))
        return std::wstring();
    // The unit follows the number with no blank between them, so a caller who wants one must have
    // it in unit_text.
    return texts::Common().Over + L" " + format_number_text(value, 3, true, true, true, false) +
           *unit_text;
}

void format_over_value_into(std::wstring& out, double value, const std::wstring* unit_text) {
    out = format_over_value(value, unit_text);
}

// --- Fixed decimals --------------------------------------------------------------------

std::wstring format_phase(double degrees) {
    // The invalid marker is no angle and has to be caught before normalize_phase, which would
    // otherwise treat it as one.
    if (r6600::is_invalid(degrees))
        return kInvalidText;
    return printf_fixed(texts::normalize_phase(degrees), 1, true);
}

void format_phase_into(std::wstring& out, double degrees) {
    out = format_phase(degrees);
}

std::wstring format_tenths_plain(double value) {
    return printf_fixed(value, 1);
}

void format_tenths_plain_into(std::wstring& out, double value) {
    out = format_tenths_plain(value);
}

std::wstring format_fixed2_or_invalid(double value) {
    // FLT_MAX is the upper limit of a float, and one widened to double still compares equal, so >=
    // catches it as well as larger doubles and positive infinity. Negative values are ordinary
    // here: -1.5 gives "-1.50".
    if (value >= static_cast<double>(FLT_MAX))
        return kInvalidText;
    return printf_fixed(value, 2);
}

void format_fixed2_or_invalid_into(std::wstring& out, double value) {
    out = format_fixed2_or_invalid(value);
}

std::wstring format_fixed3_trimmed_param(const float* value) {
    if (value == nullptr)
        return kMissingText;
    return texts::printf_fixed_trimmed(*value, 3);
}

void format_fixed3_trimmed_param_into(std::wstring& out, const float* value) {
    out = format_fixed3_trimmed_param(value);
}

std::wstring format_decimals_or_dash(double value, int32_t decimals) {
    // Zero counts as no value, the same as a negative number; decimals applies only to positive
    // values.
    if (value <= 0.0)
        return kInvalidText;
    return printf_fixed(value, decimals);
}

std::wstring format_frequency_auto(const float* value) {
    return auto_decimals(value, FreqUnitFactor());
}

void format_frequency_auto_into(std::wstring& out, const float* value) {
    out = format_frequency_auto(value);
}

// Shares its rule with format_frequency_auto but takes the factor of the speed setting, so the two
// may show different decimals for the same value.
std::wstring format_speed_auto(const float* value) {
    return auto_decimals(value, SpeedUnitFactor());
}

void format_speed_auto_into(std::wstring& out, const float* value) {
    out = format_speed_auto(value);
}

std::wstring format_speed_auto_or_dash(const float* value) {
    // The null test only protects the read of the value. A null passes on to format_speed_auto and
    // gives the missing text, while 0 and negative speeds give the invalid text.
    if (value != nullptr && *value <= 0.0f)
        return kInvalidText;
    return format_speed_auto(value);
}

std::wstring format_line_frequency(const float* value) {
    if (value == nullptr)
        return kMissingText;
    // Zero, negative values and NaN all select the word for automatic detection; the negated test
    // is what includes NaN.
    if (!(*value > 0.0f))
        return texts::MCADlg().detect;
    return scaled_three_decimals(*value, FreqUnitFactor());
}

void format_line_frequency_into(std::wstring& out, const float* value) {
    out = format_line_frequency(value);
}

std::wstring format_rotor_speed(const float* value) {
    if (value == nullptr)
        return kMissingText;
    // The same negated test as for the line frequency, but here a value that is not positive
    // selects the tacho word, and a positive one is scaled by the speed unit.
    if (!(*value > 0.0f))
        return texts::MCADlg().tacho;
    return scaled_three_decimals(*value, SpeedUnitFactor());
}

void format_rotor_speed_into(std::wstring& out, const float* value) {
    out = format_rotor_speed(value);
}

// DBL_MIN is the smallest positive normal double, not the most negative one, so the test below
// refuses zero, negative and subnormal values. A grade of 6.3 reads "G 6.3".
std::wstring format_balance_grade(const double* value) {
    if (value == nullptr)
        return kMissingText;
    // NaN fails the first test and would print "nan": it holds no grade either.
    if (!(*value >= DBL_MIN) || r6600::is_invalid(*value))
        return kInvalidText;
    return L"G " + texts::printf_fixed_trimmed(*value, 1);
}

void format_balance_grade_into(std::wstring& out, const double* value) {
    out = format_balance_grade(value);
}

std::wstring phase_range_text(const int32_t* code) {
    if (code == nullptr)
        return kMissingText;
    // The ranges are fixed texts that do not follow the language; a code other than 0 or 1 gives
    // the unknown text.
    switch (*code) {
        case 0:
            return L"-180\u00B0;180\u00B0";
        case 1:
            return L"0\u00B0;360\u00B0";
        default:
            return kUnknownText;
    }
}

void phase_range_text_into(std::wstring& out, const int32_t* code) {
    out = phase_range_text(code);
}

// --- Parsers ----------------------------------------------------------------------------

double parse_frequency(const std::wstring* text) {
    // The factor is the one in force now, not the one the text was shown with: "1770" displayed
    // with factor 60 but parsed after a change to Hz gives 1770 Hz instead of 29.5.
    return parse_scaled(text, FreqUnitFactor());
}

// Uses the speed setting, which is independent of the frequency setting, so a speed text must not
// be given to parse_frequency.
double parse_speed(const std::wstring* text) {
    return parse_scaled(text, SpeedUnitFactor());
}

float parse_float(const std::wstring& text) {
    float value = 0.0f;
    // swscanf returns 0 when no number is found and EOF for an empty text; comparing with 1 covers
    // both. Text after the number is ignored, and no unit factor is applied.
    if (std::swscanf(text.c_str(), L"%f", &value) != 1)
        return 0.0f;
    return value;
}

uint16_t parse_ushort_half(const std::wstring& text) {
    // Integer division drops the odd half: 7 gives 3, which format_double_ushort shows again as
    // "6". An even input such as 200 comes back unchanged through the stored 100.
    return static_cast<uint16_t>(parse_uint16(text) / 2);
}

uint16_t parse_ushort(const std::wstring& text) {
    return parse_uint16(text);
}
