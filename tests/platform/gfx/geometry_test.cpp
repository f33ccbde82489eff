// Colours, rectangles and regions.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <random>
#include <span>
#include <vector>

#include "platform/gfx/colour.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"
#include "platform/gfx/region.h"

namespace gfx {
namespace {

TEST(Colour, ConvertsColorRefBothWays) {
    const Colour c = Colour::FromColorRef(0x00332211);
    EXPECT_EQ(c, Colour(0x11, 0x22, 0x33));
    EXPECT_EQ(c.ToColorRef(), 0x00332211u);
    EXPECT_EQ(Colour::FromColorRef(0xFF332211), c);  // the top byte is not colour
    EXPECT_EQ(rgb(0x11, 0x22, 0x33), 0x00332211u);
    EXPECT_EQ(c.Pixel(), 0xFF112233u);
    EXPECT_EQ(Colour::FromPixel(0x00112233u), c);
    EXPECT_EQ(Argb(c, 128).Value(), 0x80112233u);
    EXPECT_EQ(Argb::FromValue(0x80112233u).Rgb(), c);
}

TEST(Rect, FollowsWindowsRectSemantics) {
    const Rect r(2, 3, 10, 8);
    EXPECT_EQ(r.Width(), 8);
    EXPECT_EQ(r.Height(), 5);
    EXPECT_TRUE(r.Contains(2, 3));
    EXPECT_TRUE(r.Contains(9, 7));
    EXPECT_FALSE(r.Contains(10, 7));
    EXPECT_FALSE(r.Contains(9, 8));
    EXPECT_TRUE(Rect(5, 5, 5, 9).IsEmpty());
    EXPECT_TRUE(Rect(5, 5, 4, 9).IsEmpty());
    // Touching rectangles share no pixel.
    EXPECT_FALSE(Rect(0, 0, 5, 5).Intersects(Rect(5, 0, 8, 5)));
    EXPECT_EQ(Rect(0, 0, 5, 5).Intersect(Rect(5, 0, 8, 5)), Rect());
    EXPECT_EQ(Rect(0, 0, 5, 5).Intersect(Rect(3, 2, 8, 9)), Rect(3, 2, 5, 5));
    EXPECT_EQ(Rect().Union(Rect(1, 1, 2, 2)), Rect(1, 1, 2, 2));
    EXPECT_EQ(Rect(4, 6, 1, 2).Normalized(), Rect(1, 2, 4, 6));
}

TEST(Region, SetOperationsMatchPixelSets) {
    const Region a = Region::FromRects(std::vector<Rect>{{0, 0, 6, 4}, {2, 2, 9, 7}});
    const Region b = Region::FromRects(std::vector<Rect>{{4, 1, 12, 3}, {0, 5, 3, 10}});
    const Rect area(-1, -1, 13, 11);
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const bool in_a = Rect(0, 0, 6, 4).Contains(x, y) || Rect(2, 2, 9, 7).Contains(x, y);
            const bool in_b = Rect(4, 1, 12, 3).Contains(x, y) || Rect(0, 5, 3, 10).Contains(x, y);
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(a.Contains(x, y), in_a);
            EXPECT_EQ(a.Union(b).Contains(x, y), in_a || in_b);
            EXPECT_EQ(a.Intersect(b).Contains(x, y), in_a && in_b);
            EXPECT_EQ(a.Subtract(b).Contains(x, y), in_a && !in_b);
        }
    }
    EXPECT_EQ(a.BoundingBox(), Rect(0, 0, 9, 7));
    EXPECT_EQ(a.Union(b).BoundingBox(), Rect(0, 0, 12, 10));
    // The rectangles of a region are disjoint.
    const Region u = a.Union(b);
    for (size_t i = 0; i < u.Rects().size(); ++i)
        for (size_t j = i + 1; j < u.Rects().size(); ++j)
            EXPECT_FALSE(u.Rects()[i].Intersects(u.Rects()[j]));
    // Equal pixel sets compare equal whatever built them.
    EXPECT_EQ(a.Subtract(b).Union(a.Intersect(b)), a);
    EXPECT_TRUE(a.Subtract(a).IsEmpty());
}

TEST(Region, OffsetAndIntersectsRect) {
    Region r = Region::FromRects(std::vector<Rect>{{0, 0, 2, 2}, {5, 5, 7, 7}});
    EXPECT_FALSE(r.Intersects(Rect(2, 2, 5, 5)));
    EXPECT_TRUE(r.Intersects(Rect(1, 1, 5, 5)));
    r.Offset(10, 20);
    EXPECT_TRUE(r.Contains(10, 20));
    EXPECT_FALSE(r.Contains(0, 0));
    EXPECT_EQ(r.BoundingBox(), Rect(10, 20, 17, 27));
}

TEST(Region, PolygonHoldsPixelCentresByFillRule) {
    // A square takes its integer corners as they are: right and bottom edges excluded.
    const Point square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    EXPECT_EQ(Region::FromPolygon(square), Region(Rect(1, 1, 5, 4)));
    // A triangle: the pixels whose centres lie inside.
    const Point tri[] = {{0, 0}, {8, 0}, {0, 8}};
    const Region t = Region::FromPolygon(tri);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(t.Contains(x, y), x + 0.5 + y + 0.5 < 8) << x << "," << y;
    // An outline that goes round its middle square a second time in the same direction:
    // winding fills the middle, alternate leaves a hole there.
    const Point twice[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 2},
                           {8, 2}, {8, 8},  {2, 8},   {2, 2},  {0, 2}};
    const Region wind = Region::FromPolygon(twice, FillRule::Winding);
    const Region alt = Region::FromPolygon(twice, FillRule::Alternate);
    EXPECT_TRUE(wind.Contains(5, 5));
    EXPECT_FALSE(alt.Contains(5, 5));
    EXPECT_TRUE(alt.Contains(1, 5));
    EXPECT_TRUE(Region::FromPolygon(std::span<const Point>(square, 2)).IsEmpty());
}

// The winding number of the crossings at or left of a pixel centre, by the same crossing
// rule the region uses (an edge covers the centre heights in [min y, max y)).
int winding_at(std::span<const Point> pts, double cx, double cy, bool alternate) {
    int w = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Point& p = pts[i];
        const Point& q = pts[(i + 1) % pts.size()];
        if (p.y == q.y || cy < std::min(p.y, q.y) || cy >= std::max(p.y, q.y))
            continue;
        const double t = (cy - p.y) / double(q.y - p.y);
        if (p.x + t * (q.x - p.x) <= cx)
            w += alternate ? 1 : (q.y > p.y ? 1 : -1);
    }
    return alternate ? w & 1 : w;
}

TEST(Region, PolygonMatchesTheWindingAtEveryPixelCentre) {
    // Self-crossing outlines with spikes and long edges (as a dense curve's outline has),
    // against a count of the crossings pixel by pixel; a fill through the region as the clip
    // paints exactly its pixels.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> coord(-4, 44);
    std::uniform_int_distribution<int> narrow(10, 14);
    for (int round = 0; round < 60; ++round) {
        // A third of the outlines are near-vertical: their crossings keep a pixel for rows.
        std::vector<Point> pts(size_t(3 + round % 17));
        for (Point& p : pts)
            p = Point(round % 3 == 0 ? narrow(rng) : coord(rng), coord(rng));
        for (const FillRule rule : {FillRule::Winding, FillRule::Alternate}) {
            const Region r = Region::FromPolygon(pts, rule);
            Image img(40, 40);
            DrawContext dc(img);
            dc.SelectClipRgn(&r);
            dc.FillSolidRect(Rect(-2, -2, 50, 50), Colour(255, 255, 255));
            for (int y = -6; y < 46; ++y)
                for (int x = -6; x < 46; ++x) {
                    const bool inside =
                        winding_at(pts, x + 0.5, y + 0.5, rule == FillRule::Alternate) != 0;
                    ASSERT_EQ(r.Contains(x, y), inside) << round << " " << x << "," << y;
                    if (x >= 0 && y >= 0 && x < 40 && y < 40) {
                        ASSERT_EQ(img.GetPixel(x, y) == Colour(255, 255, 255), inside)
                            << round << " " << x << "," << y;
                    }
                }
        }
    }
}

TEST(Image, RowsPixelsAndLock) {
    Image img(5, 3);
    EXPECT_EQ(img.Format(), PixelFormat::Rgb24);
    EXPECT_GE(img.Stride(), 5 * 4);
    EXPECT_EQ(img.GetPixel(4, 2), Colour(0, 0, 0));  // a new RGB24 image is black
    img.Row(1)[2] = 0x00123456u;                     // the unused byte does not matter
    EXPECT_EQ(img.GetPixel(2, 1), Colour(0x12, 0x34, 0x56));
    EXPECT_EQ(img.GetPixel(5, 0), Colour());  // outside: black
    img.SetPixel(-1, 0, Colour(1, 2, 3));     // outside: nothing
    const Image copy = img.Clone();
    img.Fill(Colour(9, 9, 9));
    EXPECT_EQ(copy.GetPixel(2, 1), Colour(0x12, 0x34, 0x56));
    Image moved = std::move(img);
    EXPECT_TRUE(img.IsEmpty());
    EXPECT_EQ(moved.GetPixel(0, 0), Colour(9, 9, 9));
    // The lock is recursive: a drawing helper may take it again on the same thread.
    {
        std::lock_guard<Image> outer(moved);
        std::lock_guard<Image> inner(moved);
    }
    // ARGB32 is premultiplied; reading gives the colour without its alpha.
    Image argb(1, 1, PixelFormat::Argb32);
    EXPECT_EQ(argb.Row(0)[0], 0u);  // transparent
    argb.Row(0)[0] = 0x80400000u;
    EXPECT_EQ(argb.GetPixel(0, 0), Colour(128, 0, 0));
    EXPECT_TRUE(Image(0, 5).IsEmpty());
    EXPECT_TRUE(Image(-3, 5).IsEmpty());
}

}  // namespace
}  // namespace gfx
