/*
 * Maps requested line or sample counts to FFT block sizes, converts between block sizes and their
 * codes, searches multipliers for fractional steps and looks up octave ranges. Rounding by lines
 * and by samples shares one table scan, whose index then picks the paired entries of both tables.
 * The multiplier searches combine round_half_away with a tolerance taken from meas_param_limits.
 * The octave getters read one constant map.
 */
#include "core/sampling_tables.h"

#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

#include "core/meas_param_limits.h"

namespace r6600 {
namespace {

// Index of the first entry >= request; kLineTableSize when above the table.
int32_t first_at_least(const std::array<int32_t, kLineTableSize>& table, int32_t request) {
    // The scan relies on the ascending table: a request of 26 lines stops at index 1 (50), a
    // negative one at index 0.
    for (int32_t k = 0; k < kLineTableSize; ++k)
        if (table[k] >= request)
            return k;
    return kLineTableSize;
}

bool round_pair(int32_t k, int32_t* outLines, int32_t* outSamples) {
    const bool inside = k < kLineTableSize;
    // The test result is kept before k is clamped, so above the table the caller gets false
    // together with the last pair.
    if (!inside)
        k = kLineTableSize - 1;
    if (outLines != nullptr)
        *outLines = kLineCounts[k];
    if (outSamples != nullptr)
        *outSamples = kSampleCounts[k];
    return inside;
}

struct OctaveRange {
    int32_t lowerHz;
    int32_t upperHz;
    int32_t sampleRateHz;
    int32_t bands;
};

// One ordered map per column would do as well; one map keeps the rows together.
const std::map<int32_t, OctaveRange>& octave_ranges() {
    // Both ends of a range count as bands: code 8 holds 1, 2, 4, 8, 16, 31.5 and 63 Hz, thus 7.
    static const std::map<int32_t, OctaveRange> ranges = {
        {0, {16, 16000, 65536, 11}}, {1, {1, 1000, 4096, 11}},  {2, {2, 2000, 8192, 11}},
        {3, {4, 4000, 16384, 11}},   {4, {8, 8000, 32768, 11}}, {5, {1, 500, 2048, 10}},
        {6, {1, 250, 1024, 9}},      {7, {1, 125, 512, 8}},     {8, {1, 63, 256, 7}},
    };
    return ranges;
}

const OctaveRange& octave_range(int32_t code) {
    const auto& ranges = octave_ranges();
    const auto it = ranges.find(code);
    if (it == ranges.end())
        throw std::out_of_range("invalid map<K, T> key");
    return it->second;
}

}  // namespace

int32_t fft_samples_for_lines(int32_t lines) {
    const int32_t k = first_at_least(kLineCounts, lines);
    return kSampleCounts[k < kLineTableSize ? k : kLineTableSize - 1];
}

bool round_lines(int32_t lines, int32_t* outLines, int32_t* outSamples) {
    return round_pair(first_at_least(kLineCounts, lines), outLines, outSamples);
}

bool round_samples(int32_t samples, int32_t* outLines, int32_t* outSamples) {
    return round_pair(first_at_least(kSampleCounts, samples), outLines, outSamples);
}

int32_t round_half_away(double x) {
    if (std::isnan(x))
        return 0;
    // Adding the half with the sign of x before truncating gives 3 for 2.5 and -3 for -2.5.
    const double r = std::trunc(x >= 0 ? x + 0.5 : x - 0.5);
    // Saturate: converting a double outside the int32 range is undefined.
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

int32_t round_product(uint32_t n, double x) {
    return round_half_away(n * x);
}

int32_t pow2_from_code(uint8_t code) {
    // 4 << code leaves int32 from code 29 on; the stored codes are far below.
    return code < 29 ? 4 << code : std::numeric_limits<int32_t>::max();
}

uint8_t code_from_pow2(uint32_t value) {
    if (value < 8)
        return 0;
    // The shift undoes the factor 4 of pow2_from_code and the loop counts the halvings: 4096
    // becomes 1024, then 2 after nine of them, which gives code 10.
    value >>= 2;
    uint8_t code = 0;
    for (;;) {
        ++code;
        if (value < 4)
            return code;
        value >>= 1;
    }
}

int32_t largest_pow2_block(int32_t a, float x) {
    const float ratio = static_cast<float>(a) / x;
    int32_t r = 4096;
    // A ratio of 100 halves r down to 64; with a ratio of 5 the size 8 still fails and 4 is
    // returned.
    while (ratio < static_cast<float>(r)) {
        if (r < 10)
            return r / 2;
        r /= 2;
    }
    return r;
}

uint32_t smallest_integral_multiple(float x) {
    const MeasParamLimits& limits = meas_param_limits();
    const int32_t lowest = limits.resolutionMin;
    const int32_t highest = limits.resolutionMax;
    const double tolerance = 1.0 / highest;
    for (int32_t i = lowest; i <= highest; ++i) {
        const double p = i * static_cast<double>(x);
        const int32_t r = round_half_away(p);
        // Products rounding to 3 or less are passed over: for x = 0.75, i = 4 gives 3 and is
        // skipped, i = 8 gives 6 and is returned.
        if (r > 3 && std::fabs(p - r) <= tolerance)
            return static_cast<uint32_t>(i);
    }
    return static_cast<uint32_t>(highest);
}

uint32_t first_integral_multiple(float x, uint32_t count) {
    if (count <= 1)
        return 1;
    const double tolerance = 1.0 / meas_param_limits().resolutionMax;
    // Here small products count and count itself is not tried: for x = 0.75, a count of 5 returns
    // 4, a count of 4 finds nothing and returns 1.
    for (uint32_t i = 1; i < count; ++i) {
        const double p = i * static_cast<double>(x);
        if (std::fabs(round_half_away(p) - p) <= tolerance)
            return i;
    }
    return 1;
}

bool octave_range_known(int32_t code) {
    return octave_ranges().count(code) != 0;
}
int32_t octave_lower_edge_hz(int32_t code) {
    return octave_range(code).lowerHz;
}
int32_t octave_upper_edge_hz(int32_t code) {
    return octave_range(code).upperHz;
}
int32_t octave_sample_rate_hz(int32_t code) {
    return octave_range(code).sampleRateHz;
}
int32_t octave_band_count(int32_t code) {
    return octave_range(code).bands;
}

}  // namespace r6600
