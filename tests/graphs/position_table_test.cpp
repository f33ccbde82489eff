// The position table of graphs whose x positions are not equidistant: the nearest entry of a
// typed value.
#include "graphs/position_table.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(PositionTable, NearestIndexTakesTheNearerNeighbourAndTheLowerOnATie) {
    const PositionTable bands({10.0, 20.0, 40.0, 80.0});
    struct Case {
        double value;
        int32_t index;
    };
    for (const Case& c : {Case{20.0, 1}, Case{29.9, 1}, Case{30.0, 1}, Case{30.1, 2},
                          Case{15.0, 0}, Case{60.0, 2}, Case{79.0, 3}, Case{-1e300, 0},
                          Case{1e300, 3}, Case{std::numeric_limits<double>::infinity(), 3},
                          Case{std::numeric_limits<double>::quiet_NaN(), 0}})
        EXPECT_EQ(bands.NearestIndex(c.value), c.index) << c.value;

    EXPECT_EQ(PositionTable({5.0}).NearestIndex(100.0), 0);
    EXPECT_EQ(PositionTable().NearestIndex(1.0), -1);
}

}  // namespace
