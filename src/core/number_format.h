#pragma once
// Number texts for the user: a value with a given number of significant digits, a time in
// seconds with an automatic SI prefix, and a label with its unit.
//
// The texts never depend on the locale: "." is the decimal point, there is no digit
// grouping. All functions are thread-safe and never fail.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace r6600 {

// The value x with `digits` significant digits.
//  - +-infinity gives "inf" / "-inf", NaN "nan", a no-value double (is_invalid) "-".
//  - Whole numbers below 100000000 keep all their integer digits; from 1e8 on the text has
//    an exponent that is a multiple of three ("123e+6"). Below 0.001 it shows fixed
//    decimals, or with `engineering` an exponent that is a multiple of three ("12.3e-6").
//  - `smallFixed` shows one or two more decimals for 0.001 <= |x| < 0.1 ("0.0123").
//  - `trim` removes trailing zeros and then a trailing "." ("1.50" -> "1.5").
//  - The exponent has no leading zeros ("e+6", "e-12"); rounding is half away from zero.
// `digits` is used within 0 to 300 (values outside are taken as the nearest end).
std::wstring format_significant(double x, int32_t digits, bool trim, bool engineering,
                                bool smallFixed);

struct PrefixedValue {
    double value;    // x divided by the prefix factor
    int32_t prefix;  // SI prefix index (core/si_prefix.h)
};

// Rounds x to `digits` significant digits (half away from zero) and picks the SI prefix from
// `prefixes` (given in increasing factor order): the last entry whose factor is not above
// x, walking from the first; the first entry when x is below them all (0 and negative
// values included); no prefix (4) for an empty list.
PrefixedValue scale_to_prefix(double x, int32_t digits, const std::vector<int32_t>& prefixes);

// A time in seconds shown with an automatic prefix among n, µ, m and none.
struct SecondsText {
    double seconds = 0.0;
    int32_t digits = 3;  // significant digits
};

// Writes format_significant of the scaled value (trim, engineering and smallFixed set),
// U+2009 (thin space), the prefix symbol and "s": 0.0125 s with 3 digits gives
// "12.5\u2009ms"; 2 s gives "2\u2009s".
std::wostream& operator<<(std::wostream& out, const SecondsText& value);

// The text that operator<< writes.
std::wstring to_wstring(const SecondsText& value);

// name, " [", unitText, "]".
std::wstring label_with_unit(const std::wstring& name, const std::wstring& unitText);

namespace detail {
// x in fixed notation with `precision` digits after the point, exactly as printf's "%.*f"
// writes it in the "C" locale; writes into [out, end) and returns the end of the text (out
// when it does not fit). Exposed for the tests.
char* write_fixed(char* out, char* end, double x, int precision);
}  // namespace detail

}  // namespace r6600
