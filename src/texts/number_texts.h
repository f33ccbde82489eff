#pragma once
// The number formatters of the value texts: one core formatter that writes a value with a
// number of significant digits (fixed notation near 1, an engineering exponent for large
// values and, on request, for small ones), wrappers that take their digits from the display
// settings, fixed-decimal formatters with the "no value" handling, the formatter that picks
// the decimals from a value's unit, and two small parsers.
//
// Every text uses "." as decimal point: decimals are written by the C library's printf in
// the "C" locale, which the program never changes, so rounding is printf's ("%.2f" of
// 0.125 is "0.12"). Most formatters come in two forms: one returns a new text, the one
// named with "_into" writes the same text into the caller's. For the core formatter the
// roles are swapped: format_number writes, format_number_text returns.
//
// format_number_text and format_fixed_trimmed have the shapes of the number hooks of the
// drawing helpers (utils::set_number_text_formatter, utils::set_fixed_text_formatter), so
// the program's start can install them there.
//
// Stateless apart from the settings and the cached unit factors they read; callable from
// any thread.

#include <cstdint>
#include <string>

namespace r6600 {
class Unit;
}

// Shown for a value that holds no number (the "no value" sentinel, infinities, NaN).
inline constexpr const wchar_t* kInvalidText = L"-";
// Shown when the parameter or record to be shown is absent (a null pointer).
inline constexpr const wchar_t* kMissingText = L"???";
// Shown for an enumerated value outside its list; a separate constant with the same words.
inline constexpr const wchar_t* kUnknownText = L"???";

// The value with `digits` significant digits into `out`:
//  - 0 gives "0" with trim, else digits - 1 decimals ("0.00"); no trimming;
//  - an invalid value (magnitude at least the largest double, exactly the largest float,
//    or NaN) gives "-";
//  - decimal exponent 0 to 6: fixed notation with digits - exponent - 1 decimals (all
//    integer digits stay: 1234567 with 3 digits is "1234567");
//  - from exponent 7 on: an exponent that is a multiple of three, "%se%+03d"
//    ("12.3e+06", "1e+300"), whatever the flags;
//  - below 1: `digits` decimals; between 0.001 and 0.01 and between 0.01 and 0.1 one and
//    two more with `more_small`; below 0.001 the engineering exponent when `engineering_small`
//    is set ("123e-06"), else `digits` decimals;
//  - `trim` removes trailing zeros and then the point; `plus` writes a "+" before
//    positive numbers.
// printf's rounding may carry to the next decade; the text is not normalised again
// ("1000e+06" for 999999999, "10" for 9.9996 with 4 digits).
void format_number(std::wstring& out, double value, int32_t digits, bool trim,
                   bool engineering_small, bool more_small, bool plus);
std::wstring format_number_text(double value, int32_t digits, bool trim, bool engineering_small,
                                bool more_small, bool plus);

// "precision status" digits, no trimming, engineering for small values when "small num
// visible" is set.
std::wstring format_status_value(double value);
void format_status_value_into(std::wstring& out, double value);
// "precision graph" digits, trimmed, engineering and more decimals for small values.
std::wstring format_graph_value(double value);
void format_graph_value_into(std::wstring& out, double value);

// A sensor's mounting angle: the missing text for null, the "undef" text of the sensor
// dialog for an angle outside -360 to 360 (the "no angle" marker included), else
// "precision params" digits, trimmed, with both small-value options.
std::wstring format_angle_param(const float* angle);
void format_angle_param_into(std::wstring& out, const float* angle);
// 4 (5) significant digits, trimmed, with both small-value options; missing text for null.
std::wstring format_param_number4(const double* value);
void format_param_number4_into(std::wstring& out, const double* value);
std::wstring format_param_number5(const float* value);
void format_param_number5_into(std::wstring& out, const float* value);
// "-" for a value below the smallest normal double (0 and negative values included), else
// 3 digits, trimmed, with both small-value options.
std::wstring format_positive_number(double value);
void format_positive_number_into(std::wstring& out, double value);
// The "undef" text of the measurement dialog when the speed equals `no_speed`; else the
// speed (Hz) in the selected speed unit with 3 digits, trimmed, both small-value options.
std::wstring format_speed_or_none(float speed, float no_speed);
void format_speed_or_none_into(std::wstring& out, float speed, float no_speed);
// A frequency in Hz shown in the selected frequency unit, with both small-value options.
std::wstring format_frequency(double hz, int32_t digits, bool trim);
void format_frequency_into(std::wstring& out, double hz, int32_t digits, bool trim);

// The value with the fixed decimals that suit its unit (g "%.2f", mm/s "%.1f", ips "%.3f",
// RPM "%.0f", ...); a degree value is shown as a phase ("%+.1f" in the phase range); any
// other unit with "precision graph" digits, untrimmed. "-" for an invalid value.
std::wstring format_by_unit(double value, const r6600::Unit& unit);
// The decimals of the length units (mm "%.0f", cm "%.1f", dm "%.2f", m "%.3f", mil "%.0f",
// in "%.1f", ft "%.2f", yd "%.3f"); other units as format_by_unit. "-" for an invalid value.
std::wstring format_length_by_unit(double value, const r6600::Unit& unit);
void format_length_by_unit_into(std::wstring& out, double value, const r6600::Unit& unit);

// The value rounded to `digits` significant digits and written with "%f" (six decimals),
// trailing zeros and then the point removed: 0 gives "0", 0.0000123456 with 3 digits
// "0.000012" (decimals beyond six are lost). A non-finite value gives "-"; a value whose
// scaled digits do not fit 32 bits is written unrounded.
void format_significant(std::wstring& out, double value, int32_t digits);
// format_significant with 3 digits, or with 2 when that text starts with "5" or higher
// ("570" for 567, "-567" for -567).
void format_short_number(std::wstring& out, double value);
// With bit 0 of mode: the value snapped to the preferred-number series (see
// set_preferred_number_rounder) and written "%.4f", trailing zeros and point removed;
// otherwise format_short_number.
void format_octave_value(std::wstring& out, double value, int32_t mode);

// The preferred-number rounding of the octave axes (value, mode) belongs to the graph
// library, which installs it at start; format_octave_value uses it. Returns the previous
// one; null removes it. Without one, bit 0 of the mode shows the value unsnapped.
using PreferredNumberRounder = double (*)(double value, int32_t mode);
PreferredNumberRounder set_preferred_number_rounder(PreferredNumberRounder rounder);

// "-" when the value is at least the largest float, else "%.4f" ("%.3f") with trailing
// zeros and then the point removed.
std::wstring format_fixed4(double value);
void format_fixed4_into(std::wstring& out, double value);
std::wstring format_fixed3(double value);
void format_fixed3_into(std::wstring& out, double value);
// "-" for an invalid value, else "%.2f" untrimmed.
std::wstring format_fixed2(double value);
void format_fixed2_into(std::wstring& out, double value);
// "%.3f" and "%.6f" without any check.
std::wstring format_fixed3_plain(double value);
void format_fixed3_plain_into(std::wstring& out, double value);
std::wstring format_fixed6_plain(double value);
void format_fixed6_plain_into(std::wstring& out, double value);
// "%.*f" (a negative count means printf's default of six).
std::wstring format_fixed(double value, int32_t decimals);
void format_fixed_into(std::wstring& out, double value, int32_t decimals);
// "%.*f"; with trim the trailing zeros and then the point are removed, and 0 or fewer
// decimals are written as 1 before trimming, so 100 stays "100".
std::wstring format_fixed_trimmed(double value, int32_t decimals, bool trim);
void format_fixed_trimmed_into(std::wstring& out, double value, int32_t decimals, bool trim);
// "%.0f" for a whole number, else "%.1f".
std::wstring format_tenths(float value);
void format_tenths_into(std::wstring& out, float value);
// The magnitude as "%.3f", trimmed, followed by "x": -1.5 gives "1.5x".
std::wstring format_factor(double value);
void format_factor_into(std::wstring& out, double value);
// "%d" (the same as format_int).
std::wstring format_int2(int32_t value);
void format_int2_into(std::wstring& out, int32_t value);

// The leading decimal integer of the text (white space and a sign allowed); 0 when there is
// none or it is 0 or negative; a number beyond the int range gives the largest int.
int32_t parse_nonnegative_int(const std::wstring& text);
// The text as an unsigned 16-bit decimal number after optional white space; throws
// std::ios_base::failure when it does not start with one (a negative number, a value above
// 65535 or no digits at all). Text after the number is ignored.
uint16_t parse_uint16(const std::wstring& text);

// The number at the start of the text, read by a wide stream in the classic locale that
// stops at the first character that is no part of it ("12.5 mm" gives 12.5); throws
// std::ios_base::failure when the text does not start with one (white space first is
// allowed).
double text_to_double(const std::wstring& text);
int32_t text_to_int(const std::wstring& text);
// The decimal text of the integer ("-42").
std::wstring int_to_text(int32_t value);
// 3 significant digits, trimmed, with both small-value options (the dB reference texts).
std::wstring number_text_3(double value);
