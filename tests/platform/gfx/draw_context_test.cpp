// The drawing context: GDI's state model and its pixel rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/image.h"

namespace gfx {
namespace {

const Colour kWhite(255, 255, 255);
const Colour kBlack(0, 0, 0);
const Colour kRed(255, 0, 0);
const Colour kBlue(0, 0, 255);
const Colour kGrey(128, 128, 128);

using PixelSet = std::set<std::pair<int, int>>;

// The pixels of an image that differ from the background colour.
PixelSet painted(const Image& img, Colour background) {
    PixelSet out;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            if (img.GetPixel(x, y) != background)
                out.insert({x, y});
    return out;
}

// Every pixel of two images, RGB only.
bool same_pixels(const Image& a, const Image& b) {
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y))
                return false;
    return true;
}

// The textbook Bresenham (error term, one octant at a time) without its end point: the
// independent oracle of the layer's closed-form rasteriser.
PixelSet bresenham(int x0, int y0, int x1, int y1) {
    PixelSet out;
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    if (dx >= dy) {
        int d = 2 * dy - dx, y = y0;
        for (int i = 0, x = x0; i < dx; ++i, x += sx) {
            out.insert({x, y});
            if (d > 0) {
                y += sy;
                d -= 2 * dx;
            }
            d += 2 * dy;
        }
    } else {
        int d = 2 * dx - dy, x = x0;
        for (int i = 0, y = y0; i < dy; ++i, y += sy) {
            out.insert({x, y});
            if (d > 0) {
                x += sx;
                d -= 2 * dy;
            }
            d += 2 * dx;
        }
    }
    return out;
}

struct Canvas {
    Image img;
    DrawContext dc;
    explicit Canvas(int w = 24, int h = 24, Colour bg = kWhite)
        : img(w, h), dc((img.Fill(bg), img)) {}
};

TEST(DrawContextState, SelectReturnsPreviousAndSaveRestores) {
    Canvas c;
    DrawContext& dc = c.dc;
    // Defaults: black pen, white brush, system font, black on white, opaque, copy, CCW.
    EXPECT_EQ(dc.GetPen(), Pen::Black());
    EXPECT_EQ(dc.GetBrush(), Brush::White());
    EXPECT_EQ(dc.GetFont(), Font::System());
    EXPECT_EQ(dc.GetBkMode(), BkMode::Opaque);
    EXPECT_EQ(dc.GetArcDirection(), ArcDirection::CounterClockwise);

    PenPtr red = Pen::Create(PenStyle::Solid, 1, kRed);
    EXPECT_EQ(dc.SelectPen(red), Pen::Black());
    EXPECT_EQ(dc.SelectBrush(Brush::Null()), Brush::White());
    const int level = dc.SaveDC();
    EXPECT_EQ(dc.SelectPen(Pen::Null()), red);
    dc.SetTextColor(kBlue);
    dc.SetROP2(Rop2::XorPen);
    dc.MoveTo(5, 6);
    dc.SelectClipRect(Rect(0, 0, 3, 3));
    EXPECT_TRUE(dc.RestoreDC(level));
    EXPECT_EQ(dc.GetPen(), red);
    EXPECT_EQ(dc.GetBrush(), Brush::Null());
    EXPECT_EQ(dc.GetTextColor(), kBlack);
    EXPECT_EQ(dc.GetROP2(), Rop2::CopyPen);
    EXPECT_EQ(dc.GetCurrentPosition(), Point());
    EXPECT_EQ(dc.GetClipBox(), Rect(0, 0, 24, 24));
    EXPECT_FALSE(dc.RestoreDC(-1));  // nothing saved any more

    // A pen that its owner dropped while selected keeps drawing.
    red.reset();
    dc.MoveTo(0, 0);
    dc.LineTo(3, 0);
    EXPECT_EQ(c.img.GetPixel(1, 0), kRed);

    // The scoped form.
    {
        SavedState keep(dc);
        dc.SetBkMode(BkMode::Transparent);
    }
    EXPECT_EQ(dc.GetBkMode(), BkMode::Opaque);
}

TEST(DrawContextPixels, OnePixelLinesFollowBresenhamWithoutEndPoint) {
    const struct {
        Point a, b;
    } lines[] = {
        {{2, 5}, {8, 5}},    {{8, 5}, {2, 5}},  {{3, 1}, {3, 9}},  {{1, 1}, {15, 6}},
        {{15, 6}, {1, 1}},   {{2, 20}, {9, 3}}, {{20, 2}, {4, 7}}, {{5, 5}, {11, 11}},
        {{10, 2}, {12, 21}}, {{0, 0}, {1, 0}},  {{4, 4}, {4, 4}},
    };
    for (const auto& l : lines) {
        Canvas c;
        c.dc.MoveTo(l.a);
        c.dc.LineTo(l.b);
        EXPECT_EQ(painted(c.img, kWhite), bresenham(l.a.x, l.a.y, l.b.x, l.b.y))
            << l.a.x << "," << l.a.y << " - " << l.b.x << "," << l.b.y;
        EXPECT_EQ(c.dc.GetCurrentPosition(), l.b);
    }
    // Far-away end points: only the visible part is walked, on the same pixels.
    {
        Canvas c;
        c.dc.MoveTo(-2000000000, 5);
        c.dc.LineTo(2000000000, 5);
        PixelSet row;
        for (int x = 0; x < 24; ++x)
            row.insert({x, 5});
        EXPECT_EQ(painted(c.img, kWhite), row);
        Canvas d;
        d.dc.MoveTo(-1000000000, -1000000000);
        d.dc.LineTo(1000000000, 1000000000);
        PixelSet diagonal;
        for (int i = 0; i < 24; ++i)
            diagonal.insert({i, i});
        EXPECT_EQ(painted(d.img, kWhite), diagonal);
    }
    // The named case: x = 2 .. 7, not 8.
    Canvas c;
    c.dc.MoveTo(2, 5);
    c.dc.LineTo(8, 5);
    EXPECT_EQ(c.img.GetPixel(2, 5), kBlack);
    EXPECT_EQ(c.img.GetPixel(7, 5), kBlack);
    EXPECT_EQ(c.img.GetPixel(8, 5), kWhite);
}

TEST(DrawContextPixels, LinesClipToRectangleListAndOrigin) {
    Image img(30, 20);
    img.Fill(kWhite);
    // A window whose client origin is (10, 5) in the frame, visible in two strips.
    const Region visible = Region::FromRects(std::vector<Rect>{{0, 0, 4, 10}, {6, 0, 12, 10}});
    DrawContext dc(img, {10, 5}, &visible);
    dc.MoveTo(-5, 2);
    dc.LineTo(40, 2);
    PixelSet expected;
    for (int x = 0; x < 4; ++x)
        expected.insert({10 + x, 7});
    for (int x = 6; x < 12; ++x)
        expected.insert({10 + x, 7});
    EXPECT_EQ(painted(img, kWhite), expected);
    EXPECT_EQ(dc.GetClipBox(), Rect(0, 0, 12, 10));
    EXPECT_TRUE(dc.RectVisible(Rect(1, 1, 2, 2)));
    EXPECT_FALSE(dc.RectVisible(Rect(4, 0, 6, 10)));
    // An application clip narrows the system clip, never widens it.
    dc.SelectClipRect(Rect(2, 0, 100, 100));
    EXPECT_EQ(dc.GetClipBox(), Rect(2, 0, 12, 10));
    // A polygon clip.
    const Point tri[] = {{0, 0}, {8, 0}, {0, 8}};
    const Region poly = Region::FromPolygon(tri);
    dc.SelectClipRgn(&poly);
    EXPECT_TRUE(dc.RectVisible(Rect(1, 1, 2, 2)));
    EXPECT_FALSE(dc.RectVisible(Rect(6, 6, 7, 7)));
    dc.ClipNone();
    EXPECT_EQ(dc.GetClipBox(), Rect(0, 0, 12, 10));
}

TEST(DrawContextPixels, RectangleCoversLeftToRightMinusOne) {
    {
        Canvas c;
        c.dc.SelectBrush(Brush::Create(kBlue));
        c.dc.Rectangle(2, 3, 8, 7);
        PixelSet expected;
        for (int y = 3; y < 7; ++y)
            for (int x = 2; x < 8; ++x)
                expected.insert({x, y});
        EXPECT_EQ(painted(c.img, kWhite), expected);
        EXPECT_EQ(c.img.GetPixel(2, 3), kBlack);  // pen on the edge pixels
        EXPECT_EQ(c.img.GetPixel(7, 6), kBlack);
        EXPECT_EQ(c.img.GetPixel(3, 4), kBlue);  // brush inside
    }
    {
        // With the null pen one pixel narrower and lower.
        Canvas c;
        c.dc.SelectBrush(Brush::Create(kBlue));
        c.dc.SelectPen(Pen::Null());
        c.dc.Rectangle(2, 3, 8, 7);
        PixelSet expected;
        for (int y = 3; y < 6; ++y)
            for (int x = 2; x < 7; ++x)
                expected.insert({x, y});
        EXPECT_EQ(painted(c.img, kWhite), expected);
    }
    {
        // An inside-frame pen stays wholly inside the rectangle.
        Canvas c;
        c.dc.SelectBrush(Brush::Null());
        c.dc.SelectPen(Pen::Create(PenStyle::InsideFrame, 3, kRed));
        c.dc.Rectangle(2, 3, 14, 12);
        PixelSet expected;
        for (int y = 3; y < 12; ++y)
            for (int x = 2; x < 14; ++x)
                if (x < 5 || x >= 11 || y < 6 || y >= 9)
                    expected.insert({x, y});
        EXPECT_EQ(painted(c.img, kWhite), expected);
    }
    {
        // Fills exclude the right and bottom edge; FrameRect draws the edge pixels.
        Canvas c;
        c.dc.FillRect(Rect(1, 1, 4, 3), Brush(kRed));
        c.dc.FrameRect(Rect(10, 10, 13, 14), Brush(kBlue));
        PixelSet expected = {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}};
        for (int y = 10; y < 14; ++y)
            for (int x = 10; x < 13; ++x)
                if (x == 10 || x == 12 || y == 10 || y == 13)
                    expected.insert({x, y});
        EXPECT_EQ(painted(c.img, kWhite), expected);
    }
}

TEST(DrawContextPixels, NullPenShapesAreOnePixelSmaller) {
    // The ellipse and polygon of a rectangle: with the null pen they lose the right
    // column and bottom row of the outlined figure.
    for (int shape = 0; shape < 2; ++shape) {
        Canvas with_pen, without;
        for (Canvas* c : {&with_pen, &without}) {
            c->dc.SelectBrush(Brush::Create(kBlue));
            c->dc.SelectPen(c == &with_pen ? Pen::Create(PenStyle::Solid, 1, kBlue) : Pen::Null());
            if (shape == 0) {
                c->dc.Ellipse(Rect(2, 2, 20, 14));
            } else {
                const Point pts[] = {{2, 2}, {19, 2}, {19, 13}, {2, 13}};
                c->dc.Polygon(pts);
            }
        }
        const PixelSet a = painted(with_pen.img, kWhite), b = painted(without.img, kWhite);
        int max_x_a = 0, max_y_a = 0, max_x_b = 0, max_y_b = 0;
        for (auto [x, y] : a)
            max_x_a = std::max(max_x_a, x), max_y_a = std::max(max_y_a, y);
        for (auto [x, y] : b)
            max_x_b = std::max(max_x_b, x), max_y_b = std::max(max_y_b, y);
        EXPECT_EQ(max_x_a, 19) << shape;
        EXPECT_EQ(max_y_a, 13) << shape;
        EXPECT_EQ(max_x_b, 18) << shape;
        EXPECT_EQ(max_y_b, 12) << shape;
        if (shape == 1) {
            EXPECT_EQ(*a.begin(), std::make_pair(2, 2));
        }
    }
}

TEST(DrawContextPixels, XorShowsOnBackgroundAndSecondDrawingRestores) {
    Image base(40, 40);
    // A background that is not one colour, so a wrong restore shows.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            base.SetPixel(x, y, Colour(uint8_t(x * 6), uint8_t(y * 6), 77));
    const Colour pen_colour(0, 255, 255);

    const std::function<void(DrawContext&)> figures[] = {
        [](DrawContext& dc) {
            dc.MoveTo(3, 4);
            dc.LineTo(30, 17);
            dc.LineTo(5, 33);
        },
        [](DrawContext& dc) {
            const Point pts[] = {{4, 4}, {30, 8}, {22, 30}, {8, 20}};
            dc.Polygon(pts);
        },
        [](DrawContext& dc) { dc.Rectangle(5, 5, 25, 20); },
        [](DrawContext& dc) { dc.Ellipse(Rect(3, 3, 33, 25)); },
        [](DrawContext& dc) {
            dc.Pie(Rect(3, 3, 33, 33), {33, 18}, {18, 3});
        },
        [](DrawContext& dc) {
            dc.SelectPen(Pen::Create(PenStyle::Solid, 3, Colour(0, 255, 255)));
            dc.MoveTo(2, 30);
            dc.LineTo(35, 6);
        },
        [](DrawContext& dc) {
            dc.SelectPen(Pen::Create(PenStyle::Dot, 1, Colour(0, 255, 255)));
            dc.MoveTo(1, 10);
            dc.LineTo(38, 12);
        },
    };
    int i = 0;
    for (const auto& draw : figures) {
        SCOPED_TRACE(i++);
        Image img = base.Clone();
        DrawContext dc(img);
        dc.SetROP2(Rop2::XorPen);
        dc.SelectPen(Pen::Create(PenStyle::Solid, 1, pen_colour));
        dc.SelectBrush(Brush::Create(Colour(255, 0, 0)));
        draw(dc);
        // Something changed, and each changed pixel is the background XOR a colour.
        EXPECT_FALSE(same_pixels(img, base));
        dc.SelectPen(Pen::Create(PenStyle::Solid, 1, pen_colour));
        draw(dc);
        EXPECT_TRUE(same_pixels(img, base));
    }
    // On a white background XOR with a colour shows its complement.
    Canvas c;
    c.dc.SetROP2(Rop2::XorPen);
    c.dc.SelectPen(Pen::Create(PenStyle::Solid, 1, Colour(0, 255, 255)));
    c.dc.MoveTo(0, 0);
    c.dc.LineTo(5, 0);
    EXPECT_EQ(c.img.GetPixel(2, 0), Colour(255, 0, 0));
}

TEST(DrawContextPixels, DottedGapsTakeBackgroundOnlyWhenOpaque) {
    for (BkMode mode : {BkMode::Opaque, BkMode::Transparent}) {
        Canvas c(30, 4, kGrey);
        c.dc.SetBkMode(mode);
        c.dc.SetBkColor(kWhite);
        c.dc.SelectPen(Pen::Create(PenStyle::Dot, 1, kBlack));
        c.dc.MoveTo(0, 1);
        c.dc.LineTo(7, 1);
        c.dc.LineTo(19, 1);  // the pattern carries on across the corner
        for (int x = 0; x < 19; ++x) {
            const bool on = (x % 6) < 3;
            const Colour expect = on ? kBlack : (mode == BkMode::Opaque ? kWhite : kGrey);
            EXPECT_EQ(c.img.GetPixel(x, 1), expect) << x << " mode " << int(mode);
        }
        EXPECT_EQ(c.img.GetPixel(19, 1), kGrey);
    }
}

TEST(DrawContextPixels, PieRunsInTheArcDirection) {
    // From three o'clock to twelve o'clock: counter-clockwise that is the upper right
    // quarter; clockwise the other three quarters.
    for (ArcDirection dir : {ArcDirection::CounterClockwise, ArcDirection::Clockwise}) {
        Canvas c(40, 40);
        c.dc.SetArcDirection(dir);
        c.dc.SelectPen(Pen::Null());
        c.dc.SelectBrush(Brush::Create(kRed));
        c.dc.Pie(Rect(0, 0, 40, 40), {40, 19}, {19, 0});
        const bool ccw = dir == ArcDirection::CounterClockwise;
        EXPECT_EQ(c.img.GetPixel(28, 10), ccw ? kRed : kWhite);  // upper right
        EXPECT_EQ(c.img.GetPixel(10, 10), ccw ? kWhite : kRed);  // upper left
        EXPECT_EQ(c.img.GetPixel(10, 28), ccw ? kWhite : kRed);  // lower left
        EXPECT_EQ(c.img.GetPixel(28, 28), ccw ? kWhite : kRed);  // lower right
    }
}

TEST(DrawContextPixels, FrameRgnGradientAndPixels) {
    Canvas c(20, 20);
    const Region r = Region::FromRects(std::vector<Rect>{{2, 2, 12, 10}});
    c.dc.FrameRgn(r, Brush(kRed), 2, 1);
    PixelSet expected;
    for (int y = 2; y < 10; ++y)
        for (int x = 2; x < 12; ++x)
            if (x < 4 || x >= 10 || y < 3 || y >= 9)
                expected.insert({x, y});
    EXPECT_EQ(painted(c.img, kWhite), expected);

    Canvas g(4, 10);
    g.dc.GradientFillV(Rect(0, 0, 4, 10), Colour(0, 0, 0), Colour(200, 100, 0));
    EXPECT_EQ(g.img.GetPixel(0, 0), Colour(0, 0, 0));
    EXPECT_EQ(g.img.GetPixel(3, 5), Colour(100, 50, 0));
    EXPECT_EQ(g.img.GetPixel(1, 9), Colour(180, 90, 0));

    Canvas p(5, 5);
    EXPECT_EQ(p.dc.SetPixel(2, 3, kBlue), kBlue);
    EXPECT_EQ(p.dc.GetPixel(2, 3), kBlue);
    EXPECT_EQ(p.dc.SetPixel(7, 3, kBlue), kBlack);  // outside: nothing
    // PatBlt copies the brush even in XOR mode.
    p.dc.SetROP2(Rop2::XorPen);
    p.dc.SelectBrush(Brush::Create(kRed));
    p.dc.PatBlt(Rect(0, 0, 2, 2));
    EXPECT_EQ(p.img.GetPixel(1, 1), kRed);
}

TEST(DrawContextBlits, CopyStretchAndColourKey) {
    Image src(4, 2);
    const Colour key(255, 0, 255);
    src.SetPixel(0, 0, kRed);
    src.SetPixel(1, 0, key);
    src.SetPixel(2, 0, kBlue);
    src.SetPixel(3, 0, key);
    src.SetPixel(0, 1, key);
    src.SetPixel(1, 1, kBlack);
    src.SetPixel(2, 1, key);
    src.SetPixel(3, 1, kGrey);

    // A colour-key stretch leaves no key-coloured pixel.
    Canvas c(20, 20, kWhite);
    c.dc.TransparentBlt(Rect(1, 1, 13, 7), src, src.Bounds(), key);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_NE(c.img.GetPixel(x, y), key);
    EXPECT_EQ(c.img.GetPixel(1, 1), kRed);
    EXPECT_EQ(c.img.GetPixel(4, 1), kWhite);  // keyed: background shows
    EXPECT_EQ(c.img.GetPixel(7, 3), kBlue);
    EXPECT_EQ(c.img.GetPixel(12, 6), kGrey);
    // Mirrored, the right-most source column lands on the left.
    c.dc.TransparentBlt(Rect(0, 10, 4, 12), src, src.Bounds(), key, true);
    EXPECT_EQ(c.img.GetPixel(0, 11), kGrey);
    EXPECT_EQ(c.img.GetPixel(3, 10), kRed);

    // Nearest stretch doubles pixels.
    Canvas s(8, 4);
    s.dc.StretchBlt(Rect(0, 0, 8, 4), src, src.Bounds());
    EXPECT_EQ(s.img.GetPixel(0, 0), kRed);
    EXPECT_EQ(s.img.GetPixel(1, 1), kRed);
    EXPECT_EQ(s.img.GetPixel(5, 0), kBlue);
    EXPECT_EQ(s.img.GetPixel(7, 3), kGrey);
    // Smooth stretch of a flat picture keeps its colour.
    Image flat(3, 3);
    flat.Fill(kGrey);
    Canvas sm(9, 9);
    sm.dc.StretchBlt(Rect(0, 0, 9, 9), flat, flat.Bounds(), StretchFilter::Smooth);
    EXPECT_EQ(sm.img.GetPixel(4, 4), kGrey);
    EXPECT_EQ(sm.img.GetPixel(8, 8), kGrey);
}

TEST(DrawContextBlits, ScrollWithinOneImageMovesPixels) {
    // Scrolling copies overlapping areas of one image.
    Image img(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            img.SetPixel(x, y, Colour(uint8_t(x * 20), uint8_t(y * 20), 0));
    const Image before = img.Clone();
    DrawContext dc(img);
    dc.BitBlt(Rect(0, 2, 10, 10), img, {0, 0});  // down by two rows
    for (int y = 2; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(img.GetPixel(x, y), before.GetPixel(x, y - 2));
    dc.BitBlt(Rect(0, 0, 7, 10), img, {3, 0});  // left by three columns
    for (int y = 2; y < 10; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(img.GetPixel(x, y), before.GetPixel(x + 3, y - 2));
}

TEST(DrawContextBlits, AlphaBlendUsesPremultipliedAndConstantAlpha) {
    Image src(2, 1, PixelFormat::Argb32);
    src.Row(0)[0] = 0xFF0000FFu;  // opaque blue
    src.Row(0)[1] = 0x80800000u;  // half red, premultiplied
    src.MarkDirty();
    Canvas c(2, 1, kWhite);
    c.dc.AlphaBlend(Rect(0, 0, 2, 1), src, src.Bounds(), 255);
    EXPECT_EQ(c.img.GetPixel(0, 0), kBlue);
    const Colour half = c.img.GetPixel(1, 0);
    EXPECT_NEAR(half.r, 255, 1);
    EXPECT_NEAR(half.g, 127, 1);
    EXPECT_NEAR(half.b, 127, 1);
    Canvas d(2, 1, kWhite);
    d.dc.AlphaBlend(Rect(0, 0, 2, 1), src, src.Bounds(), 128);
    const Colour quarter = d.img.GetPixel(0, 0);
    EXPECT_NEAR(quarter.r, 127, 1);
    EXPECT_NEAR(quarter.b, 255, 1);
}

TEST(DrawContextPixels, FlatCapStopsWideLinesAtTheirEnds) {
    for (LineCap cap : {LineCap::Round, LineCap::Flat}) {
        Canvas c(30, 20, kWhite);
        c.dc.SelectPen(Pen::Create(PenStyle::Solid, 5, kBlack, cap));
        c.dc.MoveTo(10, 10);
        c.dc.LineTo(20, 10);
        int left = 30, right = -1;
        for (const auto& [x, y] : painted(c.img, kWhite)) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
        // Flat: exactly the pixels from the start up to the end point, which is not drawn.
        if (cap == LineCap::Flat) {
            EXPECT_EQ(left, 10);
            EXPECT_EQ(right, 19);
        } else {
            EXPECT_LT(left, 10);
            EXPECT_GT(right, 20);
        }
    }
}

TEST(DrawContextPixels, DoubleEntriesClipHugeAndSkipNonFiniteCoordinates) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    // Inside the box: exactly the integer line of the truncated ends.
    for (int width : {1, 3}) {
        Canvas a(40, 30, kWhite), b(40, 30, kWhite);
        a.dc.SelectPen(Pen::Create(PenStyle::Solid, width, kBlack));
        b.dc.SelectPen(Pen::Create(PenStyle::Solid, width, kBlack));
        a.dc.LineD(3.9, 4.2, 30.7, 21.99);
        b.dc.MoveTo(3, 4);
        b.dc.LineTo(30, 21);
        EXPECT_TRUE(same_pixels(a.img, b.img)) << width;
        EXPECT_EQ(a.dc.GetCurrentPosition(), Point(0, 0));
    }
    // Far beyond the int range: cut to the box, one row across the picture.
    Canvas c(40, 30, kWhite);
    c.dc.LineD(-1e300, 5.0, 1e300, 5.0);
    PixelSet row;
    for (int x = 0; x < 40; ++x)
        row.insert({x, 5});
    EXPECT_EQ(painted(c.img, kWhite), row);
    // A steep line through a huge zoom keeps its place inside the box.
    Canvas s(40, 30, kWhite);
    s.dc.LineD(20.0, -1e12, 20.0, 1e12);
    EXPECT_EQ(s.img.GetPixel(20, 0), kBlack);
    EXPECT_EQ(s.img.GetPixel(20, 29), kBlack);
    // Not finite, or wholly outside: nothing.
    Canvas n(40, 30, kWhite);
    n.dc.LineD(nan, 1, 10, 10);
    n.dc.LineD(0, 0, inf, 10);
    n.dc.LineD(-100, -100, -50, -60);
    n.dc.CircleD(nan, 5, 3);
    n.dc.CircleD(1e13, 5, 3);
    n.dc.CircleD(-20, -20, 3);
    EXPECT_TRUE(painted(n.img, kWhite).empty());
    // A circle that reaches into the box is the ellipse of its truncated centre.
    Canvas e1(40, 30, kWhite), e2(40, 30, kWhite);
    e1.dc.CircleD(-1.5, 10.7, 4);
    e2.dc.Ellipse(Rect(-5, 6, 3, 14));
    EXPECT_TRUE(same_pixels(e1.img, e2.img));
    EXPECT_FALSE(painted(e1.img, kWhite).empty());
}

TEST(DrawContext, MeasuringContextDrawsNothingButMeasures) {
    DrawContext dc;
    EXPECT_TRUE(dc.IsMeasuring());
    dc.MoveTo(0, 0);
    dc.LineTo(10, 10);
    dc.Rectangle(0, 0, 5, 5);
    dc.TextOut(0, 0, L"x");
    EXPECT_GT(dc.GetTextExtent(L"Hello").cx, 0);
    EXPECT_EQ(dc.GetTextMetrics().height, Font::System()->Metrics().height);
}

}  // namespace
}  // namespace gfx
