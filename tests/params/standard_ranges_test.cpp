/*
 * Checks the arithmetic that turns a requested frequency range or sample rate into a step of a
 * fixed ladder, and the decimation built on those steps. Ranges double from 12.5 to 25600 with a
 * rate of 2.56 times the range; a last step pairs 90000 with 196608 outside that rule. Most tests
 * run a table of rows through several functions at once, so the pointer-based lookups and their
 * shorter forms must agree. Outputs are preset to values that no result uses, which shows whether
 * a refused input left them alone. The last tests cover rounding to significant digits and
 * conversions that saturate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "params/standard_ranges.h"

namespace {

using namespace r6600;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// A range goes up to the next step at or above it: 1000 gives 1600, and 1600 * 2.56 = 4096.
// Exactly 0 is a case of its own with rate 0, while a negative range gets the lowest step.
// Anything above 25600, infinity included, ends at the top step.
TEST(StandardRange, LadderRows) {
    struct Row {
        float in;
        float range;
        int32_t rate;
    };
    const Row rows[] = {
        {0.0f, 0.0f, 0},
        {1000.0f, 1600.0f, 4096},
        {1600.0f, 1600.0f, 4096},
        {12.5f, 12.5f, 32},
        {1.0f, 12.5f, 32},
        {-5.0f, 12.5f, 32},
        {25600.0f, 25600.0f, 65536},
        {25600.5f, 90000.0f, 196608},
        {90000.0f, 90000.0f, 196608},
        {1e30f, 90000.0f, 196608},
        {kInf, 90000.0f, 196608},
    };
    for (const Row& row : rows) {
        float range = -1.0f;
        int32_t rate = -1;
        EXPECT_TRUE(standard_range(&row.in, &range, &rate)) << row.in;
        EXPECT_EQ(range, row.range) << row.in;
        EXPECT_EQ(rate, row.rate) << row.in;
        EXPECT_EQ(sample_rate_for_range(row.in), row.rate) << row.in;
        EXPECT_EQ(round_range(row.in), row.range) << row.in;
    }
}

// A NaN or a null input returns false and leaves the outputs untouched. Either output may be null
// when the caller does not need it. The forms that return a value have no way to report failure
// and give 0.
TEST(StandardRange, NaNAndNullPointers) {
    float range = -1.0f;
    int32_t rate = -1;
    EXPECT_FALSE(standard_range(&kNaN, &range, &rate));
    EXPECT_EQ(range, -1.0f);
    EXPECT_EQ(rate, -1);
    EXPECT_FALSE(standard_range(nullptr, &range, &rate));
    const float in = 3000.0f;
    EXPECT_TRUE(standard_range(&in, nullptr, nullptr));
    EXPECT_TRUE(standard_range(&in, nullptr, &rate));
    EXPECT_EQ(rate, 8192);
    EXPECT_EQ(sample_rate_for_range(kNaN), 0);
    EXPECT_EQ(round_range(kNaN), 0.0f);
}

// Here 0 is not special and gets the lowest step, unlike a range of 0. The upper end differs too:
// a rate above 196608 is refused, where a range above 90000 is lowered to it.
TEST(StandardRange, SampleRateRows) {
    struct Row {
        int32_t in;
        bool ok;
        float range;
        int32_t rate;
    };
    const Row rows[] = {
        {0, true, 12.5f, 32},
        {-7, true, 12.5f, 32},
        {33, true, 25.0f, 64},
        {65536, true, 25600.0f, 65536},
        {65537, true, 90000.0f, 196608},
        {196608, true, 90000.0f, 196608},
        {196609, false, -1.0f, -1},
    };
    for (const Row& row : rows) {
        float range = -1.0f;
        int32_t rate = -1;
        EXPECT_EQ(standard_sample_rate(&row.in, &range, &rate), row.ok) << row.in;
        EXPECT_EQ(range, row.range) << row.in;
        EXPECT_EQ(rate, row.rate) << row.in;
    }
    EXPECT_FALSE(standard_sample_rate(nullptr, nullptr, nullptr));
}

// The rate is first raised to its step and the range then cut to an integer: 33 goes to 64 and
// gives 25, while 1 goes to 32 and its 12.5 becomes 12. A rate above the ladder gives 0.
TEST(StandardRange, RangeForSampleRateTruncates) {
    EXPECT_EQ(range_for_sample_rate(33), 25);
    EXPECT_EQ(range_for_sample_rate(1), 12);
    EXPECT_EQ(range_for_sample_rate(32), 12);
    EXPECT_EQ(range_for_sample_rate(4096), 1600);
    EXPECT_EQ(range_for_sample_rate(196608), 90000);
    EXPECT_EQ(range_for_sample_rate(196609), 0);
}

// The factor is the given rate divided by the rate of the rounded range: 1000 rounds to 1600,
// whose rate is 4096, and 65536 / 4096 = 16. A range of 0 or NaN has rate 0, so 1 is returned
// instead of dividing by it. For 1e30 the rate becomes INT32_MAX, which gives 524287.
TEST(StandardRange, DecimationForRange) {
    EXPECT_EQ(decimation_for_range(65536.0f, 1600.0f), 16);
    EXPECT_EQ(decimation_for_range(65536.0f, 1000.0f), 16);
    EXPECT_EQ(decimation_for_range(196608.0f, 90000.0f), 1);
    EXPECT_EQ(decimation_for_range(0.0f, 1600.0f), 1);
    EXPECT_EQ(decimation_for_range(65536.0f, 0.0f), 1);
    EXPECT_EQ(decimation_for_range(65536.0f, kNaN), 1);
    // An unchecked rate saturates instead of overflowing the conversion.
    EXPECT_EQ(decimation_for_range(1e30f, 1600.0f), std::numeric_limits<int32_t>::max() / 4096);
}

// Both values must be exact ladder steps; nothing is rounded, so 1000 with 4096 fails. The top
// pair is 196608 and not 90000 * 2.56 = 230400.
TEST(StandardRange, StandardPairs) {
    EXPECT_TRUE(is_standard_pair(1600.0f, 4096));
    EXPECT_TRUE(is_standard_pair(12.5f, 32));
    EXPECT_TRUE(is_standard_pair(90000.0f, 196608));
    EXPECT_FALSE(is_standard_pair(90000.0f, 230400));
    EXPECT_FALSE(is_standard_pair(1000.0f, 4096));
    EXPECT_FALSE(is_standard_pair(1e30f, std::numeric_limits<int32_t>::max()));
    EXPECT_TRUE(is_high_sample_rate(196608));
    EXPECT_FALSE(is_high_sample_rate(65536));
}

// A ratio is accepted when a / b is whole and has no prime factors but 3 and 2: 196608 / 4096 = 48
// gives 3, 2, 2, 2, 2, with the 3 first. 40960 / 4096 = 10 fails at the 5. Equal rates are valid
// and need no factors.
TEST(DecimationRatio, FactorsOfThreeAndTwo) {
    struct Row {
        int32_t a;
        int32_t b;
        bool ok;
        std::vector<int32_t> factors;
    };
    const Row rows[] = {
        {196608, 65536, true, {3}},
        {196608, 4096, true, {3, 2, 2, 2, 2}},
        {65536, 65536, true, {}},
        {65536, 1000, false, {}},
        {65536, 196608, false, {}},
        {98304, 0, false, {}},
        // A quotient of 0 would be divisible by 3 for ever.
        {0, 4096, false, {}},
        {-196608, 4096, false, {}},
        {196608, -4096, false, {}},
        // Factors found before the 5 stays are kept.
        {40960, 4096, false, {2}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(is_decimation_ratio(row.a, row.b), row.ok) << row.a << "/" << row.b;
        // The preset 7 shows that factors are appended. A caller must clear the vector itself and,
        // after a refusal, not take its contents as a full set.
        std::vector<int32_t> factors = {7};
        EXPECT_EQ(decimation_factors(row.a, row.b, factors), row.ok) << row.a << "/" << row.b;
        std::vector<int32_t> expected = {7};
        expected.insert(expected.end(), row.factors.begin(), row.factors.end());
        EXPECT_EQ(factors, expected) << row.a << "/" << row.b;
    }
}

// The value is scaled until the wanted digits stand before the point, rounded and scaled back:
// 1234.5678 to 3 digits becomes 123.45678, then 123, then 1230. Zero, infinity and NaN come back
// unchanged. For 400 digits the scale would be about 1e396, beyond a double.
TEST(RoundSignificant, Digits) {
    EXPECT_DOUBLE_EQ(round_significant(1234.5678, 3), 1230.0);
    EXPECT_DOUBLE_EQ(round_significant(0.00123456, 2), 0.0012);
    EXPECT_DOUBLE_EQ(round_significant(-2.5, 1), -3.0);  // halves away from zero
    EXPECT_DOUBLE_EQ(round_significant(2.5, 1), 3.0);
    EXPECT_DOUBLE_EQ(round_significant(0.0, 3), 0.0);
    EXPECT_EQ(round_significant(std::numeric_limits<double>::infinity(), 3),
              std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(round_significant(std::nan(""), 3)));
    // Scales that over- or underflow keep the value.
    EXPECT_DOUBLE_EQ(round_significant(1234.0, 400), 1234.0);
    EXPECT_DOUBLE_EQ(round_significant(1234.0, -400), 1234.0);
    EXPECT_FLOAT_EQ(round_significant(1234.5678f, 3), 1230.0f);
}

// The range comes back unrounded, 1000 and not 1600, if the rate is that of its ladder step. A
// rate of 0 places no condition on it, and a result of 0 means no match.
TEST(StandardRange, RangeIfRateMatches) {
    EXPECT_EQ(range_if_rate_matches(0.0f, 1000.0f), 1000.0f);
    EXPECT_EQ(range_if_rate_matches(4096.0f, 1000.0f), 1000.0f);
    EXPECT_EQ(range_if_rate_matches(8192.0f, 1000.0f), 0.0f);
}

// In C++ a cast of a NaN or an out-of-range double to an integer is undefined, so these cases must
// be caught before the cast. 2147483647.9 is above the maximum only by its fraction and still
// gives the maximum.
TEST(TruncSaturated, NaNAndOutOfRange) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(trunc_saturated(std::nan("")), 0);
    EXPECT_EQ(trunc_saturated(1e300), kMax);
    EXPECT_EQ(trunc_saturated(-1e300), kMin);
    EXPECT_EQ(trunc_saturated(std::numeric_limits<double>::infinity()), kMax);
    EXPECT_EQ(trunc_saturated(2147483647.9), kMax);
    EXPECT_EQ(trunc_saturated(-2.7), -2);
    EXPECT_EQ(trunc_saturated(1023.99), 1023);
    EXPECT_EQ(clamp_to_int32(int64_t{1} << 40), kMax);
    EXPECT_EQ(clamp_to_int32(-(int64_t{1} << 40)), kMin);
}

}  // namespace
