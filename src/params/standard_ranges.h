#pragma once
// The standard ladder of frequency ranges and sampling rates, decimation ratios between
// rates, and the rounding helpers of the rate rules.
//
// The ladder has 13 rows: 12.5 Hz / 32, 25 / 64, ... 25600 Hz / 65536 (rate = 2.56 x range),
// and the special row 90000 Hz / 196608 to which every range above 25600 Hz belongs. A device
// running at one rate serves a cell at a lower rate when the ratio decimates in steps of 3
// and 2. Free, stateless functions on constant tables; callable from any thread.

#include <cstdint>
#include <span>
#include <vector>

namespace r6600 {

inline constexpr int32_t kStandardRowCount = 13;
inline constexpr float kStandardRanges[kStandardRowCount] = {
    12.5f,   25.0f,   50.0f,   100.0f,   200.0f,   400.0f,  800.0f,
    1600.0f, 3200.0f, 6400.0f, 12800.0f, 25600.0f, 90000.0f};
inline constexpr int32_t kStandardRates[kStandardRowCount] = {
    32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536, 196608};
inline constexpr int32_t kHighSampleRate = 196608;
inline constexpr float kHighRangeHz = 90000.0f;
inline constexpr float kHighestLadderRangeHz = 25600.0f;  // above it: the high row

// x truncated towards zero and saturated to the int32 range; NaN gives 0. Every float or
// double setting that becomes an integer goes through here: settings read from files or from
// the online tree reach the rate rules before they are validated.
int32_t trunc_saturated(double x);
// An int64 clamped to the int32 range.
int32_t clamp_to_int32(int64_t x);

// The row of a range: 0 gives 0 / 0; above 25600 the high row; otherwise the first row whose
// range is at least the input (so anything at or below 12.5 gives 12.5 / 32). False for a
// null input and for NaN, which write nothing. Each output is written only when given.
bool standard_range(const float* range, float* outRange, int32_t* outRate);
// The first row whose rate is at least the input; a rate above 196608 (or a null input)
// gives false and writes nothing.
bool standard_sample_rate(const int32_t* rate, float* outRange, int32_t* outRate);
// The rate of the range's row: 0 for 0, 196608 above 25600, 0 when no row fits (NaN).
int32_t sample_rate_for_range(float range);
// The range of the range's row, by the same rule.
float round_range(float range);
// The range of the first row whose rate is at least the input, truncated (32 gives 12);
// 0 above 196608.
int32_t range_for_sample_rate(int32_t rate);
// trunc(rate) divided by the rate of the range's row (integer division); 1 when either is 0
// or no row fits.
int32_t decimation_for_range(float rate, float range);
bool is_high_sample_rate(int32_t rate);
// range 90000 with 196608, or trunc(range x 256) == rate x 100 (the 2.56 rule in integers).
bool is_standard_pair(float range, int32_t rate);
// a / b is a whole number made of factors 3 and 2 only. False at once when a, b or the
// quotient is not positive, or when a is not a multiple of b.
bool is_decimation_ratio(int32_t a, int32_t b);
// The same test, appending each factor divided out (all 3s, then all 2s) to factors; the
// factors found are appended also when the answer is false.
bool decimation_factors(int32_t a, int32_t b, std::vector<int32_t>& factors);
// The range when the stored rate is 0 or the standard rate of the range; else 0.
float range_if_rate_matches(float rate, float range);
// x rounded to the given number of significant digits, halves away from zero; x itself when
// it is 0 or not finite, or when the scale is not finite or 0.
double round_significant(double x, int32_t digits);
float round_significant(float x, int32_t digits);

}  // namespace r6600
