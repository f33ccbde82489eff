#pragma once
// The small formatters that turn one number into its text for one place of the user
// interface: plain and guarded integers, values at the display precisions, phases, speeds
// and frequencies in the selected units, the balance quality grade, and the parsers that
// read such texts back.
//
// Conventions as in texts/number_texts.h: "." as decimal point, the missing text "???" for
// an absent value (null pointer), the unknown text "???" for a code outside its list and
// "-" for an invalid value. Each formatter has a returning form and an "_into" form that
// writes the same text, except where noted. Callable from any thread.

#include <cstdint>
#include <string>

// --- Integers -------------------------------------------------------------------------

// "%d".
std::wstring format_int(int32_t value);
void format_int_into(std::wstring& out, int32_t value);
std::wstring format_int_param(const int32_t* value);
void format_int_param_into(std::wstring& out, const int32_t* value);
std::wstring format_ushort_param(const uint16_t* value);
void format_ushort_param_into(std::wstring& out, const uint16_t* value);
// "%d" above 0, else the "undef" text of the measurement dialog.
std::wstring format_count_or_undef(int32_t value);
void format_count_or_undef_into(std::wstring& out, int32_t value);
// "%d", "undef" for 0.
std::wstring format_ushort_or_undef(const uint16_t* value);
void format_ushort_or_undef_into(std::wstring& out, const uint16_t* value);
// "%d" above 0, "default" for 0, the unknown text below 0.
std::wstring format_int_or_default(const int32_t* value);
void format_int_or_default_into(std::wstring& out, const int32_t* value);
// "%d", "1/2" for 0.
std::wstring format_int_or_half(int32_t value);
void format_int_or_half_into(std::wstring& out, int32_t value);
// "%d" of twice the value.
std::wstring format_double_ushort(const uint16_t* value);
void format_double_ushort_into(std::wstring& out, const uint16_t* value);
// "%d%%": "75%".
std::wstring format_percent(const uint8_t* value);
void format_percent_into(std::wstring& out, const uint8_t* value);
// The value cut towards zero to an integer and then to a multiple of 5, also towards zero:
// 12.9 gives "10", -7.5 gives "-5". Values beyond the int range are taken as its ends,
// NaN as 0.
std::wstring format_multiple_of_5(const float* value);
void format_multiple_of_5_into(std::wstring& out, const float* value);
// "%d s".
std::wstring format_seconds(int32_t value);
void format_seconds_into(std::wstring& out, int32_t value);

// --- Values with significant digits ---------------------------------------------------

// "precision graph" digits, untrimmed, with both small-value options.
std::wstring format_value_engineering(double value);
void format_value_engineering_into(std::wstring& out, double value);
// "precision graph" digits, trimmed, engineering for small values when "small num
// visible" is set, more decimals near 0.001.
std::wstring format_value_trimmed(double value, bool plus);
void format_value_trimmed_into(std::wstring& out, double value, bool plus);
// "precision graph" digits, untrimmed, engineering as "small num visible"; returning form
// only.
std::wstring format_graph_value_plain(double value);
// "precision status" digits, trimmed, with both small-value options; writing form only.
void format_status_value_trimmed_into(std::wstring& out, double value);
// "precision params" digits, trimmed, with both small-value options.
std::wstring format_float_param(const float* value);
void format_float_param_into(std::wstring& out, const float* value);
// A speed (Hz) in the selected speed unit, "precision params" digits, untrimmed.
std::wstring format_speed_param(const float* value);
void format_speed_param_into(std::wstring& out, const float* value);
// A speed (Hz) in the selected speed unit with the given digits and trimming.
std::wstring format_speed(double hz, int32_t digits, bool trim);
void format_speed_into(std::wstring& out, double hz, int32_t digits, bool trim);
// 3, 5, 5 significant digits, trimmed, with both small-value options.
std::wstring format_number3_param(const double* value);
void format_number3_param_into(std::wstring& out, const double* value);
std::wstring format_number5_param(const double* value);
void format_number5_param_into(std::wstring& out, const double* value);
std::wstring format_number5_float_param(const float* value);
void format_number5_float_param_into(std::wstring& out, const float* value);
// 6 significant digits, trimmed, no small-value options.
std::wstring format_number6_param(const float* value);
void format_number6_param_into(std::wstring& out, const float* value);
// A fixed analysis frequency (Hz): 0 gives "speed" (the word Speed in lower case); else the
// value in the selected frequency unit with 3 digits, trimmed.
std::wstring format_fixed_frequency_param(const double* value);
void format_fixed_frequency_param_into(std::wstring& out, const double* value);
// "over 4.5mm/s": the word "over", the value with 3 digits and the unit text, when a unit
// text is given and the value is above 0; otherwise empty.
std::wstring format_over_value(double value, const std::wstring* unit_text);
void format_over_value_into(std::wstring& out, double value, const std::wstring* unit_text);

// --- Fixed decimals --------------------------------------------------------------------

// "%+.1f" of the angle moved once into the phase range ("phase range" 1: a negative value
// gets +360; otherwise a value above 180 gets -360); "-" for an invalid value.
std::wstring format_phase(double degrees);
void format_phase_into(std::wstring& out, double degrees);
// "%.1f".
std::wstring format_tenths_plain(double value);
void format_tenths_plain_into(std::wstring& out, double value);
// "-" when the value is at least the largest float, else "%.2f".
std::wstring format_fixed2_or_invalid(double value);
void format_fixed2_or_invalid_into(std::wstring& out, double value);
// "%.3f" with trailing zeros and then the point removed.
std::wstring format_fixed3_trimmed_param(const float* value);
void format_fixed3_trimmed_param_into(std::wstring& out, const float* value);
// "-" for 0 or below, else "%.*f"; returning form only.
std::wstring format_decimals_or_dash(double value, int32_t decimals);
// A frequency (Hz): "%.2f" when the selected frequency unit is Hz-scaled (factor exactly 1),
// else "%.0f" of the value in that unit.
std::wstring format_frequency_auto(const float* value);
void format_frequency_auto_into(std::wstring& out, const float* value);
// The same with the speed unit.
std::wstring format_speed_auto(const float* value);
void format_speed_auto_into(std::wstring& out, const float* value);
// "-" for 0 or below, else format_speed_auto; returning form only.
std::wstring format_speed_auto_or_dash(const float* value);
// The line frequency (Hz): "detect" when not above 0, else "%.3f" in the selected
// frequency unit with trailing "0", "." and "," removed.
std::wstring format_line_frequency(const float* value);
void format_line_frequency_into(std::wstring& out, const float* value);
// The rotor speed (Hz): "tacho" when not above 0, else as format_line_frequency with the
// speed unit.
std::wstring format_rotor_speed(const float* value);
void format_rotor_speed_into(std::wstring& out, const float* value);
// "G 6.3", "G 16": "G %.1f" trimmed; "-" below the smallest normal double (0 and negative
// values too) or for an invalid value.
std::wstring format_balance_grade(const double* value);
void format_balance_grade_into(std::wstring& out, const double* value);
// 0 "-180°;180°", 1 "0°;360°".
std::wstring phase_range_text(const int32_t* code);
void phase_range_text_into(std::wstring& out, const int32_t* code);

// --- Parsers ----------------------------------------------------------------------------

// The text as a decimal number in the selected frequency (speed) unit, back in Hz, read as
// wcstod reads it (a hexadecimal "0x14" included); 0 for null, a text without a number and a
// number that is not finite.
double parse_frequency(const std::wstring* text);
double parse_speed(const std::wstring* text);
// The leading decimal number of the text as a float; 0 when there is none.
float parse_float(const std::wstring& text);
// parse_uint16 halved (remainder dropped), and unchanged; they throw as parse_uint16.
uint16_t parse_ushort_half(const std::wstring& text);
uint16_t parse_ushort(const std::wstring& text);
