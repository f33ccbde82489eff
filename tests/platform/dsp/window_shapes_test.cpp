/*
 * Checks four window fills: two symmetric shapes by peak, ends, mean and mirror symmetry, and the
 * transient and exponential shapes by exact weights per sample. Starts before, inside and past the
 * block are covered, along with a single sample, extreme integers and underflow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "platform/dsp/window_shapes.h"

namespace {

TEST(WindowShapes, HanningAndFlatTopAverageOneAndPeakAtTheirMaxima) {
    const std::size_t n = 1025;  // odd: the centre sample is the peak
    std::vector<double> hann(n), flat(n);
    platform::fill_hanning(hann.data(), n);
    platform::fill_flat_top(flat.data(), n);
    EXPECT_NEAR(hann[n / 2], 2.0, 1e-15);
    EXPECT_NEAR(flat[n / 2], 4.6402, 1e-12);
    EXPECT_NEAR(hann[0], 0.0, 1e-15);
    EXPECT_NEAR(hann[n - 1], 0.0, 1e-15);
    // Periodic sums over n - 1 samples (one end dropped) average exactly 1.
    EXPECT_NEAR(std::accumulate(hann.begin(), hann.end() - 1, 0.0) / (n - 1), 1.0, 1e-12);
    EXPECT_NEAR(std::accumulate(flat.begin(), flat.end() - 1, 0.0) / (n - 1), 1.0, 1e-12);
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_NEAR(hann[i], hann[n - 1 - i], 1e-14) << i;
        ASSERT_NEAR(flat[i], flat[n - 1 - i], 1e-13) << i;
    }
}

TEST(WindowShapes, OneSampleWeighsOne) {
    double w = 0.0;
    // The general shape is 0 at its ends, so a block of one sample is a case of its own with
    // weight 1.
    platform::fill_hanning(&w, 1);
    EXPECT_EQ(w, 1.0);
    w = 0.0;
    platform::fill_flat_top(&w, 1);
    EXPECT_EQ(w, 1.0);
}

TEST(WindowShapes, TransientIncludesBothEnds) {
    struct Case {
        int64_t start, length;
        std::vector<double> want;
    };
    // Ones run from start to start + length inclusive, clipped to the block: start -2 with length
    // 3 covers -2 to 1, leaving indices 0 and 1. Length 0 still gives one sample, a negative
    // length none. In the last case start + length does not fit in int64_t.
    const Case cases[] = {
        {2, 0, {0, 0, 1, 0, 0, 0}},  {1, 3, {0, 1, 1, 1, 1, 0}},
        {-2, 3, {1, 1, 0, 0, 0, 0}}, {4, 100, {0, 0, 0, 0, 1, 1}},
        {3, -1, {0, 0, 0, 0, 0, 0}}, {INT64_MAX, INT64_MAX, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The 9.0 fill makes sure the zeros outside the range are really written.
        std::vector<double> w(6, 9.0);
        platform::fill_transient(w.data(), w.size(), c.start, c.length);
        EXPECT_EQ(w, c.want) << c.start << " " << c.length;
    }
}

TEST(WindowShapes, ExponentialDecaysFromItsStart) {
    const double f = 0.5;
    std::vector<double> w(5, 9.0);
    platform::fill_exponential(w.data(), w.size(), 1, f);
    // Powers of 0.5 are exact in binary, so exact comparison works.
    EXPECT_EQ(w, (std::vector<double>{0, 1, 0.5, 0.25, 0.125}));
    // A negative start begins below 1 and decays from the first sample.
    platform::fill_exponential(w.data(), w.size(), -2, f);
    // Index 0 is two samples after the start, so it gets 0.5 squared, 0.25.
    EXPECT_EQ(w, (std::vector<double>{0.25, 0.125, 0.0625, 0.03125, 0.015625}));
    platform::fill_exponential(w.data(), w.size(), 7, f);
    EXPECT_EQ(w, (std::vector<double>(5, 0.0)));
    // Underflow keeps the last positive weight instead of dropping to 0.
    std::vector<double> tiny(3);
    // The next weight would be 1e-400, below the smallest positive double.
    platform::fill_exponential(tiny.data(), tiny.size(), 0, 1e-200);
    EXPECT_EQ(tiny[1], 1e-200);
    EXPECT_EQ(tiny[2], 1e-200);
}

}  // namespace
