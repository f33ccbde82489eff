// The drawing helpers, the text layout helpers and the drawn text grid, probed in small
// white pictures.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "ink.h"
#include "platform/gfx/brush.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/font.h"
#include "platform/gfx/pen.h"
#include "system/gui/drawable_text_grid.h"
#include "system/gui/drawing_helpers.h"
#include "system/gui/font_run_line.h"
#include "system/gui/text_layout_helpers.h"
#include "system/gui/text_measure.h"
#include "system/gui/text_table.h"

namespace {

using gfx::Colour;
using gfx::Point;
using gfx::Rect;

const Colour kWhite(255, 255, 255);

gfx::Image white_image(int w, int h) {
    gfx::Image image(w, h);
    image.Fill(kWhite);
    return image;
}

TEST(DrawingHelpers, CheckMarkReachesBothArmsAndLeavesTheTopOpen) {
    gfx::Image image = white_image(20, 20);
    gfx::DrawContext dc(image);
    dc.SetTextColor(Colour(0, 0, 0));
    utils::draw_check_mark(dc, Rect(0, 0, 20, 20));
    // At least three quarters of the way from white to the text colour.
    for (Point p : {Point{5, 10}, Point{15, 10}}) {
        const Colour c = image.GetPixel(p.x, p.y);
        EXPECT_LE(c.r, 64) << p.x;
        EXPECT_LE(c.g, 64) << p.x;
    }
    EXPECT_EQ(image.GetPixel(10, 5), kWhite);
}

class TextAroundPoint : public ::testing::Test {
  protected:
    static constexpr Point kAnchor{100, 100};

    gfx::Image Draw(float angle) {
        gfx::Image image = white_image(200, 200);
        gfx::DrawContext dc(image);
        dc.SelectFont(gfx::Font::Create(L"Arial", -16));
        dc.SetBkMode(gfx::BkMode::Transparent);
        utils::draw_text_around_point(dc, L"HH", kAnchor, angle);
        return image;
    }
    test::InkBox Ink(float angle) { return test::ink_box(Draw(angle), kWhite); }
};

TEST_F(TextAroundPoint, SidesAreCentredOnTheAnchor) {
    const int ax = kAnchor.x, ay = kAnchor.y;
    const test::InkBox left = Ink(0), below = Ink(90), right = Ink(180), above = Ink(270);
    ASSERT_FALSE(left.empty || below.empty || right.empty || above.empty);
    EXPECT_LE(left.right, ax);
    EXPECT_NEAR(left.CentreY2(), 2 * ay, 4);
    EXPECT_GE(below.top, ay);
    EXPECT_NEAR(below.CentreX2(), 2 * ax, 4);
    EXPECT_GE(right.left, ax);
    EXPECT_NEAR(right.CentreY2(), 2 * ay, 4);
    EXPECT_LE(above.bottom, ay);
    EXPECT_NEAR(above.CentreX2(), 2 * ax, 4);
    // Each stays close to the anchor on its side.
    EXPECT_GE(left.right, ax - 4);
    EXPECT_LE(below.top, ay + 6);
    EXPECT_LE(right.left, ax + 4);
    EXPECT_GE(above.bottom, ay - 6);
}

TEST_F(TextAroundPoint, DiagonalsPutACornerAtTheAnchor) {
    const int ax = kAnchor.x, ay = kAnchor.y;
    struct Case {
        float angle;
        bool text_left, text_above;  // where the text lies from the anchor
    } const cases[] = {
        {45, true, false},    // top-right corner at the anchor
        {135, false, false},  // top-left
        {225, false, true},   // bottom-left
        {315, true, true},    // bottom-right
        {-45, true, true},
        {FLT_MAX, false, false},  // missing value: top-left corner at the anchor
    };
    for (const Case& c : cases) {
        const test::InkBox ink = Ink(c.angle);
        ASSERT_FALSE(ink.empty);
        if (c.text_left) {
            EXPECT_LE(ink.right, ax) << c.angle;
            EXPECT_GE(ink.right, ax - 4) << c.angle;
        } else {
            EXPECT_GE(ink.left, ax) << c.angle;
            EXPECT_LE(ink.left, ax + 4) << c.angle;
        }
        if (c.text_above) {
            EXPECT_LE(ink.bottom, ay) << c.angle;
            EXPECT_GE(ink.bottom, ay - 6) << c.angle;
        } else {
            EXPECT_GE(ink.top, ay) << c.angle;
            EXPECT_LE(ink.top, ay + 6) << c.angle;
        }
    }
}

TEST_F(TextAroundPoint, WrappedAnglesPlaceLikeTheirEquivalents) {
    EXPECT_TRUE(test::same_pixels(Draw(360), Draw(0)));
    EXPECT_TRUE(test::same_pixels(Draw(720), Draw(0)));
    EXPECT_TRUE(test::same_pixels(Draw(-90), Draw(270)));
    EXPECT_TRUE(test::same_pixels(Draw(std::nanf("")), Draw(FLT_MAX)));
}

TEST(DrawingHelpers, FillClipBoxIsAPatternCopyEvenInXorMode) {
    gfx::Image image = white_image(50, 40);
    gfx::DrawContext dc(image);
    const gfx::BrushPtr before = gfx::Brush::Create(Colour(0, 255, 0));
    dc.SelectBrush(before);
    dc.SelectClipRect(Rect(10, 10, 30, 20));
    dc.SetROP2(gfx::Rop2::XorPen);
    utils::fill_clip_box(dc, gfx::Brush::Create(Colour(255, 0, 0)));
    EXPECT_EQ(dc.GetBrush(), before);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            EXPECT_EQ(image.GetPixel(x, y),
                      Rect(10, 10, 30, 20).Contains(x, y) ? Colour(255, 0, 0) : kWhite)
                << x << "," << y;
}

TEST(DrawingHelpers, ThickLinesAndPenColours) {
    gfx::Image image = white_image(30, 30);
    gfx::DrawContext dc(image);
    dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 1, Colour(0, 0, 255)));
    EXPECT_EQ(utils::current_pen_color(dc), gfx::rgb(0, 0, 255));
    utils::draw_thick_hline(dc, 2, 10, 20, 10, 2);  // rows 8 to 12
    utils::draw_thick_vline(dc, 25, 2, 25, 20, 1);  // columns 24 to 26
    const test::InkBox h = test::ink_box(image, kWhite, Rect(0, 0, 22, 30));
    EXPECT_EQ(h.top, 8);
    EXPECT_EQ(h.bottom, 13);
    EXPECT_EQ(h.right, 20);  // the end point is not drawn
    const test::InkBox v = test::ink_box(image, kWhite, Rect(22, 0, 30, 30));
    EXPECT_EQ(v.left, 24);
    EXPECT_EQ(v.right, 27);
    dc.SelectPen(gfx::Pen::Null());
    EXPECT_EQ(utils::current_pen_color(dc), 0u);
    EXPECT_EQ(utils::pen_color(*gfx::Pen::Create(gfx::PenStyle::Dot, 1, Colour(1, 2, 3))),
              gfx::rgb(1, 2, 3));
}

TEST(DrawingHelpers, RoundRectColoursEverySideAndRoundsItsCorners) {
    for (uint8_t radius : {uint8_t(0), uint8_t(8)}) {
        gfx::Image image = white_image(60, 60);
        gfx::DrawContext dc(image);
        utils::draw_round_rect(&dc, Rect(10, 10, 50, 40), gfx::rgb(0, 0, 255), radius, 1.0f);
        // Right and bottom sides lie on the exclusive edges.
        for (Point p : {Point{30, 10}, Point{30, 40}, Point{10, 25}, Point{50, 25}})
            EXPECT_EQ(image.GetPixel(p.x, p.y), Colour(0, 0, 255)) << p.x << "," << p.y;
        const bool corner_inked = !(image.GetPixel(10, 10) == kWhite);
        EXPECT_EQ(corner_inked, radius == 0);
    }
    utils::draw_round_rect(nullptr, Rect(0, 0, 10, 10), 0, 2, 1.0f);  // nothing, no crash
}

TEST(DrawingHelpers, DashedCircleStartsAtThreeOClockClockwise) {
    gfx::Image image = white_image(100, 100);
    gfx::DrawContext dc(image);
    utils::draw_circle(dc, gfx::rgb(0, 0, 0), 1.0f, {50, 50}, 40, true);
    // The first dash runs from (90, 50) down on the screen; just above it is the gap at the
    // end of the circle (its length is not a whole number of dashes).
    EXPECT_LT(image.GetPixel(90, 52).r, 64);
    EXPECT_GT(image.GetPixel(90, 46).r, 192);
}

// The arc runs clockwise on the screen from its start angle (GDI+ degrees from three
// o'clock); the ellipse outline fills its rectangle's edges and leaves the inside.
TEST(DrawingHelpers, ArcAndEllipseOutlines) {
    gfx::Image image = white_image(100, 100);
    gfx::DrawContext dc(image);
    utils::draw_arc(dc, gfx::rgb(0, 0, 255), 3.0f, Rect(10, 10, 90, 90), 0.0f, 90.0f);
    // From three o'clock down to six: the lower right quarter only.
    const test::InkBox arc = test::ink_box(image, kWhite);
    ASSERT_FALSE(arc.empty);
    EXPECT_GE(arc.left, 47);
    EXPECT_GE(arc.top, 47);
    EXPECT_LE(arc.right, 93);
    EXPECT_LE(arc.bottom, 93);
    const Colour mid = image.GetPixel(78, 78);  // 45 degrees: 28 pixels out along both axes
    EXPECT_LT(mid.r, 128);
    EXPECT_GT(mid.b, 192);

    image.Fill(kWhite);
    utils::draw_ellipse(dc, gfx::rgb(255, 0, 0), Rect(20, 30, 80, 70));
    const test::InkBox ellipse = test::ink_box(image, kWhite);
    EXPECT_NEAR(ellipse.left, 20, 1);
    EXPECT_NEAR(ellipse.right, 80, 1);
    EXPECT_NEAR(ellipse.top, 30, 1);
    EXPECT_NEAR(ellipse.bottom, 70, 1);
    EXPECT_EQ(image.GetPixel(50, 50), kWhite);
    EXPECT_EQ(image.GetPixel(50, 45), kWhite);
    const Colour side = image.GetPixel(50, 30);
    EXPECT_GT(side.r, 192);
    EXPECT_LT(side.g, 192);
}

class TextLayoutTest : public ::testing::Test {
  protected:
    TextLayoutTest() : image_(white_image(200, 120)), dc_(image_) {
        dc_.SelectFont(gfx::Font::Create(L"Arial", -13));
        dc_.SetBkMode(gfx::BkMode::Transparent);
    }
    gfx::Image image_;
    gfx::DrawContext dc_;
};

TEST_F(TextLayoutTest, TableRowsEndAtTheRightEdge) {
    TextTable table;
    table.SetMinWidths(0, 2, 0);
    table.SetColumnFlags(2, 2, 2);
    table.AddRow(L"a", L"b", L"c");
    table.AddRow(std::vector<std::wstring>{L"dd", L"e"});
    table.AddRow(std::vector<std::wstring>{L"fff"});
    // More cells than widths and flags: the extra column is left-aligned at its text's
    // width, so it still ends at the edge.
    table.AddRow(std::vector<std::wstring>{L"1", L"2", L"3", L"4"});
    table.Draw(dc_, Rect(0, 0, 200, 120));
    const gfx::Size m = measure_text(dc_, L"M");
    for (int row = 0; row < 4; ++row) {
        const test::InkBox ink =
            test::ink_box(image_, kWhite, Rect(0, row * m.cy, 200, (row + 1) * m.cy));
        ASSERT_FALSE(ink.empty) << row;
        EXPECT_LE(ink.right, 200) << row;
        EXPECT_GE(ink.right, 196) << row;
    }
    // The middle column is at least two "M" wide: "a" ends left of it and of "c".
    const test::InkBox a = test::ink_box(
        image_, kWhite, Rect(0, 0, 200 - measure_text(dc_, L"c").cx - 2 * m.cx, m.cy));
    const test::InkBox first_row = test::ink_box(image_, kWhite, Rect(0, 0, 200, m.cy));
    EXPECT_FALSE(a.empty);
    EXPECT_EQ(a.left, first_row.left);
}

TEST_F(TextLayoutTest, TextLinesAreCentredAndGiveTheirBox) {
    const int h = text_height(dc_);
    const int w = measure_text(dc_, L"BBBB").cx;
    Rect r(0, 0, 200, 100);
    const int right = utils::draw_text_lines(dc_, r, {L"A", L"BBBB", L"C"});
    // Three lines: the first starts h x 1 + h / 2 above the middle.
    EXPECT_EQ(r.bottom, 50 - h - h / 2 + 3 * h);
    EXPECT_EQ(r.left, 100 - w / 2);
    EXPECT_EQ(r.right, r.left + w);
    EXPECT_EQ(right, r.right);
    const test::InkBox ink = test::ink_box(image_, kWhite);
    EXPECT_GE(ink.top, 50 - h - h / 2);
    EXPECT_LE(ink.bottom, r.bottom);
    EXPECT_GE(ink.left, r.left - 1);
    EXPECT_LE(ink.right, r.right + 1);
}

TEST_F(TextLayoutTest, SuffixFollowsTheCentredText) {
    utils::draw_text_with_suffix(dc_, Rect(0, 0, 200, 40), L"MMM", L"&x");
    const int w = measure_text(dc_, L"MMM").cx;
    const int x = w / 2 + 100 + 1;
    // "&x" drawn without prefix processing shows the ampersand right after the text.
    const test::InkBox text = test::ink_box(image_, kWhite, Rect(0, 0, x, 40));
    const test::InkBox suffix = test::ink_box(image_, kWhite, Rect(x, 0, 200, 40));
    ASSERT_FALSE(suffix.empty);
    EXPECT_NEAR(text.CentreX2(), 200, 3);
    EXPECT_GE(suffix.right - suffix.left, measure_text(dc_, L"&x").cx - 3);
}

TEST(FontRunLine, BaseSizeClampsTheGradedFonts) {
    SkinResources skin;
    for (int i = 0; i < 9; ++i)
        skin.gradedFonts[size_t(i)] = gfx::Font::FromPoints(L"Arial", 6 + 2 * i);
    FontRunLine line(skin);
    line.Add(L"Ab", -3);
    line.Add(L"Cd", 10);
    line.Add(L"Ef", 2);
    EXPECT_EQ(line.At(0).font, nullptr);
    line.SetBaseSize(1);
    EXPECT_EQ(line.At(0).font, skin.gradedFonts[0]);
    EXPECT_EQ(line.At(1).font, skin.gradedFonts[8]);
    EXPECT_EQ(line.At(2).font, skin.gradedFonts[3]);
    const gfx::Size size = line.Measure();
    EXPECT_EQ(size.cx, skin.gradedFonts[0]->Measure(L"Ab").cx +
                           skin.gradedFonts[8]->Measure(L"Cd").cx +
                           skin.gradedFonts[3]->Measure(L"Ef").cx);
    EXPECT_EQ(size.cy, skin.gradedFonts[8]->Measure(L"Cd").cy);

    gfx::Image image = white_image(300, 80);
    gfx::DrawContext dc(image);
    dc.SetBkMode(gfx::BkMode::Transparent);
    line.Draw(dc, Rect(10, 0, 300, 80));
    const test::InkBox ink = test::ink_box(image, kWhite);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 10 + size.cx + 2);
    EXPECT_NEAR(ink.CentreY2(), 80, 16);
}

class TextGridTest : public ::testing::Test {
  protected:
    void SetUp() override {
        font_ = gfx::Font::Create(L"Arial", -13);
        grid_.Setup(3, 2, font_.get());
        grid_.SetCell(L"1.5", 0, 0);
        grid_.SetCell(L"mm/s", 0, 1);
        h_ = font_->Metrics().height;
    }
    gfx::FontPtr font_;
    DrawableTextGrid grid_;
    int h_ = 0;
};

TEST_F(TextGridTest, FitWidensOnlyNarrowColumns) {
    grid_.SetCell(L"a long caption of a cell", 1, 0, true);
    EXPECT_EQ(grid_.Width(0), font_->Measure(L"a long caption of a cell").cx + 5);
    grid_.SetCell(L"x", 2, 0, true);  // narrower: the column keeps its width
    EXPECT_EQ(grid_.Width(0), font_->Measure(L"a long caption of a cell").cx + 5);
    grid_.SetCell(L"wide text outside", 5, 1, true);
    EXPECT_EQ(grid_.Width(1), TextGrid::kDefaultColumnWidth);
    EXPECT_EQ(grid_.Cell(1, 0), L"a long caption of a cell");
}

TEST_F(TextGridTest, DrawsRightAlignedRowsThatFit) {
    gfx::Image image = white_image(200, 100);
    gfx::DrawContext dc(image);
    const gfx::FontPtr before = dc.GetFont();
    EXPECT_EQ(grid_.Draw(dc, Rect(0, 10, 200, 10 + 2 * h_ + 3)), 2);
    EXPECT_EQ(grid_.RowHeight(), h_);
    EXPECT_EQ(grid_.DrawnRect(), Rect(120, 10, 200, 10 + 2 * h_));
    EXPECT_EQ(dc.GetFont(), before);
    EXPECT_EQ(dc.GetBkMode(), gfx::BkMode::Opaque);
    // The frame: its left edge at right - 2 x 40, its right edge on the last column.
    EXPECT_EQ(image.GetPixel(120, 12), Colour(0, 0, 0));
    EXPECT_EQ(image.GetPixel(199, 12), Colour(0, 0, 0));
    EXPECT_EQ(image.GetPixel(119, 12), kWhite);
    // Nothing below the rows drawn.
    EXPECT_TRUE(test::ink_box(image, kWhite, Rect(0, 10 + 2 * h_ + 1, 200, 100)).empty);
}

TEST_F(TextGridTest, DrawsNothingInARectangleLowerThanTwoRows) {
    gfx::Image image = white_image(200, 100);
    gfx::DrawContext dc(image);
    EXPECT_EQ(grid_.Draw(dc, Rect(0, 0, 200, 2 * h_ - 1)), 1);
    EXPECT_EQ(grid_.Draw(dc, Rect(0, 0, 200, 0)), 0);
    EXPECT_TRUE(grid_.DrawnRect().IsEmpty());
    EXPECT_TRUE(test::ink_box(image, kWhite).empty);
}

}  // namespace
