/*
 * Maps frequency ranges and sampling rates onto the rows of one constant table and tests ratios
 * between rates. Two searches find the first row that is large enough, and the lookups turn that
 * row into a range, a rate or a decimation. Ranges above the ladder are caught before the search,
 * and a search without a hit returns the row count, which callers must test before indexing. The
 * saturating conversions keep float settings inside int32_t.
 */
#include "params/standard_ranges.h"

#include <cmath>
#include <limits>

namespace r6600 {
namespace {

// Index of the first row whose range is at least x (x already known to be at most 25600);
// kStandardRowCount when none (NaN).
int32_t row_for_range(float x) {
    // The table ascends, so the first hit is the smallest range that covers x: 30 Hz gives row 2,
    // 50 Hz.
    for (int32_t i = 0; i < kStandardRowCount; ++i)
        if (kStandardRanges[i] >= x)
            return i;
    return kStandardRowCount;
}

int32_t row_for_rate(int32_t rate) {
    for (int32_t i = 0; i < kStandardRowCount; ++i)
        if (kStandardRates[i] >= rate)
            return i;
    return kStandardRowCount;
}

// Divides the ratio of a to b down by 3s, then by 2s; calls found(f) for each factor.
template <typename Found>
bool divide_ratio(int32_t a, int32_t b, Found found) {
    // Without the positive test the loops below never end for a quotient of 0.
    if (a <= 0 || b <= 0 || a % b != 0)
        return false;
    int32_t q = a / b;
    if (q <= 0)
        return false;
    // 196608 / 32 is 6144: one 3, then eleven 2s, leaving 1, so the answer is true. A quotient of
    // 10 reports one 2 and leaves 5, so the answer is false.
    while (q % 3 == 0) {
        q /= 3;
        found(3);
    }
    while (q % 2 == 0) {
        q /= 2;
        found(2);
    }
    return q == 1;
}

}  // namespace

int32_t trunc_saturated(double x) {
    if (std::isnan(x))
        return 0;
    const double t = std::trunc(x);
    // Both int32_t limits are exact as doubles. Infinities and large values must end here, because
    // casting a double outside the int32_t range is undefined.
    if (t >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (t <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

int32_t clamp_to_int32(int64_t x) {
    if (x > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (x < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

bool standard_range(const float* range, float* outRange, int32_t* outRate) {
    if (range == nullptr)
        return false;
    // Copied before any output is written, so outRange may point at the input itself.
    const float x = *range;
    float r = 0.0f;
    int32_t rate = 0;
    if (x == 0.0f) {
        // 0 lets another setting decide the rate.
    } else if (x > kHighestLadderRangeHz) {
        r = kHighRangeHz;
        rate = kHighSampleRate;
    } else {
        const int32_t row = row_for_range(x);
        if (row == kStandardRowCount)
            return false;  // NaN compares with nothing
        r = kStandardRanges[row];
        rate = kStandardRates[row];
    }
    if (outRange != nullptr)
        *outRange = r;
    if (outRate != nullptr)
        *outRate = rate;
    return true;
}

bool standard_sample_rate(const int32_t* rate, float* outRange, int32_t* outRate) {
    if (rate == nullptr)
        return false;
    // The row is fixed before the outputs are written, so outRate may point at the input. A rate
    // of 100 gives row 2, 128.
    const int32_t row = row_for_rate(*rate);
    if (row == kStandardRowCount)
        return false;
    if (outRange != nullptr)
        *outRange = kStandardRanges[row];
    if (outRate != nullptr)
        *outRate = kStandardRates[row];
    return true;
}

int32_t sample_rate_for_range(float range) {
    if (range == 0.0f)
        return 0;
    // The search alone would find no row for a range beyond 90000, such as 100000.
    if (range > kHighestLadderRangeHz)
        return kHighSampleRate;
    const int32_t row = row_for_range(range);
    return row == kStandardRowCount ? 0 : kStandardRates[row];
}

float round_range(float range) {
    if (range == 0.0f)
        return 0.0f;
    if (range > kHighestLadderRangeHz)
        return kHighRangeHz;
    const int32_t row = row_for_range(range);
    return row == kStandardRowCount ? 0.0f : kStandardRanges[row];
}

int32_t range_for_sample_rate(int32_t rate) {
    const int32_t row = row_for_rate(rate);
    return row == kStandardRowCount ? 0 : static_cast<int32_t>(kStandardRanges[row]);
}

int32_t decimation_for_range(float rate, float range) {
    if (rate == 0.0f || range == 0.0f)
        return 1;
    const int32_t whole = trunc_saturated(rate);
    if (range > kHighestLadderRangeHz)
        return whole / kHighSampleRate;
    const int32_t row = row_for_range(range);
    // Rate 65536 with range 1000 uses the 1600 Hz row: 65536 / 4096 = 16. A rate below the row's
    // rate gives 0, so a caller must not divide by the result unchecked.
    return row == kStandardRowCount ? 1 : whole / kStandardRates[row];
}

bool is_high_sample_rate(int32_t rate) {
    return rate == kHighSampleRate;
}

bool is_standard_pair(float range, int32_t rate) {
    // The high row needs its own test because it does not follow the 2.56 rule: 90000 x 2.56 is
    // 230400, not 196608.
    if (range == kHighRangeHz)
        return rate == kHighSampleRate;
    // In 64 bits: rate x 100 leaves int32 from 21474837 on.
    return trunc_saturated(static_cast<double>(range) * 256.0) == int64_t{rate} * 100;
}

bool is_decimation_ratio(int32_t a, int32_t b) {
    return divide_ratio(a, b, [](int32_t) {});
}

bool decimation_factors(int32_t a, int32_t b, std::vector<int32_t>& factors) {
    return divide_ratio(a, b, [&factors](int32_t f) { factors.push_back(f); });
}

float range_if_rate_matches(float rate, float range) {
    // The range comes back as given, not rounded to its row: 1000 with rate 4096 stays 1000. The
    // standard rates are exact as floats, so == is reliable here.
    if (rate == 0.0f || rate == static_cast<float>(sample_rate_for_range(range)))
        return range;
    return 0.0f;
}

double round_significant(double x, int32_t digits) {
    if (x == 0.0 || !std::isfinite(x))
        return x;
    // The scale moves the last kept digit to the units place. For 1234 and 2 digits it is 10^(2 -
    // 3 - 1) = 0.01, so 12.34 rounds to 12 and the result is 1200.
    const double scale = std::pow(10.0, digits - std::floor(std::log10(std::fabs(x))) - 1.0);
    // A scale of 0 (far too few digits) would turn x into NaN.
    if (!std::isfinite(scale) || scale == 0.0)
        return x;
    return std::round(x * scale) / scale;  // std::round takes halves away from zero
}

float round_significant(float x, int32_t digits) {
    return static_cast<float>(round_significant(static_cast<double>(x), digits));
}

}  // namespace r6600
