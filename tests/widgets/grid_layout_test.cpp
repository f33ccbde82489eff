// Grid rectangles for percent layouts.

#include "widgets/grid_layout.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

void expect_rect(const PercentRect& r, float l, float t, float rt, float b) {
    EXPECT_FLOAT_EQ(r.left, l);
    EXPECT_FLOAT_EQ(r.top, t);
    EXPECT_FLOAT_EQ(r.right, rt);
    EXPECT_FLOAT_EQ(r.bottom, b);
}

TEST(GridLayout, PositionListsSpanLeadToTotalMinusTrail) {
    const auto even = GridLayout::MakePositions(100, 1, 5, 19);
    ASSERT_EQ(even.size(), 20u);
    EXPECT_FLOAT_EQ(even.front(), 1);
    EXPECT_FLOAT_EQ(even[1], 1 + 94.0f / 19);
    EXPECT_NEAR(even.back(), 95, 1e-4);
    const auto one = GridLayout::MakePositions(100, 2, 3, 1);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_FLOAT_EQ(one[1], 97);

    const auto weighted = GridLayout::MakeWeightedPositions(100, 1, 1, {3, 0.1f, 1, 0.1f, 1}, 5);
    ASSERT_EQ(weighted.size(), 6u);
    EXPECT_FLOAT_EQ(weighted[1], 1 + 98 * 3 / 5.2f);
    EXPECT_NEAR(weighted.back(), 99, 1e-4);
    EXPECT_EQ(GridLayout::MakeWeightedPositions(100, 4, 1, {}, 0), std::vector<float>{4});

    const auto range = GridLayout::MakeRange(2, 25, 75);
    EXPECT_EQ(range, (std::vector<float>{25, 50, 75}));
}

TEST(GridLayout, EvenPositionsFollowSinglePrecisionArithmetic) {
    // (100 - (1 + 5)) / 19 and i x step + 1, each operation rounded to float, worked out
    // independently of the code under test.
    const std::vector<float> expected{
        0x1p+0f,        0x1.7ca1bp+2f,  0x1.5ca1bp+3f,  0x1.faf288p+3f, 0x1.4ca1bp+4f,
        0x1.9bca1cp+4f, 0x1.eaf288p+4f, 0x1.1d0d7ap+5f, 0x1.44a1bp+5f,  0x1.6c35e6p+5f,
        0x1.93ca1cp+5f, 0x1.bb5e52p+5f, 0x1.e2f288p+5f, 0x1.05436p+6f,  0x1.190d7ap+6f,
        0x1.2cd794p+6f, 0x1.40a1bp+6f,  0x1.546bccp+6f, 0x1.6835e6p+6f, 0x1.7cp+6f};
    EXPECT_EQ(GridLayout::MakePositions(100, 1, 5, 19), expected);
}

TEST(GridLayout, WeightedColumnsOfTheBalancerForm) {
    // A label column, then seven value columns with gaps, then the last value column.
    std::vector<float> weights{3, 0.1f};
    for (int i = 0; i < 7; ++i)
        weights.insert(weights.end(), {1, 0.1f});
    weights.push_back(1);
    ASSERT_EQ(weights.size(), 17u);
    const auto xs = GridLayout::MakeWeightedPositions(100, 1, 1, weights, weights.size());
    ASSERT_EQ(xs.size(), 18u);
    EXPECT_FLOAT_EQ(xs[1], 1 + 98 * 3 / 11.8f);
    GridLayout grid(xs, GridLayout::MakePositions(100, 1, 5, 38));
    EXPECT_NO_THROW(grid.Cell(16, 37));
    EXPECT_THROW(grid.Cell(17, 0), std::out_of_range);
    EXPECT_THROW(grid.Cell(0, 38), std::out_of_range);
    EXPECT_NEAR(grid.Span(0, 2, 17, 2).right, 99, 1e-4);
}

TEST(GridLayout, CellSpanAndRangeThrowOutsideTheLists) {
    GridLayout grid(GridLayout::MakePositions(100, 1, 1, 17),
                    GridLayout::MakePositions(100, 1, 5, 19));
    EXPECT_NO_THROW(grid.Cell(16, 18));
    EXPECT_THROW(grid.Cell(17, 0), std::out_of_range);
    EXPECT_THROW(grid.Cell(0, 19), std::out_of_range);
    const PercentRect span = grid.Span(0, 3, 17, 2);
    EXPECT_FLOAT_EQ(span.left, 1);
    EXPECT_NEAR(span.right, 99, 1e-4);
    const PercentRect range = grid.Range(0, 0, 17, 1);
    EXPECT_FLOAT_EQ(range.left, span.left);
    EXPECT_FLOAT_EQ(range.right, span.right);
    EXPECT_THROW(grid.Span(1, 0, 17, 1), std::out_of_range);
}

TEST(GridLayout, NextCellWalksInReadingOrderFromTheLastCell) {
    // Three columns by three rows of 10 percent each.
    GridLayout grid(GridLayout::MakeRange(3, 0, 30), GridLayout::MakeRange(3, 0, 30));
    expect_rect(grid.NextCell(), 0, 0, 10, 10);  // never positioned: the first cell
    expect_rect(grid.NextCell(), 10, 0, 20, 10);
    expect_rect(grid.NextCell(), 20, 0, 30, 10);
    expect_rect(grid.NextCell(), 0, 10, 10, 20);  // wrapped to the next row

    // Cell positions the walk: the next key goes right of the last cell of row 0.
    grid.Cell(2, 0);
    expect_rect(grid.NextCell(), 0, 10, 10, 20);
    grid.Cell(0, 2);
    grid.NextCell();
    grid.NextCell();
    EXPECT_THROW(grid.NextCell(), std::out_of_range);  // past the last row
}

}  // namespace
