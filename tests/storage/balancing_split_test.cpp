// The split of a correction weight onto components, two angles and sliding blocks.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "balancing_test_util.h"
#include "core/definitions.h"
#include "storage/balancing_split.h"
#include "storage/project_balancer.h"

namespace {

using namespace r6600;
using namespace balancing_test;
using C = std::complex<double>;

// The inputs are multiples of 0.5, which a double holds exactly, so the results are compared for
// equality. For example -360.5 plus two turns is 359.5, and whole turns give 0, not 360.
TEST(BalancingSplit, AnglesReduceIntoOneTurn) {
    struct Case {
        double in, out;
    };
    for (const Case& c : {Case{-30, 330}, Case{720, 0}, Case{360, 0}, Case{359.5, 359.5},
                          Case{-720, 0}, Case{-360.5, 359.5}, Case{0, 0}}) {
        EXPECT_EQ(reduce_angle_360(c.in), c.out) << c.in;
    }
    EXPECT_TRUE(is_invalid(reduce_angle_360(invalid_double())));
    EXPECT_TRUE(std::isnan(reduce_angle_360(std::nan(""))));
}

TEST(BalancingSplit, NeighbouringComponents) {
    struct Case {
        double angle;
        int n;
        int c1, c2;
        double m1, m2;
    };
    const double third = 10 / std::sqrt(3.0);  // 5.774
    // The components lie 360 / n degrees apart, number 1 at 0 degrees. A weight of 10 at 30
    // degrees among 6 falls midway between 0 and 60, so each neighbour takes 10 * sin 30 / sin 60
    // = 5.774. For 100 degrees among 3 the masses are 3.949 and 11.372.
    const Case cases[] = {
        {30, 6, 1, 2, third, third},
        {-30, 6, 6, 1, third, third},
        {120, 6, 3, 4, 10, 0},
        // Just below a full turn reduces to 360 and wraps onto component 1.
        {-1e-15, 6, 1, 2, 10, 0},
        {100, 3, 1, 2, 10 * std::sin(20 * kPi / 180) / std::sin(120 * kPi / 180),
         10 * std::sin(100 * kPi / 180) / std::sin(120 * kPi / 180)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // -1 is no component number, so an output that the call leaves unset fails the comparison.
        int c1 = -1, c2 = -1;
        double m1 = 0, m2 = 0;
        ProjectBalancer::SplitToNeighbours(c.angle, 10, c.n, c1, c2, m1, m2);
        EXPECT_EQ(c1, c.c1);
        EXPECT_EQ(c2, c.c2);
        EXPECT_NEAR(m1, c.m1, 1e-9);
        EXPECT_NEAR(m2, c.m2, 1e-9);
    }
    int c1 = 0, c2 = 0;
    double m1 = 0, m2 = 0;
    ProjectBalancer::SplitToNeighbours(120, 10, 6, c1, c2, m1, m2);
    EXPECT_FALSE(std::signbit(m2));  // a clean 0 for the report, not -0
    ProjectBalancer::SplitToNeighbours(invalid_double(), 10, 6, c1, c2, m1, m2);
    EXPECT_TRUE(is_invalid(m1) && is_invalid(m2));
    ProjectBalancer::SplitToNeighbours(30, 10, 0, c1, c2, m1, m2);
    EXPECT_TRUE(is_invalid(m1) && is_invalid(m2));
}

TEST(BalancingSplit, ChosenComponentsAndDirections) {
    // Components 1 and 3 of 4 lie opposite: the masses grow without bound.
    int c1 = 0, c2 = 2;
    double m1 = 0, m2 = 0;
    // c1 and c2 carry zero-based indices into the call and one-based component numbers out of it:
    // 0 and 2 become 1 and 3.
    ProjectBalancer::SplitToComponents(45, 10, 4, c1, c2, m1, m2);
    EXPECT_EQ(c1, 1);
    EXPECT_EQ(c2, 3);
    EXPECT_GT(std::abs(m1), 1e10);
    split_two_directions(30, 10, 0, 90, m1, m2);
    EXPECT_NEAR(m1, 10 * std::cos(30 * kPi / 180), 1e-12);
    EXPECT_NEAR(m2, 5, 1e-12);
}

// Each block weighs 1, and the residual is the magnitude of the weight less the resultant of the
// blocks. Blocks at -60, 0 and 60 give 1 + 2 * cos 60 = 2. Six blocks come down to 4 - 2 = 2 at
// the least, so a weight of 1 leaves 1 - 2 = -1.
TEST(BalancingSplit, SlidingBlocksGiveTheWeight) {
    struct Case {
        double angle, weight;
        int n;
        std::vector<double> blocks;  // empty: only the resultant is checked
        double residual;
    };
    const Case cases[] = {
        {0, 1, 3, {-90, 0, 90}, 0},
        {45, 4, 3, {45, 45, 45}, 1},
        {0, -2, 3, {-60, 0, 60}, 0},  // remove mode: the magnitude counts
        {170, 2, 2, {}, 0},
        // Below what 6 blocks come down to (6 - 4): the two moved blocks meet opposite.
        {10, 1, 6, {-170, -170, 10, 10, 10, 10}, -1},
        {10, 0, 5, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        std::vector<double> blocks;
        double residual = 0;
        ProjectBalancer::PlaceSlidingBlocks(c.angle, c.weight, c.n, blocks, residual);
        ASSERT_EQ(blocks.size(), static_cast<size_t>(c.n));
        EXPECT_NEAR(residual, c.residual, 1e-9);
        EXPECT_TRUE(std::is_sorted(blocks.begin(), blocks.end()));
        for (size_t i = 0; i < c.blocks.size(); ++i)
            EXPECT_NEAR(blocks[i], c.blocks[i], 1e-9) << i;
        C sum;
        for (double a : blocks) {
            EXPECT_FALSE(std::isnan(a));
            sum += polar_deg(1, a);
        }
        EXPECT_NEAR(std::abs(sum - polar_deg(std::abs(c.weight) - residual, c.angle)), 0, 1e-9);
    }
    // The two old entries must be dropped: with a single block nothing is placed, and the whole
    // weight remains as the residual.
    std::vector<double> blocks{1, 2};
    double residual = 0;
    ProjectBalancer::PlaceSlidingBlocks(0, 2.5, 1, blocks, residual);
    EXPECT_TRUE(blocks.empty());
    EXPECT_EQ(residual, 2.5);
}

TEST(BalancingSplit, ComputeSplitFollowsTheSetupAndTheUsersChoice) {
    ProjectBalancer b;
    // The trial weight of 10 at 0 degrees changes the vibration by 10i, an influence of i per
    // gram. The weight that cancels the initial 10 is therefore -10 / i = 10i.
    build(b, setup_for(1), {C(10, 0)}, {C(10, 0), C(10, 10)});  // 10 g at 90
    SplitResult split;
    ASSERT_TRUE(b.ComputeSplit(1, 0, split));
    EXPECT_EQ(split.kind, 0);
    EXPECT_NEAR(split.weight, 10, 1e-9);
    EXPECT_NEAR(split.angle, 90, 1e-9);
    EXPECT_FALSE(b.ComputeSplit(2, 0, split));  // run 2 has no weight yet
    // split still held the 10 g of the call before, so a failed call has to overwrite it.
    EXPECT_TRUE(is_invalid(split.weight));

    b.SetSplitAngles(1, 0, 45, 135);
    ASSERT_TRUE(b.ComputeSplit(1, 0, split));
    EXPECT_EQ(split.kind, 1);
    EXPECT_EQ(split.angle1, 45);
    EXPECT_NEAR(split.mass1, 10 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(split.mass2, 10 / std::sqrt(2.0), 1e-9);

    BalancingSetup s = b.GetSetup();
    s.components1 = 6;
    ASSERT_TRUE(b.ApplySetup(&s));
    EXPECT_FALSE(b.HasSplitAngles(1, 0));  // new components drop the choices
    ASSERT_TRUE(b.ComputeSplit(1, 0, split));
    EXPECT_EQ(split.kind, 2);
    EXPECT_EQ(split.component1, 2);
    EXPECT_EQ(split.component2, 3);
    // Components 1 and 3 of 6 lie at 0 and 120 degrees, so the weight at 90 gives 10 * sin 30 /
    // sin 120 = 5.774 and 10 * sin 90 / sin 120 = 11.547.
    b.SetSplitComponents(1, 0, 0, 2);
    ASSERT_TRUE(b.ComputeSplit(1, 0, split));
    EXPECT_EQ(split.component1, 1);
    EXPECT_EQ(split.component2, 3);
    EXPECT_NEAR(split.mass1, 10 / std::sqrt(3.0), 1e-9);
    EXPECT_NEAR(split.mass2, 20 / std::sqrt(3.0), 1e-9);

    // Remove mode: the weight enters negative and turned, the masses describe removal.
    s.correctionWeightMode = 1;
    ASSERT_TRUE(b.ApplySetup(&s));
    // Two equal indices name no pair, so the choice of 0 and 2 is dropped and the split returns to
    // the neighbours of -90, which is 270 degrees.
    b.SetSplitComponents(1, 0, 0, 0);
    ASSERT_TRUE(b.ComputeSplit(1, 0, split));
    EXPECT_NEAR(split.weight, -10, 1e-9);
    EXPECT_NEAR(split.angle, -90, 1e-9);
    EXPECT_EQ(split.component1, 5);  // 240 and 300 degrees
    EXPECT_EQ(split.component2, 6);
    EXPECT_NEAR(split.mass1, -10 / std::sqrt(3.0), 1e-9);
}

TEST(BalancingSplit, ComponentLimitsReadThePlaneTwoCodes) {
    BalancingSetup s = setup_for(2);
    s.components1 = 5;
    struct Case {
        uint8_t components2;
        int max2;
    };
    // Code 0 gives plane 2 the count of plane 1, here 5, code 1 gives it no components, and 8 is
    // the count itself. Check answers 0 for an accepted number, 2 below the minimum and 4 above
    // the maximum.
    for (const Case& c : {Case{0, 5}, Case{1, 0}, Case{8, 8}}) {
        s.components2 = c.components2;
        ProjectBalancer b;
        b.ApplySetup(&s);
        const auto plane1 = b.ComponentLimits(false);
        const auto plane2 = b.ComponentLimits(true);
        ASSERT_EQ(plane2.size(), 2u);
        EXPECT_EQ(plane1[1]->Check(5), 0);
        EXPECT_EQ(plane1[1]->Check(6), 4);
        EXPECT_EQ(plane2[0]->Check(0), 2);
        EXPECT_EQ(plane2[1]->Check(c.max2), 0);
        EXPECT_EQ(plane2[1]->Check(c.max2 + 1), 4);
        EXPECT_EQ(b.HasComponents(1), c.max2 > 2);
    }
}

}  // namespace
