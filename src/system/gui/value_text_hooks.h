#pragma once
// What the diagram painters read from libraries above this one: the display setting
// "phase range" of the instrument-wide settings and two number formatters of the
// value-text library.
//
// The program's start-up installs them, before anything is drawn: the phase range of the
// instrument-wide settings and the value-text library's format_number_text and
// format_fixed_trimmed. Without them (tests, tools):
// - the phase range is 0, the setting's default (angles shown from -180 to 180);
// - the fixed-decimal formatter writes "%.*f" in the "C" locale and, when trimming,
//   removes trailing "0" and then "." (with 0 or fewer decimals it writes 1 decimal before
//   trimming, so 100 stays "100");
// - the significant-digit formatter writes "%.*g" with the digits (no trailing
//   zeros), without the value-text library's engineering exponents.
//
// Threads: install once at start, before other threads draw; read from any thread.

#include <cstdint>
#include <string>

namespace utils {

// "phase range": 1 shows phase angles from 0 to 360 degrees, any other value -180 to 180.
using PhaseRangeReader = int32_t (*)();
// The value with a number of significant digits (value, digits, trim, engineering
// exponent for small values, more decimals near 0.001, plus sign).
using NumberTextFormatter = std::wstring (*)(double value, int32_t digits, bool trim,
                                             bool engineering_small, bool more_small, bool plus);
// The value with a number of decimals, trailing zeros and point removed when trim is set.
using FixedTextFormatter = std::wstring (*)(double value, int32_t decimals, bool trim);

// Each installs its function (null restores the fallback) and returns the previous one.
PhaseRangeReader set_phase_range_reader(PhaseRangeReader reader);
NumberTextFormatter set_number_text_formatter(NumberTextFormatter formatter);
FixedTextFormatter set_fixed_text_formatter(FixedTextFormatter formatter);

int32_t phase_range_setting();
std::wstring number_text(double value, int32_t digits, bool trim, bool engineering_small,
                         bool more_small, bool plus);
std::wstring fixed_trimmed_text(double value, int32_t decimals, bool trim);

}  // namespace utils
