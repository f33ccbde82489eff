/*
 * Checks a level-crossing detector and a set of numeric helpers for ranges, ranks, logarithms and
 * axis steps. The detector carries its previous sample and armed state from one call to the next,
 * so its tests depend on call order and start afresh with an Init variant. The helpers are plain
 * calls on small arrays whose results can be worked out by hand, with emphasis on empty ranges,
 * out-of-range indices, NaN and overflow.
 */
#include "dsp/signal_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/level_crossing.h"

namespace {

// Feeds the samples one at a time without initializing the detector, so a second call continues
// from the state the first one left.
std::vector<int> crossings(LevelCrossing& d, const std::vector<double>& samples) {
    std::vector<int> at;
    for (size_t i = 0; i < samples.size(); ++i)
        if (d.Test(samples[i]))
            at.push_back(static_cast<int>(i) + 1);  // 1-based sample numbers
    return at;
}

TEST(LevelCrossing, FiresOnEveryCrossingOrOnceWithHysteresis) {
    LevelCrossing d;
    d.Init(0.5);
    EXPECT_EQ(crossings(d, {0, 1, 0, 1}), (std::vector<int>{2, 4}));
    d.InitWithHysteresis(0.5, 0.2);
    // 0.4 is below the level but not below 0.5 - 0.2 = 0.3, so the detector stays disarmed and the
    // rise at sample 4 is not reported.
    EXPECT_EQ(crossings(d, {0, 1, 0.4, 1}), (std::vector<int>{2}));
    // Back below the re-arm level 0.3: armed again.
    d.InitWithHysteresis(0.5, 0.2);
    EXPECT_EQ(crossings(d, {0, 1, 0.2, 1}), (std::vector<int>{2, 4}));
}

// The sign of the level picks the direction in Init, while InitDirected takes it explicitly: with
// true, the positive level 0.5 counts falls. Reaching the level exactly is enough, as -0.5 at
// sample 4 shows.
TEST(LevelCrossing, NegativeLevelsCountFallingCrossings) {
    LevelCrossing d;
    d.Init(-0.5);
    EXPECT_FALSE(d.rising);
    EXPECT_EQ(crossings(d, {0, -1, 0, -0.5, 1}), (std::vector<int>{2, 4}));
    d.InitWithHysteresis(-0.5, 0.2);  // re-armed above -0.3
    // -0.4 has not risen above -0.3, so the -1 at sample 4 is ignored; -0.2 re-arms and sample 6
    // fires.
    EXPECT_EQ(crossings(d, {0, -1, -0.4, -1, -0.2, -1}), (std::vector<int>{2, 6}));
    d.InitDirected(0.5, true);
    EXPECT_EQ(crossings(d, {1, 0, 1, 0}), (std::vector<int>{2, 4}));
}

TEST(LevelCrossing, RearmArmsWithoutTheWayBackAndStartsAtTheLevel) {
    LevelCrossing d;
    d.InitWithHysteresis(0.5, 0.2);
    EXPECT_EQ(crossings(d, {0, 1}), (std::vector<int>{2}));
    EXPECT_FALSE(d.armed);
    d.Rearm();
    EXPECT_TRUE(d.armed);
    // previous is the level itself, so staying above it is no crossing; a dip below the
    // level (not below the re-arm level) and back is.
    EXPECT_EQ(crossings(d, {1, 0.45, 0.9}), (std::vector<int>{3}));
}

TEST(SignalStatistics, RangesAreClampedAndWrittenBack) {
    std::vector<double> v(10);
    for (int i = 0; i < 10; ++i)
        v[i] = i;
    int32_t first = -5, last = 3;
    EXPECT_EQ(sum_of_squares_in_range(v.data(), 10, first, last), 0 + 1 + 4 + 9);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 3);
    // With first above last, last is raised to first, so one sample is summed: 7 * 7 = 49.
    first = 7;
    last = 2;
    EXPECT_EQ(sum_of_squares_in_range(v.data(), 10, first, last), 49);
    EXPECT_EQ(last, 7);
    EXPECT_EQ(sum_of_squares_in_range(v.data(), 0, first, last), 0.0);

    // The final argument is added to each sample before the magnitude is taken: over 0 to 4 the
    // largest is |0 - 6| = 6. Below, 8 to 40 is cut to 8 to 9, giving |9 - 6| = 3.
    EXPECT_EQ(peak_abs_in_range(v.data(), -3, 4, 10, -6.0), 6.0);
    EXPECT_EQ(peak_abs_in_range(v.data(), 8, 40, 10, -6.0), 3.0);
    EXPECT_DOUBLE_EQ(rms_in_range(v.data(), 2, 4, 10, 0.0), std::sqrt((4 + 9 + 16) / 3.0));
    EXPECT_DOUBLE_EQ(rms_in_range(v.data(), -2, 1, 10, 1.0), std::sqrt((1 + 4) / 2.0));
    // Unlike the sum above, a reversed range counts as empty here and gives 0.
    EXPECT_EQ(rms_in_range(v.data(), 6, 5, 10, 0.0), 0.0);  // an empty range
    EXPECT_DOUBLE_EQ(rms_of(v.data(), 10), std::sqrt(285.0 / 10));
    EXPECT_DOUBLE_EQ(root_sum_square(v.data(), 3), std::sqrt(5.0));
    EXPECT_EQ(rms_of(v.data(), 0), 0.0);
}

TEST(SignalStatistics, SelectRankWorksOnACopy) {
    const std::vector<double> v{5, NAN, -1, 3, 3, 9};
    const std::vector<double> before = v;
    // The ascending order is -1, 3, 3, 5, 9, NaN, with ranks counted from 0 and duplicates each
    // taking a rank.
    EXPECT_EQ(select_rank(v.data(), 6, 0), -1.0);
    EXPECT_EQ(select_rank(v.data(), 6, 2), 3.0);
    EXPECT_EQ(select_rank(v.data(), 6, 3), 5.0);
    EXPECT_EQ(select_rank(v.data(), 6, -4), -1.0);          // the nearest end
    EXPECT_TRUE(std::isnan(select_rank(v.data(), 6, 99)));  // NaN ranks last
    EXPECT_EQ(select_rank(v.data(), 0, 0), 0.0);
    for (size_t i = 0; i < v.size(); ++i) {
        // NaN never equals itself, so that element cannot be compared this way.
        if (!std::isnan(before[i])) {
            EXPECT_EQ(v[i], before[i]);
        }
    }
}

// When the smallest value is zero or negative, all values are shifted so that it becomes 1e-6: for
// -2 the shift is 2.000001, turning 8 into 10.000001. The positive data at the end is not shifted.
TEST(SignalStatistics, Log10LiftedShiftsEverythingToAtLeastAMillionth) {
    std::vector<double> v{-2, 0, 8};
    log10_lifted(v.data(), 3);
    EXPECT_DOUBLE_EQ(v[0], std::log10(1e-06));
    EXPECT_DOUBLE_EQ(v[1], std::log10(2.000001));
    EXPECT_DOUBLE_EQ(v[2], std::log10(10.000001));
    std::vector<double> zero{0, 99};
    log10_lifted(zero.data(), 2);
    EXPECT_DOUBLE_EQ(zero[0], -6.0);
    EXPECT_DOUBLE_EQ(zero[1], std::log10(99.000001));
    std::vector<double> positive{0.01, 100};
    log10_lifted(positive.data(), 2);
    EXPECT_DOUBLE_EQ(positive[0], -2.0);
    EXPECT_DOUBLE_EQ(positive[1], 2.0);
}

TEST(SignalStatistics, AxisAndCursorSteps) {
    // Halves round away from zero, in both directions.
    EXPECT_EQ(index_of_value(2.5, 0.0, 1.0), 3);
    EXPECT_EQ(index_of_value(-2.5, 0.0, 1.0), -3);
    EXPECT_EQ(index_of_value(2.49, 0.0, 1.0), 2);
    EXPECT_EQ(index_of_value(10.0, 2.0, 0.5), 16);
    EXPECT_EQ(index_of_value(1e300, 0.0, 1.0), INT32_MAX);
    // 1 / 0 is infinite and saturates like 1e300, whereas the NaN from 0 / 0 gives 0.
    EXPECT_EQ(index_of_value(1.0, 0.0, 0.0), INT32_MAX);
    EXPECT_EQ(index_of_value(0.0, 0.0, 0.0), 0);  // 0 / 0

    EXPECT_EQ(points_for_span(0.5, 2, 10.0), 21);
    // The second argument is a lower bound: 10 / 0.5 + 1 = 21 points are raised to 50.
    EXPECT_EQ(points_for_span(0.5, 50, 10.0), 50);
    EXPECT_EQ(points_for_span(3.0, 1, 4.4), 2);

    EXPECT_EQ(cursor_step(400, 25, false, 200), 8);
    // The sign of the last argument has no effect, and a zero there still gives a finite step.
    EXPECT_EQ(cursor_step(400, 25, false, -200), 8);
    EXPECT_EQ(cursor_step(400, 5, true, 200), 1);
    EXPECT_EQ(cursor_step(400, 12, true, 200), 2);
    EXPECT_EQ(cursor_step(100, 0, false, 200), 1);
    EXPECT_EQ(cursor_step(100, 0, false, 0), 100);
}

}  // namespace
