// A composed screen against a committed golden picture.
//
// A 320 x 240 frame buffer painted the way a top-level window and a double-buffered child
// paint it: the parent erases and draws its own part through a context clipped to its
// visible area (minus the child), the child draws into its own picture and copies it to
// its place in one blit. The picture holds aliased lines, fills, an anti-aliased polyline,
// text in the three faces, a fallback symbol, a colour-keyed picture and a transparent
// label.
//
// The golden PNG belongs to Debian 12's fonts, FreeType, Cairo and Pango. It is rewritten
// only when R6600_REGENERATE_GOLDEN=1 is set; on a mismatch the actual picture and a
// difference picture are written to the working directory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/picture.h"

namespace gfx {
namespace {

namespace fs = std::filesystem;

const Colour kBackground(236, 233, 216);
const Colour kGraphBack(0, 0, 0);
const Colour kGrid(120, 120, 120);
const Colour kCurve(255, 255, 0);
const Colour kKey(150, 123, 21);

// The child's own picture: its double buffer.
Image paint_child(int w, int h) {
    Image buffer(w, h);
    DrawContext dc(buffer);
    dc.FillSolidRect(Rect(0, 0, w, h), kGraphBack);
    // Dotted grid, transparent gaps.
    dc.SetBkMode(BkMode::Transparent);
    dc.SelectPen(Pen::Create(PenStyle::Dot, 1, kGrid));
    for (int x = 20; x < w; x += 40) {
        dc.MoveTo(x, 0);
        dc.LineTo(x, h);
    }
    for (int y = 20; y < h; y += 30) {
        dc.MoveTo(0, y);
        dc.LineTo(w, y);
    }
    // An aliased curve and a thick marker line.
    dc.SelectPen(Pen::Create(PenStyle::Solid, 1, kCurve));
    const Point curve[] = {{0, 100}, {30, 60}, {60, 90}, {90, 20}, {120, 70}, {150, 40}, {179, 50}};
    dc.Polyline(curve);
    dc.SelectPen(Pen::Create(PenStyle::Solid, 3, Colour(255, 0, 0)));
    dc.MoveTo(10, 110);
    dc.LineTo(170, 110);
    // An anti-aliased polyline.
    Graphics g(dc);
    const PointF aa[] = {{5, 10}, {60, 50}, {110, 15}, {175, 95}};
    g.DrawLines(AaPen(Argb(Colour(0, 255, 255)), 2.0f), aa);
    // A level bar with a gradient.
    dc.GradientFillV(Rect(150, 5, 170, 35), Colour(0, 255, 0), Colour(255, 0, 0));
    return buffer;
}

Image compose() {
    Image frame(320, 240);
    const Rect child(20, 40, 200, 160);  // in the parent's client coordinates
    {
        // The parent: erase and paint its own part, the child excluded (clip children).
        const Region visible = Region(Rect(0, 0, 320, 240)).Subtract(Region(child));
        DrawContext dc(frame, {}, &visible);
        dc.FillSolidRect(Rect(0, 0, 320, 240), kBackground);
        dc.SelectFont(Font::FromPoints(L"Arial", 14));
        dc.SetBkMode(BkMode::Transparent);
        dc.DrawText(L"Arial 14 pt", Rect(8, 4, 312, 36), DT_SINGLELINE | DT_VCENTER);
        dc.SelectFont(Font::FromPoints(L"Calibri", 15, true));
        dc.SetTextColor(Colour(0, 0, 180));
        dc.DrawText(L"Calibri \u2713 OK", Rect(160, 4, 312, 36),
                    DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
        dc.SelectFont(Font::FromPoints(L"Roboto Condensed", 20));
        dc.SetTextColor(Colour(0, 0, 0));
        dc.DrawText(L"12:34", Rect(212, 40, 312, 80), DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        // Frames and filled shapes beside the child.
        dc.SelectPen(Pen::Create(PenStyle::InsideFrame, 3, Colour(0, 120, 215)));
        dc.SelectBrush(Brush::Create(Colour(255, 255, 255)));
        dc.Rectangle(212, 86, 312, 160);
        dc.SelectPen(Pen::Null());
        dc.SelectBrush(Brush::Create(Colour(0, 180, 0)));
        dc.Ellipse(Rect(224, 96, 252, 124));
        dc.SelectPen(Pen::Black());
        dc.SelectBrush(Brush::Create(Colour(255, 0, 0)));
        const Point tri[] = {{262, 124}, {300, 124}, {281, 96}};
        dc.Polygon(tri);
        // A colour-keyed picture: a blue diamond on the key colour, stretched twice.
        Image picture(16, 16);
        picture.Fill(kKey);
        {
            DrawContext pdc(picture);
            pdc.SelectPen(Pen::Null());
            pdc.SelectBrush(Brush::Create(Colour(0, 0, 255)));
            const Point diamond[] = {{8, 0}, {16, 8}, {8, 16}, {0, 8}};
            pdc.Polygon(diamond);
        }
        dc.TransparentBlt(Rect(230, 170, 262, 202), picture, picture.Bounds(), kKey);
        // A transparent label over a gradient.
        dc.GradientFillV(Rect(20, 172, 200, 228), Colour(255, 255, 255), Colour(0, 120, 215));
        dc.SelectFont(Font::FromPoints(L"Calibri", 13));
        dc.SetTextColor(Colour(0, 0, 0));
        dc.DrawText(L"Transparent label &over a gradient", Rect(20, 172, 200, 228),
                    DT_CENTER | DT_WORDBREAK);
    }
    {
        // The child: drawn into its own picture, then copied in one blit.
        const Image buffer = paint_child(child.Width(), child.Height());
        const Region visible(Rect(0, 0, child.Width(), child.Height()));
        DrawContext dc(frame, child.TopLeft(), &visible);
        dc.BitBlt(Rect(0, 0, child.Width(), child.Height()), buffer, {0, 0});
    }
    return frame;
}

TEST(ComposedScreen, MatchesGoldenPicture) {
    const Image frame = compose();

    // Probes of the fills and lines, independent of the golden picture.
    EXPECT_EQ(frame.GetPixel(5, 100), kBackground);
    EXPECT_EQ(frame.GetPixel(20 + 25, 40 + 5), kGraphBack);           // child background
    EXPECT_EQ(frame.GetPixel(20 + 40, 40 + 110), Colour(255, 0, 0));  // thick line
    EXPECT_EQ(frame.GetPixel(20 + 40, 40 + 111), Colour(255, 0, 0));
    EXPECT_EQ(frame.GetPixel(20 + 40, 40 + 112), kGraphBack);
    EXPECT_EQ(frame.GetPixel(20 + 20, 40 + 1), kGrid);        // dotted grid: on
    EXPECT_EQ(frame.GetPixel(20 + 20, 40 + 4), kGraphBack);   // and off, transparent gap
    EXPECT_EQ(frame.GetPixel(20 + 30, 40 + 60), kCurve);      // a polyline vertex
    EXPECT_EQ(frame.GetPixel(212, 86), Colour(0, 120, 215));  // inside-frame pen corner
    EXPECT_EQ(frame.GetPixel(214, 88), Colour(0, 120, 215));
    EXPECT_EQ(frame.GetPixel(215, 89), Colour(255, 255, 255));
    EXPECT_EQ(frame.GetPixel(311, 159), Colour(0, 120, 215));
    EXPECT_EQ(frame.GetPixel(238, 110), Colour(0, 180, 0));  // ellipse
    EXPECT_EQ(frame.GetPixel(281, 118), Colour(255, 0, 0));  // triangle
    EXPECT_EQ(frame.GetPixel(246, 186), Colour(0, 0, 255));  // keyed picture: the diamond
    EXPECT_EQ(frame.GetPixel(231, 171), kBackground);        // and no key colour
    for (int y = 170; y < 202; ++y)
        for (int x = 230; x < 262; ++x)
            ASSERT_NE(frame.GetPixel(x, y), kKey);
    EXPECT_EQ(frame.GetPixel(20, 172), Colour(255, 255, 255));  // gradient top row

    const fs::path golden =
        fs::path(R6600_SOURCE_DIR) / "tests/platform/gfx/golden/composed_screen.png";
    const char* regenerate = std::getenv("R6600_REGENERATE_GOLDEN");
    if (regenerate && std::string(regenerate) == "1") {
        std::string why;
        ASSERT_TRUE(save_png(frame, golden, &why)) << why;
        GTEST_SKIP() << "golden picture written: " << golden;
    }
    std::string why;
    const Image expected = load_picture(golden, &why);
    ASSERT_FALSE(expected.IsEmpty()) << why << " (set R6600_REGENERATE_GOLDEN=1 to write it)";
    ASSERT_EQ(expected.GetSize(), frame.GetSize());
    Image diff(frame.Width(), frame.Height());
    size_t beyond = 0;
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            const Colour a = frame.GetPixel(x, y), e = expected.GetPixel(x, y);
            const int d = std::max({std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b)});
            const uint8_t dim = uint8_t((a.r + a.g + a.b) / 6);
            diff.SetPixel(x, y, d > 8 ? Colour(255, 0, 0) : Colour(dim, dim, dim));
            beyond += d > 8;
        }
    }
    // At most 0.5 % of the pixels may differ by more than 8 in a channel.
    const size_t allowed = size_t(frame.Width()) * frame.Height() / 200;
    if (beyond > allowed) {
        save_png(frame, "composed_screen.actual.png");
        save_png(diff, "composed_screen.diff.png");
    }
    EXPECT_LE(beyond, allowed) << "actual and difference pictures written to "
                               << fs::current_path();
}

}  // namespace
}  // namespace gfx
