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
