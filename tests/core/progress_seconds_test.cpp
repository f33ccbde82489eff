#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/progress_seconds.h"

namespace {

struct ProgressCase {
    double seconds;
    bool reachedBefore;
    bool totalDue;
    double total;
    int32_t shown;
    bool reachedAfter;
};

const ProgressCase kProgressCases[] = {
    // Below 1 s before the run reached it: nothing shows, whatever the total.
    {0.0, false, false, 8.0, 0, false},
    {0.99, false, true, 8.0, 0, false},
    {-3.0, false, true, 8.0, 0, false},
    // From 1 s on the elapsed time shows, rounded halves up, and the run is marked.
    {1.0, false, false, 8.0, 1, true},
    {1.49, false, true, 8.0, 1, true},
    {1.5, false, false, 8.0, 2, true},
    {2.5, true, true, 8.0, 3, true},
    {7.4999, true, false, 8.0, 7, true},
    // Back below 1 s after reaching it: the total once it is due, else 0.
    {0.2, true, true, 7.6, 8, true},
    {0.2, true, true, 7.5, 8, true},
    {0.2, true, true, 7.49, 7, true},
    {0.2, true, false, 7.6, 0, true},
    // Figures no int32 holds, and non-numbers.
    {1e12, false, false, 0.0, std::numeric_limits<int32_t>::max(), true},
    {0.0, true, true, 1e12, std::numeric_limits<int32_t>::max(), true},
    {std::nan(""), false, true, 8.0, 0, false},
    {0.0, true, true, std::nan(""), 0, true},
};

TEST(ProgressValue, ShowsTheRoundedSecondsFromOneOnAndTheTotalWhenDue) {
    for (const ProgressCase& c : kProgressCases) {
        bool reached = c.reachedBefore;
        EXPECT_EQ(progress_value(c.seconds, reached, c.totalDue, c.total), c.shown)
            << c.seconds << " s, reached " << c.reachedBefore << ", due " << c.totalDue
            << ", total " << c.total;
        EXPECT_EQ(reached, c.reachedAfter) << c.seconds << " s";
    }
}

}  // namespace
