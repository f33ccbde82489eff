#pragma once
// Fixed tables and small integer helpers of spectra, octave and order analyses: spectral
// line counts paired with FFT block lengths, the octave-range maps, power-of-two codes and
// the search for a multiplier that turns a fractional step into a whole number.
//
// Free functions without state, callable from any thread. The multiplier searches take
// their bounds from the resolution bounds of the allowed measurement settings
// (meas_param_limits(): 4 and 100000).

#include <array>
#include <cstdint>

namespace r6600 {

constexpr int32_t kLineTableSize = 18;

namespace detail {
constexpr std::array<int32_t, kLineTableSize> doubling_table(int32_t first) {
    std::array<int32_t, kLineTableSize> table{};
    for (int32_t k = 0; k < kLineTableSize; ++k)
        table[k] = first << k;
    return table;
}
}  // namespace detail

// lines[k] = 25 x 2^k (25 ... 3276800) and samples[k] = 64 x 2^k (64 ... 8388608).
inline constexpr std::array<int32_t, kLineTableSize> kLineCounts = detail::doubling_table(25);
inline constexpr std::array<int32_t, kLineTableSize> kSampleCounts = detail::doubling_table(64);

// samples[k] of the first k with lines[k] >= lines; 8388608 above the table.
int32_t fft_samples_for_lines(int32_t lines);
// The first pair whose lines (samples) are >= the request: true; above the table false with
// 3276800 and 8388608. Each output may be null.
bool round_lines(int32_t lines, int32_t* outLines, int32_t* outSamples);
bool round_samples(int32_t samples, int32_t* outLines, int32_t* outSamples);

// x rounded half away from zero, saturated to the int32 range; NaN gives 0.
int32_t round_half_away(double x);
// round_half_away(n x x).
int32_t round_product(uint32_t n, double x);

// 4 << code (code 0 gives 4, 10 gives 4096).
int32_t pow2_from_code(uint8_t code);
// 0 below 8, else floor(log2(value)) - 2: inverts pow2_from_code from 8 up.
uint8_t code_from_pow2(uint32_t value);

// The largest of 4096, 2048, ... 8 that is <= a / x; 4 when even 8 is too large.
int32_t largest_pow2_block(int32_t a, float x);

// The smallest i from the lowest resolution up to the highest such that i x x lies within
// 1 / highest of a whole number above 3; the highest resolution when none does.
uint32_t smallest_integral_multiple(float x);
// The first i in 1 .. count - 1 such that i x x lies within 1 / highest resolution of a
// whole number; 1 when none does or count <= 1.
uint32_t first_integral_multiple(float x, uint32_t count);

// Octave ranges by code 0 to 8: band edges and sampling rate in Hz, number of 1/1-octave
// bands. A code outside 0 to 8 throws std::out_of_range; callers that have a fallback catch
// it (or test octave_range_known first).
bool octave_range_known(int32_t code);
int32_t octave_lower_edge_hz(int32_t code);
int32_t octave_upper_edge_hz(int32_t code);
int32_t octave_sample_rate_hz(int32_t code);
int32_t octave_band_count(int32_t code);

}  // namespace r6600
