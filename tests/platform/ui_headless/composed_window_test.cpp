// A composed screen of real windows against a committed golden picture.
//
// A 320 x 240 headless top-level window that erases with its background brush and paints
// texts in the three faces, a fallback symbol, shapes, a colour-keyed picture and a
// gradient; a double-buffered child that draws into its own picture once and only copies
// it when painted (lines, fills, a dotted grid, an anti-aliased polyline); and a
// transparent label: a child that paints no background, asks its parent for its colours
// and draws its text over what the parent painted beneath it.
//
// The golden PNG belongs to Debian 12's fonts, FreeType, Cairo and Pango; it is rewritten
// only with R6600_REGENERATE_GOLDEN=1.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gfx/graphics.h"
#include "platform/gfx/pen.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui_headless/golden.h"
#include "platform/ui_headless/harness.h"

namespace ui {
namespace {

using gfx::Colour;
using gfx::Point;
using gfx::Rect;

const Colour kBackground(236, 233, 216);
const Colour kGraphBack(0, 0, 0);
const Colour kGrid(120, 120, 120);
const Colour kCurve(255, 255, 0);
const Colour kKey(150, 123, 21);

class GraphWindow : public Window {
  public:
    int paints = 0;

  protected:
    void OnSize(int cx, int cy) override {
        buffer_ = gfx::Image(cx, cy);
        if (buffer_.IsEmpty())
            return;
        gfx::DrawContext dc(buffer_);
        dc.FillSolidRect(Rect(0, 0, cx, cy), kGraphBack);
        dc.SetBkMode(gfx::BkMode::Transparent);
        dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Dot, 1, kGrid));
        for (int x = 20; x < cx; x += 40) {
            dc.MoveTo(x, 0);
            dc.LineTo(x, cy);
        }
        for (int y = 20; y < cy; y += 30) {
            dc.MoveTo(0, y);
            dc.LineTo(cx, y);
        }
        dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 1, kCurve));
        const Point curve[] = {{0, 100},  {30, 60},  {60, 90}, {90, 20},
                               {120, 70}, {150, 40}, {179, 50}};
        dc.Polyline(curve);
        dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 3, Colour(255, 0, 0)));
        dc.MoveTo(10, 110);
        dc.LineTo(170, 110);
        gfx::Graphics g(dc);
        const gfx::PointF aa[] = {{5, 10}, {60, 50}, {110, 15}, {175, 95}};
        g.DrawLines(gfx::AaPen(gfx::Argb(Colour(0, 255, 255)), 2.0f), aa);
        dc.GradientFillV(Rect(150, 5, 170, 35), Colour(0, 255, 0), Colour(255, 0, 0));
    }
    // The copy covers everything: erasing first would only flicker.
    bool OnEraseBkgnd(gfx::DrawContext&) override { return true; }
    void OnPaint(gfx::DrawContext& dc) override {
        ++paints;
        dc.BitBlt(GetClientRect(), buffer_, {0, 0});
    }

  private:
    gfx::Image buffer_;
};

class TransparentLabel : public Window {
  protected:
    void OnPaint(gfx::DrawContext& dc) override {
        const ColourRequest colours = RequestColours(WM_CTLCOLORSTATIC);
        dc.SetTextColor(colours.text_colour);
        dc.SetBkMode(colours.background_mode);
        if (colours.brush && !colours.brush->IsNull())
            dc.FillRect(GetClientRect(), *colours.brush);
        dc.SelectFont(GetFont());
        dc.DrawText(GetWindowText(), GetClientRect(), gfx::DT_CENTER | gfx::DT_WORDBREAK);
    }
};

class ComposedTop : public TopLevelWindow {
  protected:
    bool OnCtlColor(ColourRequest& r) override {
        r.text_colour = Colour(0, 0, 0);
        r.background_mode = gfx::BkMode::Transparent;
        r.brush = gfx::Brush::Null();
        return true;
    }
    void OnPaint(gfx::DrawContext& dc) override {
        dc.SelectFont(gfx::Font::FromPoints(L"Arial", 14));
        dc.SetBkMode(gfx::BkMode::Transparent);
        dc.DrawText(L"Arial 14 pt", Rect(8, 4, 312, 36), gfx::DT_SINGLELINE | gfx::DT_VCENTER);
        dc.SelectFont(gfx::Font::FromPoints(L"Calibri", 15, true));
        dc.SetTextColor(Colour(0, 0, 180));
        dc.DrawText(L"Calibri \u2713 OK", Rect(160, 4, 312, 36),
                    gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_RIGHT);
        dc.SelectFont(gfx::Font::FromPoints(L"Roboto Condensed", 20));
        dc.SetTextColor(Colour(0, 0, 0));
        dc.DrawText(L"12:34", Rect(212, 40, 312, 80),
                    gfx::DT_SINGLELINE | gfx::DT_CENTER | gfx::DT_VCENTER);
        dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::InsideFrame, 3, Colour(0, 120, 215)));
        dc.SelectBrush(gfx::Brush::Create(Colour(255, 255, 255)));
        dc.Rectangle(212, 86, 312, 160);
        dc.SelectPen(gfx::Pen::Null());
        dc.SelectBrush(gfx::Brush::Create(Colour(0, 180, 0)));
        dc.Ellipse(Rect(224, 96, 252, 124));
        dc.SelectPen(gfx::Pen::Black());
        dc.SelectBrush(gfx::Brush::Create(Colour(255, 0, 0)));
        const Point tri[] = {{262, 124}, {300, 124}, {281, 96}};
        dc.Polygon(tri);
        gfx::Image picture(16, 16);
        picture.Fill(kKey);
        {
            gfx::DrawContext pdc(picture);
            pdc.SelectPen(gfx::Pen::Null());
            pdc.SelectBrush(gfx::Brush::Create(Colour(0, 0, 255)));
            const Point diamond[] = {{8, 0}, {16, 8}, {8, 16}, {0, 8}};
            pdc.Polygon(diamond);
        }
        dc.TransparentBlt(Rect(230, 170, 262, 202), picture, picture.Bounds(), kKey);
        // What shows through the transparent label.
        dc.GradientFillV(Rect(20, 172, 200, 228), Colour(255, 255, 255), Colour(0, 120, 215));
    }
};

TEST(ComposedWindows, MatchGoldenPicture) {
    Harness h;
    ComposedTop top;
    top.SetBackgroundBrush(gfx::Brush::Create(kBackground));
    ASSERT_TRUE(top.CreateTopLevel(L"composed", {100, 100, 420, 340}, false));
    GraphWindow graph;
    ASSERT_TRUE(
        graph.Create(L"Graph", L"", WS_VISIBLE | WS_CLIPSIBLINGS, {20, 40, 200, 160}, &top, 1));
    TransparentLabel label;
    ASSERT_TRUE(label.Create(kStaticClass, L"Transparent label &over a gradient", WS_VISIBLE,
                             {20, 172, 200, 228}, &top, 2));
    label.SetFont(gfx::Font::FromPoints(L"Calibri", 13));
    h.RunUntilIdle();

    // A later repaint of the parent under the label repaints the label over it.
    top.InvalidateRect({20, 172, 200, 228}, true);
    h.RunUntilIdle();
    const int graph_paints = graph.paints;

    const gfx::Image frame = top.FrameBuffer().Clone();
    ASSERT_EQ(frame.GetSize(), (gfx::Size{320, 240}));
    EXPECT_EQ(probe(frame, 5, 100), kBackground);
    EXPECT_EQ(probe(frame, 20 + 25, 40 + 5), kGraphBack);
    EXPECT_EQ(probe(frame, 20 + 40, 40 + 110), Colour(255, 0, 0));
    EXPECT_EQ(probe(frame, 20 + 40, 40 + 112), kGraphBack);
    EXPECT_EQ(probe(frame, 20 + 20, 40 + 1), kGrid);
    EXPECT_EQ(probe(frame, 20 + 20, 40 + 4), kGraphBack);
    EXPECT_EQ(probe(frame, 20 + 30, 40 + 60), kCurve);
    EXPECT_EQ(probe(frame, 212, 86), Colour(0, 120, 215));
    EXPECT_EQ(probe(frame, 215, 89), Colour(255, 255, 255));
    EXPECT_EQ(probe(frame, 238, 110), Colour(0, 180, 0));
    EXPECT_EQ(probe(frame, 246, 186), Colour(0, 0, 255));
    EXPECT_EQ(probe(frame, 231, 171), kBackground);
    EXPECT_EQ(colour_histogram(frame).count(kKey.ToColorRef()), 0u);
    EXPECT_EQ(probe(frame, 20, 172), Colour(255, 255, 255));  // gradient under the label
    // The label's text shows over the gradient: dark pixels inside its rectangle.
    size_t dark = 0;
    for (int y = 172; y < 228; ++y)
        for (int x = 20; x < 200; ++x) {
            const Colour c = frame.GetPixel(x, y);
            dark += c.r < 60 && c.g < 60 && c.b < 90;
        }
    EXPECT_GT(dark, 50u);
    // The screen shows the same frame at the window's place.
    EXPECT_EQ(probe(h.Screen(), 100 + 212, 100 + 86), Colour(0, 120, 215));
    // The double-buffered child was not repainted for the label's repaint.
    EXPECT_EQ(graph.paints, graph_paints);

    // The same scene drawn straight into an image must give the same picture as drawn
    // through windows, so both tests share one golden.
    GoldenOptions options;
    options.channel_tolerance = 8;
    options.max_differing_pixels = size_t(frame.Width()) * size_t(frame.Height()) / 200;
    const GoldenResult result =
        compare_with_golden(frame,
                            std::filesystem::path(R6600_SOURCE_DIR) /
                                "tests/platform/gfx/golden/composed_screen.png",
                            options);
    EXPECT_TRUE(result.ok) << result.message;
}

}  // namespace
}  // namespace ui
