#pragma once
// Decimal texts written by the C library's printf, for the value formatters.
//
// printf in the "C" locale (the program never changes the numeric locale) gives the point
// as decimal separator and rounds exact ties to even ("%.2f" of 0.125 is "0.12"), which is
// how the instrument has always shown its values. Thread-safe.

#include <cstdint>
#include <string>
#include <string_view>

namespace texts {

// No double needs more than 1074 decimals to be written exactly, so counts above this only
// pad zeros; they are cut to it so that a damaged precision setting cannot ask for a text
// of gigabytes.
constexpr int32_t kMaxDecimals = 1100;

// "%.*f" of the value ("%+.*f" with plus). A negative count means printf's default of six.
std::wstring printf_fixed(double value, int32_t decimals, bool plus = false);

// Removes the whole trailing run of the first character of `chars`, then that of the
// second, and so on: "10.500" with "0." gives "10.5", "100.0" gives "100".
void trim_trailing(std::wstring& text, std::wstring_view chars);

// printf_fixed followed by trim_trailing with "0" and "." when the text has a point (a text
// without decimals keeps its zeros: "100" stays "100").
std::wstring printf_fixed_trimmed(double value, int32_t decimals);

}  // namespace texts
