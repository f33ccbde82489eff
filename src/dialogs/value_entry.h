#pragma once
// The conversions of typed texts that the settings dialogs share: a dialog that keeps its
// values in plain record fields reads the text of its text entry here, checks it against
// limits and tells the user what was wrong.
//
// Numbers are read as a wide input stream with the classic locale reads them
// (system/stream_number.h): leading blanks skipped, reading stops at the first character
// that cannot continue the number ("12abc" is 12); "inf", "nan" and hexadecimal forms are
// no numbers; an unsigned text with a "-" wraps around, as the stream does.
//
// Refusals are shown in an "Error" box with the answer OK: "<label>: invalid value", or
// "<label>: must be less than <limit>" / "must be greater than <limit>"; the output is then
// left as it was. UI thread (the boxes are modal).

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace r6600 {
class Unit;
}

// Reads the text as an unsigned 32-bit number; with both units given, the number is
// converted from the source unit into the target unit (the unit of the limits and of the
// output) before the limits apply. A value equal to a limit is taken; a taken value is cut
// to a whole number and stored. True when stored. Limits are written as decimal integers.
bool parse_unsigned_in_range(uint32_t& value, const std::wstring& label, const std::wstring& text,
                             uint32_t minimum, uint32_t maximum,
                             const r6600::Unit* targetUnit = nullptr,
                             const r6600::Unit* sourceUnit = nullptr);
// The same for a double; limits are written with three significant digits.
bool parse_double_in_range(double& value, const std::wstring& label, const std::wstring& text,
                           double minimum, double maximum, const r6600::Unit* targetUnit = nullptr,
                           const r6600::Unit* sourceUnit = nullptr);

// A speed typed in the selected speed unit into a float kept in Hz: read as
// parse_double_in_range reads, divided by the unit's factor, and held to the limits (Hz),
// which are taken and named so: "must be less or equal to" / "must be greater or equal to"
// with the limit as a speed in the shown unit with three significant digits.
bool parse_float_in_range(float& value, const std::wstring& label, const std::wstring& text,
                          float minimum, float maximum);

// The text as a double; throws std::invalid_argument when it does not start with a number.
double parse_float_text(const std::wstring& text);
// Stores the number; nothing when the text is no number or out is null.
void store_float_text(float* out, const std::wstring& text);
// Stores the number divided by divisor; nothing on any error (a divisor of 0 included).
void store_float_text_scaled(float* out, float divisor, const std::wstring& text);
// Stores what the converter makes of the argument; nothing when out is null or the
// converter throws.
template <typename Converter, typename Argument>
void store_short_from(int16_t* out, Converter&& convert, const Argument& argument) {
    if (out == nullptr)
        return;
    try {
        const int16_t result = static_cast<int16_t>(convert(argument));
        *out = result;
    } catch (...) {
    }
}

// The whole number the text starts with, held to the 32-bit range; none without a number.
std::optional<int32_t> read_int32_text(const std::wstring& text);
// Its magnitude: "-7" gives 7 (at most the largest 32-bit number).
std::optional<int32_t> read_magnitude_text(const std::wstring& text);

// The value in decimal.
std::wstring unsigned_to_text(uint32_t value);
// 0, 1, ..., n - 1; empty for n of 0 or less.
std::vector<int32_t> make_index_list(int32_t n);
