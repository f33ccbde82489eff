#include "dsp/window_weights.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/dsp/window_shapes.h"

namespace {

TEST(WindowWeights, ApplyWritesOnlyABlockOfTheFilledLength) {
    WindowWeights w;
    const std::vector<double> src{2.0, 4.0, 6.0, 8.0, 10.0};
    std::vector<double> dst(5, -1.0);

    // No weighting: a copy, for any length.
    EXPECT_TRUE(w.Apply(src.data(), dst.data(), 5));
    EXPECT_EQ(dst, src);

    ASSERT_TRUE(w.FillTransient(5, 1, 2));
    std::fill(dst.begin(), dst.end(), -1.0);
    EXPECT_TRUE(w.Apply(src.data(), dst.data(), 5));
    EXPECT_EQ(dst, (std::vector<double>{0.0, 4.0, 6.0, 8.0, 0.0}));

    // One sample short (or long): the destination stays as it was.
    std::fill(dst.begin(), dst.end(), -1.0);
    EXPECT_FALSE(w.Apply(src.data(), dst.data(), 4));
    EXPECT_EQ(dst, std::vector<double>(5, -1.0));
    std::vector<double> x = src;
    EXPECT_FALSE(w.ApplyInPlace(x.data(), 6));
    EXPECT_EQ(x, src);
    EXPECT_TRUE(w.ApplyInPlace(x.data(), 5));
    EXPECT_EQ(x, (std::vector<double>{0.0, 4.0, 6.0, 8.0, 0.0}));

    w.Clear();
    x = src;
    EXPECT_TRUE(w.ApplyInPlace(x.data(), 3));
    EXPECT_EQ(x, src);
}

TEST(WindowWeights, TransientOfLengthZeroKeepsOneSample) {
    WindowWeights w;
    ASSERT_TRUE(w.FillTransient(32, 10, 0));
    for (int32_t i = 0; i < 32; ++i)
        EXPECT_EQ(w.Weights()[i], i == 10 ? 1.0 : 0.0) << i;
}

TEST(WindowWeights, OwnArrayOnlyGrowsAndFixedShapesAreShared) {
    WindowWeights w;
    ASSERT_TRUE(w.FillTransient(1024, 0, 10));
    const double* first = w.Weights();
    ASSERT_TRUE(w.FillExponential(100, -1, 0.5));
    EXPECT_EQ(w.Count(), 100);
    EXPECT_EQ(w.Capacity(), 1024);
    EXPECT_EQ(w.Weights(), first);
    EXPECT_EQ(w.Weights()[0], 0.5);
    EXPECT_EQ(w.Weights()[1], 0.25);
    ASSERT_TRUE(w.FillExponential(3000, -1, 0.5));
    EXPECT_EQ(w.Capacity(), 3000);

    // Every holder of Hanning or flat top of one length reads one array; the own array stays.
    WindowWeights other;
    ASSERT_TRUE(w.FillHanning(1024));
    ASSERT_TRUE(other.FillHanning(1024));
    EXPECT_EQ(w.Weights(), other.Weights());
    EXPECT_EQ(w.Capacity(), 3000);
    ASSERT_TRUE(other.FillFlatTop(1024));
    EXPECT_NE(w.Weights(), other.Weights());
    EXPECT_NEAR(other.Weights()[0], 1.0 - 1.93 + 1.29 - 0.388 + 0.0322, 1e-15);
    EXPECT_EQ(w.Weights()[0], 0.0);
    // Back to an own shape: the own array again.
    ASSERT_TRUE(w.FillTransient(32, 10, 0));
    EXPECT_EQ(w.Weights()[10], 1.0);
    EXPECT_EQ(w.Capacity(), 3000);

    EXPECT_TRUE(w.FillHanning(0));  // no weighting
    EXPECT_EQ(w.Count(), 0);
}

// Hanning and flat top of a length are made once and copied to the next fill: every fill
// holds the shape's own values to the bit, also after other lengths and shapes, and a
// window longer than those kept is made each time.
TEST(WindowWeights, KeptShapesFillTheSameWeights) {
    struct Case {
        bool hanning;
        int32_t n;
    };
    const Case cases[] = {{true, 4096},  {false, 4096}, {true, 65536},  {true, 100},
                          {false, 8192}, {true, 2},     {true, 262144}, {true, 4096}};
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            WindowWeights w;
            ASSERT_TRUE(c.hanning ? w.FillHanning(c.n) : w.FillFlatTop(c.n));
            std::vector<double> want(static_cast<std::size_t>(c.n));
            if (c.hanning)
                platform::fill_hanning(want.data(), want.size());
            else
                platform::fill_flat_top(want.data(), want.size());
            ASSERT_EQ(w.Count(), c.n);
            EXPECT_EQ(std::memcmp(w.Weights(), want.data(), want.size() * sizeof(double)), 0)
                << (c.hanning ? "hanning " : "flat top ") << c.n << " round " << round;
        }
    }
}

}  // namespace
