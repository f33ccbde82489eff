/*
 * Pins the numeric contract of free functions that relate line counts, sample counts, block sizes,
 * power-of-two codes and octave ranges. Expected values sit in small local tables whose boundary
 * rows matter most: one step past a limit, zero, negative numbers, NaN and unknown codes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/sampling_tables.h"

namespace {

TEST(SamplingTables, LinesAndSamples) {
    // Samples are 2.56 times the lines, as in 400 * 2.56 = 1024. 26 lines no longer fit the
    // 64-sample step and take 128.
    struct Case {
        int32_t lines, samples;
    } cases[] = {{25, 64},           {26, 128}, {400, 1024}, {3276800, 8388608},
                 {3276801, 8388608}, {0, 64},   {-7, 64}};
    for (const Case& c : cases)
        EXPECT_EQ(r6600::fft_samples_for_lines(c.lines), c.samples) << c.lines;

    int32_t lines = 0, samples = 0;
    EXPECT_TRUE(r6600::round_lines(1000, &lines, &samples));
    EXPECT_EQ(lines, 1600);
    EXPECT_EQ(samples, 4096);
    // Above the top step the call returns false yet still fills both outputs with the top pair.
    EXPECT_FALSE(r6600::round_lines(5000000, &lines, &samples));
    EXPECT_EQ(lines, 3276800);
    EXPECT_EQ(samples, 8388608);
    EXPECT_TRUE(r6600::round_lines(25, nullptr, nullptr));
    EXPECT_FALSE(r6600::round_lines(5000000, nullptr, nullptr));
    EXPECT_TRUE(r6600::round_samples(1000, &lines, &samples));
    EXPECT_EQ(lines, 400);
    EXPECT_EQ(samples, 1024);
}

TEST(SamplingTables, RoundingSaturatesAndPowerCodes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Halves go away from zero, out-of-range values clamp to the int32 limits and NaN gives 0.
    struct Case {
        double x;
        int32_t r;
    } cases[] = {{2.5, 3},
                 {-2.5, -3},
                 {-2.4, -2},
                 {3e9, 2147483647},
                 {-3e9, -2147483647 - 1},
                 {nan, 0},
                 {2147483646.7, 2147483647},
                 {std::numeric_limits<double>::infinity(), 2147483647}};
    for (const Case& c : cases)
        EXPECT_EQ(r6600::round_half_away(c.x), c.r) << c.x;
    EXPECT_EQ(r6600::round_product(3, 0.5), 2);

    // The code is the exponent less 2, rounded down: 4096 is 2^12 and gives 10, while 12 counts as
    // 8 and gives 1.
    struct Code {
        uint32_t value;
        uint8_t code;
    } codes[] = {{8, 1}, {12, 1}, {4096, 10}, {7, 0}, {0, 0}, {16, 2}, {0x80000000u, 29}};
    for (const Code& c : codes)
        EXPECT_EQ(r6600::code_from_pow2(c.value), c.code) << c.value;
    EXPECT_EQ(r6600::pow2_from_code(0), 4);
    EXPECT_EQ(r6600::pow2_from_code(1), 8);
    EXPECT_EQ(r6600::pow2_from_code(10), 4096);
    for (uint8_t code = 1; code < 20; ++code)
        EXPECT_EQ(r6600::code_from_pow2(static_cast<uint32_t>(r6600::pow2_from_code(code))), code);
}

TEST(SamplingTables, BlocksAndMultipliers) {
    EXPECT_EQ(r6600::largest_pow2_block(100000, 10.0f), 4096);
    EXPECT_EQ(r6600::largest_pow2_block(100, 10.0f), 8);
    EXPECT_EQ(r6600::largest_pow2_block(10, 10.0f), 4);
    // 300 / 10 is 30, and the largest power of two within it is 16.
    EXPECT_EQ(r6600::largest_pow2_block(300, 10.0f), 16);

    // A whole product alone is not enough: 0.25 * 4 is already 1, but 16 is expected, where the
    // product reaches 4.
    struct Smallest {
        float x;
        uint32_t i;
    } smallest[] = {{0.25f, 16}, {0.5f, 8}, {1.0f, 4}, {2.5f, 4}, {0.3f, 20}};
    for (const Smallest& c : smallest)
        EXPECT_EQ(r6600::smallest_integral_multiple(c.x), c.i) << c.x;
    // No whole multiple within the tolerance: the highest resolution.
    EXPECT_EQ(r6600::smallest_integral_multiple(0.0f), 100000u);

    // The count bounds the search: 0.3 becomes whole at 10, which 20 tries reach and 3 do not, so
    // the fallback is 1.
    struct First {
        float x;
        uint32_t count, i;
    } first[] = {{0.25f, 10, 4}, {0.3f, 20, 10}, {0.3f, 3, 1}, {0.25f, 1, 1}, {0.25f, 0, 1}};
    for (const First& c : first)
        EXPECT_EQ(r6600::first_integral_multiple(c.x, c.count), c.i) << c.x << " " << c.count;
}

TEST(SamplingTables, OctaveRanges) {
    // Both edges count as bands: 1, 2, 4, 8, 16, 31.5, 63 and 125 Hz make the 8 of code 7.
    struct Case {
        int32_t code, lower, upper, rate, bands;
    } cases[] = {{0, 16, 16000, 65536, 11},
                 {7, 1, 125, 512, 8},
                 {8, 1, 63, 256, 7},
                 {3, 4, 4000, 16384, 11}};
    for (const Case& c : cases) {
        EXPECT_TRUE(r6600::octave_range_known(c.code));
        EXPECT_EQ(r6600::octave_lower_edge_hz(c.code), c.lower);
        EXPECT_EQ(r6600::octave_upper_edge_hz(c.code), c.upper);
        EXPECT_EQ(r6600::octave_sample_rate_hz(c.code), c.rate);
        EXPECT_EQ(r6600::octave_band_count(c.code), c.bands);
    }
    // Code 8 is accepted above, so 9 is the first past the end.
    for (int32_t code : {9, -1}) {
        EXPECT_FALSE(r6600::octave_range_known(code));
        EXPECT_THROW(r6600::octave_lower_edge_hz(code), std::out_of_range);
        EXPECT_THROW(r6600::octave_upper_edge_hz(code), std::out_of_range);
        EXPECT_THROW(r6600::octave_sample_rate_hz(code), std::out_of_range);
        EXPECT_THROW(r6600::octave_band_count(code), std::out_of_range);
    }
}

}  // namespace
