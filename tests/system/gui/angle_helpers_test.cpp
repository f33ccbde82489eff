// The numeric helpers of the diagram code, in one table each: angle wrapping and turning
// direction, polar offsets, rectangle rows, colour conversion and rounding.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "system/gui/angle_helpers.h"
#include "system/gui/drawing_helpers.h"
#include "system/gui/round_clamped.h"
#include "system/gui/text_layout_helpers.h"

namespace {

TEST(AngleHelpers, RotationSignTakesTheShorterTurn) {
    struct Case {
        double a, b;
        int sign;
    } const cases[] = {
        {350, 10, +1},                               // up by 20 across 0
        {10, 350, -1},                               // down by 20 across 0
        {10, 20, +1},  {20, 10, -1},  {45, 45, -1},  // equal angles: -1
        {0, 180, -1},  // |d| = 180 going up counts as the other way round
        {180, 0, +1},  {-10, 10, +1}, {370, 20, +1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utils::rotation_sign(c.a, c.b), c.sign) << c.a << " -> " << c.b;
}

TEST(AngleHelpers, WrapsKeepTheirRanges) {
    struct Case {
        double in, wrap180, wrap360;
    } const cases[] = {
        {540, 180, 180}, {-180, 180, -180}, {190, -170, 190}, {-190, 170, -190},
        {360, 0, 0},     {720.5, 0.5, 0.5}, {-30, -30, -30},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(utils::wrap_angle_180(c.in), c.wrap180) << c.in;
        EXPECT_DOUBLE_EQ(utils::wrap_angle_360(c.in), c.wrap360) << c.in;
    }
}

TEST(AngleHelpers, NormalizeAngle360) {
    const float missing = FLT_MAX;
    struct Case {
        float in, out;
    } const cases[] = {{0, 0},     {359.5f, 359.5f}, {360, 0}, {720, 0},
                       {-90, 270}, {-360, 0},        {725, 5}, {missing, missing}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(utils::normalize_angle_360(c.in), c.out) << c.in;
    EXPECT_TRUE(utils::is_invalid_float(missing));
    EXPECT_FALSE(utils::is_invalid_float(1e38f));
}

TEST(AngleHelpers, PolarOffsetTruncatesWithYDown) {
    struct Case {
        double r, a;
        gfx::Point p;
    } const cases[] = {
        {10, 90, {0, -10}},
        {10, 0, {10, 0}},
        {10, 180, {-10, 0}},
        {10, 270, {0, 10}},
        {10, 45, {7, -7}},
        {10, 135, {-7, -7}},
        {1e300, 0, {std::numeric_limits<int>::max(), 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utils::polar_offset(c.r, c.a), c.p) << c.r << " at " << c.a;
    EXPECT_EQ(utils::polar_offset(std::nan(""), 10), (gfx::Point{0, 0}));
}

TEST(AngleHelpers, AngleBetweenPointsTurnsTheYAxisUp) {
    EXPECT_FLOAT_EQ(utils::angle_between_points({10, 0}, {0, 0}), 0.0f);
    EXPECT_NEAR(utils::angle_between_points({0, 0}, {0, 10}), 90.0f, 1e-4);   // p above q
    EXPECT_NEAR(utils::angle_between_points({0, 10}, {0, 0}), -90.0f, 1e-4);  // p below q
    EXPECT_NEAR(utils::angle_between_points({0, 0}, {10, 0}), 180.0f, 1e-4);
}

TEST(AngleHelpers, SpreadRects) {
    const auto three = utils::spread_rects(0, 5, 100, 20, 8, 3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0], gfx::Rect(0, 5, 20, 13));
    EXPECT_EQ(three[1], gfx::Rect(40, 5, 60, 13));
    EXPECT_EQ(three[2], gfx::Rect(80, 5, 100, 13));
    // One rectangle stands at the left instead of dividing by zero; none for n < 1.
    const auto one = utils::spread_rects(10, 0, 100, 20, 8, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], gfx::Rect(10, 0, 30, 8));
    EXPECT_TRUE(utils::spread_rects(0, 0, 100, 20, 8, 0).empty());
    EXPECT_TRUE(utils::spread_rects(0, 0, 100, 20, 8, -3).empty());
}

TEST(AngleHelpers, ColoursAndRectangles) {
    EXPECT_EQ(utils::gdiplus_color(0x00332211, 128), 0x80112233u);
    EXPECT_EQ(utils::gdiplus_color(0x000000FF, 255), 0xFFFF0000u);
    EXPECT_EQ(utils::to_gdiplus_rect(gfx::Rect(3, 4, 13, 24)), (utils::GdiplusRect{3, 4, 10, 20}));
    EXPECT_DOUBLE_EQ(utils::hypot_int(3, -4), 5.0);
    EXPECT_DOUBLE_EQ(utils::hypot_int(std::numeric_limits<int32_t>::min(), 0), 2147483648.0);
    EXPECT_EQ(utils::max3_int(-1, 7, 3), 7);
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(utils::max_int(-5, -7), -5);
    EXPECT_EQ(utils::max_int(kMin, kMax), kMax);
    EXPECT_EQ(utils::min_int(-5, -7), -7);
    EXPECT_EQ(utils::min_int(kMax, kMin), kMin);
    EXPECT_EQ(utils::min_int(4, 4), 4);
    EXPECT_EQ(utils::min_uint(3u, 0xFFFFFFFFu), 3u);
}

TEST(AngleHelpers, RoundClampedRoundsHalvesAwayAndClamps) {
    struct Case {
        double in;
        int32_t out;
    } const cases[] = {{0.5, 1},          {-0.5, -1},         {1.49, 1},       {-2.5, -3},
                       {10000.4, 10000},  {1e20, 10000},      {-1e20, -10000}, {-10000.6, -10000},
                       {HUGE_VAL, 10000}, {-HUGE_VAL, -10000}};
    for (const Case& c : cases)
        EXPECT_EQ(RoundClamped(c.in), c.out) << c.in;
    EXPECT_EQ(RoundClamped(std::nan("")), std::numeric_limits<int32_t>::min());
}

}  // namespace
