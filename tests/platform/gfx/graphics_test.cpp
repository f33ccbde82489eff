// Anti-aliased drawing.

#include <gtest/gtest.h>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/graphics.h"

namespace gfx {
namespace {

const Colour kWhite(255, 255, 255);
const Colour kBlue(0, 0, 255);

struct Canvas {
    Image img;
    DrawContext dc;
    Graphics g;
    Canvas(int w, int h) : img(w, h), dc((img.Fill(kWhite), img)), g(dc) {}
    Colour at(int x, int y) { return img.GetPixel(x, y); }
};

TEST(Graphics, PixelCentresAreOnIntegers) {
    Canvas c(20, 10);
    c.g.DrawLine(AaPen{Argb(kBlue), 1.0f}, {2, 5}, {12, 5});
    // A one-unit line through the centres of row 5 covers that row and nothing else.
    for (int x = 3; x < 12; ++x)
        EXPECT_EQ(c.at(x, 5), kBlue) << x;
    EXPECT_EQ(c.at(7, 4), kWhite);
    EXPECT_EQ(c.at(7, 6), kWhite);
    // Flat caps end at the end points: the end pixels are half covered.
    EXPECT_NEAR(c.at(2, 5).r, 127, 2);
    EXPECT_NEAR(c.at(12, 5).r, 127, 2);
    EXPECT_EQ(c.at(13, 5), kWhite);
}

TEST(Graphics, DashesAreFourPenWidths) {
    Canvas c(40, 10);
    AaPen pen{Argb(kBlue), 1.0f};
    pen.dashed = true;
    c.g.DrawLine(pen, {0, 5}, {39, 5});
    // Dash [0, 4), gap [4, 8), dash [8, 12) ... along the line from x = 0.
    EXPECT_EQ(c.at(2, 5), kBlue);
    EXPECT_EQ(c.at(6, 5), kWhite);
    EXPECT_EQ(c.at(10, 5), kBlue);
    EXPECT_EQ(c.at(14, 5), kWhite);
}

TEST(Graphics, ArcsRunClockwiseFromThreeOClock) {
    Canvas c(44, 44);
    c.g.DrawArc(AaPen{Argb(kBlue), 3.0f}, RectF{2, 2, 40, 40}, 0, 90);
    // Centre (22, 22), radius 20: from three o'clock down to six o'clock.
    EXPECT_EQ(c.at(36, 36), kBlue);  // 45 degrees, lower right
    EXPECT_EQ(c.at(42, 25), kBlue);  // just past the start
    EXPECT_EQ(c.at(25, 42), kBlue);  // just before the end
    EXPECT_EQ(c.at(42, 19), kWhite);
    EXPECT_EQ(c.at(19, 42), kWhite);
    EXPECT_EQ(c.at(36, 8), kWhite);  // upper right
    EXPECT_EQ(c.at(8, 36), kWhite);  // lower left
}

TEST(Graphics, ArrowCapsAreFilledAndSizedInPenWidths) {
    Canvas with(40, 20), without(40, 20);
    AaPen pen{Argb(kBlue), 2.0f};
    without.g.DrawLine(pen, {2, 10}, {35, 10});
    pen.endCap = ArrowCap{4, 4};  // 8 pixels wide and long
    with.g.DrawLine(pen, {2, 10}, {35, 10});
    // Five pixels back from the tip the head reaches 2.5 pixels off the axis (the pixel
    // edges are anti-aliased).
    EXPECT_EQ(without.at(30, 8), kWhite);
    EXPECT_LT(with.at(30, 8).r, 40);
    EXPECT_LT(with.at(30, 12).r, 40);
    EXPECT_GT(with.at(30, 7).r, 200);
    EXPECT_EQ(with.at(36, 10).b, 255);
    EXPECT_EQ(with.at(38, 10), kWhite);  // nothing beyond the tip
    EXPECT_EQ(with.at(20, 8), kWhite);   // the line itself keeps its width
}

TEST(Graphics, GroupAlphaDoesNotAddUpOverlaps) {
    Canvas c(60, 30);
    c.g.BeginGroup();
    c.g.FillEllipse(Argb(Colour(255, 0, 0)), RectF{5, 5, 20, 20});
    c.g.FillEllipse(Argb(Colour(255, 0, 0)), RectF{15, 5, 20, 20});
    c.g.EndGroup(128);
    const Colour alone = c.at(9, 15), overlap = c.at(20, 15);
    EXPECT_EQ(alone, overlap);
    EXPECT_NEAR(alone.g, 127, 1);
    EXPECT_EQ(alone.r, 255);
    EXPECT_EQ(c.at(50, 15), kWhite);
}

TEST(Graphics, ClosedPathOfLinesAndArcs) {
    // A rounded rectangle as one closed path: four sides and four quarter arcs.
    Canvas c(60, 40);
    const float l = 5, t = 5, r = 55, b = 35, rad = 8, d = 16;
    Path p;
    p.AddLine({l + rad, t}, {r - rad, t});
    p.AddArc({r - d, t, d, d}, 270, 90);
    p.AddLine({r, t + rad}, {r, b - rad});
    p.AddArc({r - d, b - d, d, d}, 0, 90);
    p.AddLine({r - rad, b}, {l + rad, b});
    p.AddArc({l, b - d, d, d}, 90, 90);
    p.AddLine({l, b - rad}, {l, t + rad});
    p.AddArc({l, t, d, d}, 180, 90);
    p.CloseFigure();
    c.g.DrawPath(AaPen{Argb(kBlue), 1.0f}, p);
    EXPECT_EQ(c.at(30, 5), kBlue);
    EXPECT_EQ(c.at(55, 20), kBlue);
    EXPECT_EQ(c.at(30, 35), kBlue);
    EXPECT_EQ(c.at(5, 20), kBlue);
    EXPECT_EQ(c.at(5, 5), kWhite);  // the corner is rounded off
    EXPECT_EQ(c.at(30, 20), kWhite);
    c.g.FillPath(Argb(Colour(0, 200, 0)), p);
    EXPECT_EQ(c.at(30, 20), Colour(0, 200, 0));
    EXPECT_EQ(c.at(5, 5), kWhite);
}

TEST(Graphics, RespectsTheClipAndIgnoresNonFiniteInput) {
    Image img(30, 30);
    img.Fill(kWhite);
    const Region clip(Rect(0, 0, 15, 30));
    DrawContext dc(img, {}, &clip);
    Graphics g(dc);
    g.FillEllipse(Argb(kBlue), RectF{0, 0, 29, 29});
    EXPECT_EQ(img.GetPixel(10, 15), kBlue);
    EXPECT_EQ(img.GetPixel(20, 15), kWhite);
    const float inf = std::numeric_limits<float>::infinity();
    g.DrawLine(AaPen{Argb(kBlue), 1.0f}, {0, 0}, {inf, 3});
    g.DrawArc(AaPen{Argb(kBlue), 1.0f}, RectF{0, 0, 0, 10}, 0, 90);
    // The context still draws afterwards.
    dc.FillSolidRect(Rect(0, 28, 2, 30), Colour(1, 2, 3));
    g.FillEllipse(Argb(Colour(9, 9, 9)), RectF{2, 2, 6, 6});
    EXPECT_EQ(img.GetPixel(5, 5), Colour(9, 9, 9));
}

}  // namespace
}  // namespace gfx
