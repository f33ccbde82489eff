// Rectangle and point geometry of the drawing helpers.
#include "system/gui/rect_helpers.h"

#include <gtest/gtest.h>

namespace {

using utils::Point;
using utils::Rect;

TEST(RectHelpers, FitRect) {
    const Rect box(0, 0, 400, 400);
    // The factor is the smaller of 400 / 100 = 4 and 400 / 50 = 8, so the picture becomes 400 by
    // 200, with 100 left above and below.
    EXPECT_EQ(utils::fit_rect(100, 50, box, true, false), Rect(0, 100, 400, 300));
    // Without enlarging, the picture keeps its size and is only centred: (400 - 100) / 2 = 150 and
    // (400 - 50) / 2 = 175.
    EXPECT_EQ(utils::fit_rect(100, 50, box, false, false), Rect(150, 175, 250, 225));
    // The last flag moves the spare height above the picture, so that it stands on the bottom
    // edge.
    EXPECT_EQ(utils::fit_rect(100, 50, box, true, true), Rect(0, 200, 400, 400));
    EXPECT_EQ(utils::fit_rect(50, 100, Rect(0, 0, 400, 100), true, false), Rect(175, 0, 225, 100));
    // A picture larger than the box shrinks even without enlarging.
    EXPECT_EQ(utils::fit_rect(800, 200, box, false, false), Rect(0, 150, 400, 250));
    // No width or height: the empty rectangle at the box's centre.
    EXPECT_EQ(utils::fit_rect(0, 50, Rect(10, 20, 30, 60), true, false), Rect(20, 40, 20, 40));
    // With no area to place, the bottom flag has no effect and the centre is used.
    EXPECT_EQ(utils::fit_rect(100, 0, box, false, true), Rect(200, 200, 200, 200));
    // Products beyond 32 bits keep the aspect ratio.
    EXPECT_EQ(utils::fit_rect(100000, 50000, Rect(0, 0, 100000, 100000), true, false),
              Rect(0, 25000, 100000, 75000));
}

TEST(RectHelpers, Geometry) {
    EXPECT_EQ(utils::bounding_rect({}), Rect(0, 0, 0, 0));
    EXPECT_EQ(utils::bounding_rect({{5, -1}, {2, 7}, {3, 3}}), Rect(2, -1, 5, 7));
    EXPECT_EQ(utils::center_in_rect(Rect(0, 0, 11, 11), {4, 3}), Rect(3, 4, 7, 7));
    // Half the size is truncated before it is subtracted, so the odd pixel goes to the right: 10 -
    // 5 / 2 = 8, and 8 + 5 = 13.
    EXPECT_EQ(utils::rect_around({10, 10}, {5, 4}), Rect(8, 8, 13, 12));
    EXPECT_EQ(utils::rect_right_of({10, 10}, {5, 4}), Rect(10, 8, 15, 12));
    Rect moved(0, 0, 10, 4);
    utils::move_center_to(moved, {100, 50});
    EXPECT_EQ(moved, Rect(95, 48, 105, 52));
    // Halves the sum of the edges, truncated towards zero: -3 / 2 = -1. center_x below adds half
    // the width to the left edge, -3 + 3 / 2 = -2, so the two differ for negative coordinates and
    // cannot replace each other.
    EXPECT_EQ(utils::rect_center(Rect(-3, 0, 0, 3)), Point(-1, 1));
    EXPECT_EQ(utils::center_x(Rect(-3, 0, 0, 3)), -2);  // left + width / 2
    EXPECT_EQ(utils::center_y(Rect(0, 1, 0, 4)), 2);
    EXPECT_EQ(utils::right_edge_middle(Rect(0, 0, 8, 5)), Point(8, 2));
    // An odd height gives the spare row to the lower half: 5 / 2 = 2 rows above, 3 below, with no
    // gap or overlap.
    EXPECT_EQ(utils::upper_half(Rect(0, 0, 8, 5)), Rect(0, 0, 8, 2));
    EXPECT_EQ(utils::lower_half(Rect(0, 0, 8, 5)), Rect(0, 2, 8, 5));
    // The split is a distance from the top edge, not a coordinate: 10 + 15 = 25.
    EXPECT_EQ(utils::split_rect_at(Rect(0, 10, 8, 50), 15),
              std::make_pair(Rect(0, 10, 8, 25), Rect(0, 25, 8, 50)));
    // The longer side decides: 10 wide, so 3 rows are added above and below. square_inside takes
    // the shorter side instead.
    EXPECT_EQ(utils::square_around(Rect(0, 0, 10, 4)), Rect(0, -3, 10, 7));
    EXPECT_EQ(utils::square_around(Rect(0, 0, 4, 10)), Rect(-3, 0, 7, 10));
    EXPECT_EQ(utils::square_inside(Rect(0, 0, 10, 4)), Rect(3, 0, 7, 4));
    EXPECT_EQ(utils::square_inside(Rect(0, 0, 4, 10)), Rect(0, 3, 4, 7));
    EXPECT_EQ(utils::square_inside(Rect(1, 1, 5, 5)), Rect(1, 1, 5, 5));

    EXPECT_TRUE(utils::rect_inside(Rect(0, 0, 5, 5), Rect(0, 0, 5, 5)));
    EXPECT_FALSE(utils::rect_inside(Rect(0, 0, 6, 5), Rect(0, 0, 5, 5)));
    EXPECT_TRUE(utils::rects_overlap(Rect(0, 0, 5, 5), Rect(5, 5, 9, 9)));  // borders touch
    EXPECT_FALSE(utils::rects_overlap(Rect(0, 0, 5, 5), Rect(6, 0, 9, 5)));
    EXPECT_FALSE(utils::rect_meets_any(Rect(0, 0, 5, 5), {}));
    EXPECT_TRUE(utils::rect_meets_any(Rect(0, 0, 5, 5), {Rect(7, 7, 8, 8), Rect(2, 2, 3, 3)}));
    // Each box is given as two ranges, one per axis, and ranges that share only an end value still
    // overlap.
    EXPECT_TRUE(utils::boxes_overlap(0, 5, 0, 5, 5, 9, 0, 5));
    EXPECT_FALSE(utils::boxes_overlap(0, 5, 0, 5, 0, 5, 6, 9));
    EXPECT_TRUE(utils::points_differ({0, 0}, {0, 6}, 5));
    // Each axis is compared separately and exactly 5 still counts as equal, though the straight
    // distance is about 7.1.
    EXPECT_FALSE(utils::points_differ({0, 0}, {5, -5}, 5));

    // The points are 4 and 5 apart, within the limit, so the current point snaps back to the
    // stored one. In the second round they are 6 apart, and the stored point follows the current
    // one instead.
    Point current(10, 10), stored(14, 15);
    utils::stabilize_point(current, stored);
    EXPECT_EQ(current, Point(14, 15));
    current = {10, 10};
    stored = {16, 10};
    utils::stabilize_point(current, stored);
    EXPECT_EQ(stored, Point(10, 10));
    EXPECT_EQ(current, Point(10, 10));
}

}  // namespace
