/*
 * Checks the running median against short results worked out by hand, and against a reference
 * implementation on a longer block with ties, NaN and an infinity. Both tests call it through one
 * helper, which supplies the scratch array and a fresh output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/dsp/median.h"

namespace {

std::vector<double> run(const std::vector<double>& x, std::size_t window) {
    std::vector<uint32_t> work(platform::running_median_work_count(x.size()));
    // No test expects -99.0, so an element left unwritten shows up.
    std::vector<double> out(x.size(), -99.0);
    EXPECT_TRUE(platform::running_median(x.data(), out.data(), x.size(), window, work.data()));
    return out;
}

// With window 21, ten neighbours count on each side: the first output sees 5 eleven times in 21
// values and stays 5, the second sees it ten times and drops to 4.
TEST(RunningMedian, SmallBlockRepeatsItsEdges) {
    const std::vector<double> x{5, 1, 4, 2, 3};
    // Window 3 over 5 5 1 4 2 3 3.
    EXPECT_EQ(run(x, 3), (std::vector<double>{5, 4, 2, 3, 3}));
    // An even window counts as the odd one below it.
    EXPECT_EQ(run(x, 4), run(x, 3));
    EXPECT_EQ(run(x, 1), x);
    EXPECT_EQ(run(x, 0), x);
    // Wider than the block: the edge copies decide.
    EXPECT_EQ(run(x, 21), (std::vector<double>{5, 4, 3, 3, 3}));
    EXPECT_EQ(run({7.0}, 9), (std::vector<double>{7.0}));
}

TEST(RunningMedian, MatchesSortingEveryWindowWithTiesAndNan) {
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> dist(0, 20);
    std::vector<double> x(600);
    for (auto& v : x)
        v = dist(gen) * 0.5;  // many ties
    x[17] = NAN;
    x[18] = NAN;
    x[400] = -INFINITY;
    for (std::size_t window : {2u, 3u, 5u, 31u, 101u, 599u, 1301u}) {
        SCOPED_TRACE(window);
        std::vector<double> want(x.size());
        platform::running_median_reference(x.data(), want.data(), x.size(), window);
        const auto got = run(x, window);
        for (std::size_t i = 0; i < x.size(); ++i) {
            // NaN is unequal even to itself, so it needs its own branch.
            if (std::isnan(want[i])) {
                ASSERT_TRUE(std::isnan(got[i])) << i;
            } else {
                ASSERT_EQ(got[i], want[i]) << i;
            }
        }
    }
}

}  // namespace
