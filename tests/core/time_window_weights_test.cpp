/*
 * Checks the weights that TimeWindow::FillWeights writes for each window type, using a sample step
 * of 0.001 s so that milliseconds and sample indexes are the same numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/time_window.h"

namespace {

using r6600::TimeWindow;

std::vector<double> weights_of(r6600::TimeWindowType type, float shift_ms, float length_ms,
                               int32_t n, int32_t base) {
    TimeWindow w;
    w.type = type;
    w.shift = shift_ms;
    w.length = length_ms;
    // The extra element lies just past the n requested weights; if it changes, the fill ran over
    // its end.
    std::vector<double> out(static_cast<size_t>(n) + 1, -7.0);  // one guard value
    w.FillWeights(out.data(), n, 0.001, base);                  // 1 ms per sample
    EXPECT_EQ(out.back(), -7.0);
    out.pop_back();
    return out;
}

TEST(TimeWindowWeights, TransientOfLengthZeroIsOneSampleAtItsStart) {
    const auto w = weights_of(r6600::WindowTransient, 10.0f, 0.0f, 32, 0);
    for (size_t i = 0; i < w.size(); ++i)
        EXPECT_EQ(w[i], i == 10 ? 1.0 : 0.0) << i;
    // The base index moves the start; the length counts both ends.
    const auto moved = weights_of(r6600::WindowTransient, 10.0f, 3.0f, 32, -4);
    // The start is 10 - 4 = 6, and a length of 3 covers samples 6 to 9, four in all.
    for (size_t i = 0; i < moved.size(); ++i)
        EXPECT_EQ(moved[i], i >= 6 && i <= 9 ? 1.0 : 0.0) << i;
}

TEST(TimeWindowWeights, ExponentialFallsToFivePercentOverItsLength) {
    const auto w = weights_of(r6600::WindowExponential, 4.0f, 20.0f, 40, 0);
    EXPECT_EQ(w[3], 0.0);
    EXPECT_EQ(w[4], 1.0);
    // Sample 24 lies 20 ms after the start at 4, one full length.
    EXPECT_NEAR(w[24], 0.05, 1e-12);
    // A negative start (a base before the block) begins below 1.
    const auto early = weights_of(r6600::WindowExponential, 0.0f, 20.0f, 10, -20);
    // With base -20, sample 0 is already one length past the start.
    EXPECT_NEAR(early[0], 0.05, 1e-12);
    EXPECT_LT(early[1], early[0]);
}

TEST(TimeWindowWeights, OtherTypesUseTheirShapes) {
    for (double v : weights_of(r6600::WindowRectangular, 0.0f, 0.0f, 8, 0))
        EXPECT_EQ(v, 1.0);
    const auto flat = weights_of(r6600::WindowFlatTop, 0.0f, 0.0f, 9, 0);
    EXPECT_NEAR(flat[4], 4.6402, 1e-12);
    // Hanning, also for a type the record does not know.
    const auto odd = weights_of(static_cast<r6600::TimeWindowType>(9), 0.0f, 0.0f, 9, 0);
    EXPECT_EQ(odd, weights_of(r6600::WindowHann, 0.0f, 0.0f, 9, 0));
    // The values fit 1 - cos(2 * pi * i / 8): 2 at the middle sample 4 and 1 at sample 2.
    EXPECT_NEAR(odd[4], 2.0, 1e-15);
    EXPECT_NEAR(odd[2], 1.0, 1e-15);
    EXPECT_TRUE(weights_of(r6600::WindowHann, 0.0f, 0.0f, 0, 0).empty());
}

}  // namespace
