// Value transforms: each kind's own mapping, chains walked both ways, the missing value
// and who frees what.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "value_display/transform.h"

namespace {

TEST(Transform, EachKindForwardAndInverse) {
    // The first argument is the step that runs before this one; null means there is none. The
    // other two are factor and reference for the logarithm: 20 * log10(10 / 1) = 20, and 10 *
    // log10(20 / 2) = 10.
    const TransformLog1 log20(nullptr, 20, 1);
    const TransformLog1 log10ref2(nullptr, 10, 2);
    const TransformLin1 lin1(nullptr, 2, 3);
    // lin2 adds first: (1 + 3) * 2 = 8, where lin1 gives 1 * 2 + 3 = 5. Its inverse divides first:
    // 8 / 2 - 3 = 1.
    const TransformLin2 lin2(nullptr, 2, 3);
    const TransformLin3 lin3(nullptr, 2, 3);
    const TransformPhase phase;
    const TransformSqr sqr;
    struct Case {
        const char* what;
        double got;
        double expected;
    } cases[] = {
        {"log 20/1 of 10", log20.Forward(10), 20},
        {"log 20/1 of 0", log20.Forward(0), INVALID_VALUE},
        {"log 20/1 of -1", log20.Forward(-1), INVALID_VALUE},
        {"log 20/1 inverse of -20", log20.Inverse(-20), 0.1},
        {"log 10/2 of 20", log10ref2.Forward(20), 10},
        {"lin1 2/3 of 1", lin1.Forward(1), 5},
        {"lin1 back", lin1.Inverse(5), 1},
        {"lin2 adds before the factor", lin2.Forward(1), 8},
        {"lin2 back", lin2.Inverse(8), 1},
        {"lin3 of 1", lin3.Forward(1), 5},
        {"phase of -90", phase.Forward(-90), 270},
        {"phase adds 360 once", phase.Forward(-400), -40},
        {"phase keeps 360", phase.Forward(360), 360},
        {"phase inverse", phase.Inverse(270), 270},
        {"square of -3", sqr.Forward(-3), 9},
        {"root of 9", sqr.Inverse(9), 3},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.got, c.expected, 1e-12 * std::fabs(c.expected)) << c.what;
    // A negative number has no real root and gives NaN, not INVALID_VALUE. It stands outside the
    // table because EXPECT_NEAR fails on NaN.
    EXPECT_TRUE(std::isnan(sqr.Inverse(-4)));
    // The phase inverse returns its input, so -90 goes to 270 and stays 270.
    EXPECT_FALSE(phase.IsMonotonic());
    EXPECT_TRUE(sqr.IsMonotonic());
}

TEST(Transform, InvalidValuePassesEveryKindUntouched) {
    // Parameters that would turn the sentinel into a number if they were applied to it.
    const TransformLin1 lin1(nullptr, 0, 5);
    const TransformLin2 lin2(nullptr, 0, 5);
    const TransformLin3 lin3(nullptr, 0, 5);
    const TransformLog1 log(nullptr, 20, 1);
    const TransformPhase phase;
    const TransformSqr sqr;
    const TransformIdentity identity;
    for (const Transform* t : std::initializer_list<const Transform*>{&lin1, &lin2, &lin3, &log,
                                                                      &phase, &sqr, &identity}) {
        // Exact comparison works because the marker equals itself; unlike NaN it can be tested
        // with ==.
        EXPECT_EQ(t->Forward(INVALID_VALUE), INVALID_VALUE);
        EXPECT_EQ(t->Inverse(INVALID_VALUE), INVALID_VALUE);
    }
}

TEST(Transform, ChainRunsInnermostFirstAndInvertsOutermostFirst) {
    const TransformLin2 lin2(nullptr, 1, 0);
    const TransformSqr sqr(&lin2);
    const TransformLog1 log(&sqr, 10, 1);
    // Apply walks the chain, Forward does one step. 10 stays 10 in lin2, becomes 100 in the
    // square, and 10 * log10(100) is 20.
    EXPECT_DOUBLE_EQ(log.Apply(10), 20);
    EXPECT_DOUBLE_EQ(log.Invert(20), 10);

    // Order matters: an offset before a square is not a square before an offset.
    const TransformLin2 shift(nullptr, 1, 1);
    const TransformSqr squared_after(&shift);
    // (2 + 1) squared is 9; the other order would give 5. Back: the root of 9 is 3, less 1 is 2.
    EXPECT_DOUBLE_EQ(squared_after.Apply(2), 9);
    EXPECT_DOUBLE_EQ(squared_after.Invert(9), 2);

    const TransformPhase wrap;
    const TransformSqr sqr2(&wrap);
    const TransformLog1 all(&sqr2, 20, 1);
    EXPECT_EQ(all.Apply(INVALID_VALUE), INVALID_VALUE);
    EXPECT_EQ(all.Invert(INVALID_VALUE), INVALID_VALUE);
}

// A step only borrows its inner step. Whoever builds a chain owns every link and must keep the
// inner ones alive as long as the outer ones are used.
TEST(Transform, DeletingTheOuterStepLeavesTheInnerOneAlive) {
    auto inner = std::make_unique<TransformLin2>(nullptr, 2, 3);
    auto outer = std::make_unique<TransformSqr>(inner.get());
    EXPECT_DOUBLE_EQ(outer->Apply(1), 64);
    outer.reset();
    // Under the address sanitizer a freed inner step would fail here.
    EXPECT_DOUBLE_EQ(inner->Apply(1), 8);
}

TEST(Transform, EmptyValueRangeMapsEverythingToTheOffset) {
    const TransformLin3 flat(nullptr, 0, 7);
    EXPECT_EQ(flat.Forward(123), 7);
    // With a factor of 0 there is no way back; infinity and NaN are both accepted.
    EXPECT_FALSE(std::isfinite(flat.Inverse(7)));
}

}  // namespace
