// The overlay elements of the diagnosis graphs: level bars, placement and frames, the cell
// grid, the pie chart, the phasor labels' hysteresis and the ISO badge, drawn headless and
// probed pixel by pixel.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphs/cell_grid.h"
#include "graphs/display_icon.h"
#include "graphs/display_phasor_diagram.h"
#include "graphs/display_value.h"
#include "graphs/pie_chart.h"
#include "plot_fixture.h"
#include "system/gui/text_measure.h"
#include "texts/view_setting_texts.h"
#include "widgets/drawing_style.h"

namespace {

// The test colours differ from each other, so one probed pixel tells which brush or pen painted
// it.
constexpr gfx::Colour kShade{60, 60, 60};
constexpr gfx::Colour kSemaphore{1, 2, 3};
constexpr gfx::Colour kPhase{0, 200, 0};

// The bar index goes into the red channel, giving each bar a colour of its own: bar 0 is (100,
// 200, 0) and bar 19 is (119, 200, 0).
gfx::Colour lit_colour(int i) {
    return gfx::Colour(uint8_t(100 + i), 200, 0);
}

// Fills the shared style and font table with known colours and fonts, then lets each test draw
// into an image in memory and probe its pixels.
class Overlay : public test::PlotTest {
  protected:
    void SetUp() override {
        PlotTest::SetUp();
        DrawingStyle& s = plot_style();
        FontTableNormal().Build(L"DejaVu Sans", 400);
        s.Fonts[style::FontSmall] = gfx::Font::Create(L"DejaVu Sans", -16, 400);
        s.Fonts[style::FontSmallBold] = gfx::Font::Create(L"DejaVu Sans", -16, 700);
        for (int i = 0; i < 20; ++i)
            s.LevelBrushes[size_t(i)] = gfx::Brush::Create(lit_colour(i));
        s.GraphShadeBrush = gfx::Brush::Create(kShade);
        s.GraphColors[20] = kSemaphore;
        dc_.SetTextColor(test::kTextColour);
    }
    void TearDown() override {
        // The font table is shared, so it is emptied again before the base fixture is torn down.
        FontTableNormal() = gfx::FontTable();
        PlotTest::TearDown();
    }
    // Draws into the inherited image_, which is constructed before this member. Whatever goes
    // through dc_ can be probed there.
    gfx::DrawContext dc_{image_};
};

// A full scale of 255 over 20 bars is 12.75 per bar. Level 1 already lights the first bar, 13 is
// just past one step and lights two, and 255 lights all 20.
TEST_F(Overlay, LevelLightsOneBarPerTwentiethAndZeroShowsUndef) {
    DisplayIconBars bars;
    bars.PlaceWithLabel(gfx::Rect(0, 0, 400, 200), false);
    struct Case {
        uint8_t level;
        int lit;
    };
    for (const Case c : {Case{1, 1}, Case{13, 2}, Case{255, 20}}) {
        image_.Fill(test::kBackground);
        bars.DrawLevel(dc_, L"", c.level);
        for (int i = 0; i < 20; ++i) {
            const gfx::Rect r = bars.BarRect(i);
            const gfx::Colour expected = i < c.lit ? lit_colour(i) : kShade;
            // The bottom edge of a rectangle is exclusive, so its last painted row is bottom - 1.
            EXPECT_EQ(image_.GetPixel(r.left, r.bottom - 1), expected)
                << "level " << int(c.level) << " bar " << i;
        }
    }
    image_.Fill(test::kBackground);
    // Zero means that there is no level, not a low one. Even the shaded bars must be absent, which
    // is why both colours are counted.
    bars.DrawLevel(dc_, L"", 0);
    EXPECT_EQ(CountColour(bars.BarArea(), kShade), 0);
    EXPECT_EQ(CountColour(bars.BarArea(), lit_colour(0)), 0);
    EXPECT_GT(CountNotBackground(bars.BarArea()), 0);  // the "undef" text
}

// At 25 pixels for 20 bars the pitch is 1, and the gap takes all of it, so the regular bar width
// is 0. The remainder of 5 gives one pixel to each of the first five bars.
TEST_F(Overlay, NarrowBarAreaGivesOnePixelBarsForTheRemainderOnly) {
    DisplayIconBars bars;
    bars.PlaceWithLabel(gfx::Rect(10, 0, 35, 100), false);
    EXPECT_EQ(bars.BarGrid().barWidth, 0);
    EXPECT_EQ(bars.BarGrid().widthRemainder, 5);
    // Draw takes the number of lit bars itself, while DrawLevel above takes a level from 0 to 255.
    bars.Draw(dc_, L"", 20);
    // Bars 0 to 4 are one pixel wide with a pixel between them; the others fill nothing.
    int columns = 0;
    for (int x = 10; x < 35; ++x)
        columns += image_.GetPixel(x, 99) != test::kBackground;
    EXPECT_EQ(columns, 5);
    EXPECT_EQ(image_.GetPixel(10, 99), lit_colour(0));
    // A widened bar and its gap take two pixels, so bar 4 starts at 10 + 4 * 2 = 18.
    EXPECT_EQ(image_.GetPixel(18, 99), lit_colour(4));

    // Below 20 pixels the bar width is negative: nothing is filled, nothing fails.
    image_.Fill(test::kBackground);
    bars.PlaceWithLabel(gfx::Rect(10, 0, 25, 100), false);
    bars.Draw(dc_, L"", 20);
    EXPECT_EQ(CountNotBackground(gfx::Rect(0, 0, 40, 100)), 0);
}

TEST_F(Overlay, ValueRowWidensTheValueToItsTextAndNeverGrowsBack) {
    DisplayValue row;
    row.SetCurrentLabel(L"I", L"\u2081");
    row.SetUnit(L"A");
    row.SetRect(gfx::Rect(0, 0, 400, 60));
    row.Draw(dc_, 4.25);
    const int32_t fitted = row.FontIndex();
    ASSERT_GE(fitted, 0);
    ASSERT_LT(fitted, 29);  // the largest font is higher than the row
    const double wide = -123456789.125;
    const std::wstring text = format_value_precision(wide);
    // The text must be longer than the seven characters of "-888.88", otherwise the row would have
    // no reason to widen the value.
    ASSERT_GT(text.size(), 7u);
    row.Draw(dc_, wide);
    // The same row is drawn twice on purpose: the font fitted to the short value is the upper
    // limit for the wide one.
    EXPECT_LE(row.FontIndex(), fitted);
    const DisplayValueItem& value = row.Item(3);
    const int32_t textWidth = measure_text_with_font(value.font, text).cx;
    // Shows that the text is also wider in pixels, so the next check cannot pass with the width of
    // "-888.88".
    EXPECT_GT(textWidth, measure_text_with_font(value.font, L"-888.88").cx);
    EXPECT_EQ(value.width, textWidth);
    int32_t sum = 0;
    for (size_t i = 0; i < DisplayValue::kItemCount; ++i)
        sum += row.Item(i).width;
    // The widths of the items together must leave at least 10 pixels of the inner rectangle free,
    // even with the widened value.
    EXPECT_LE(sum, row.InnerRect().Width() - 10);
    EXPECT_LE(row.Item(5).cell.right, row.InnerRect().right);
    // The subscript sits lower than the symbol's middle, on its baseline.
    EXPECT_GT(row.Item(1).cell.top + row.Item(1).cell.Height() / 2,
              row.Item(0).cell.top + row.Item(0).cell.Height() / 2);
}

// Counts how often the display is placed, so a test can tell a real change from a repeated
// setting.
class CountingDisplay : public Display {
  public:
    void OnPlaced() override { ++placed; }
    int placed = 0;
};

TEST_F(Overlay, FramingTheSameWayDoesNotPlaceAgain) {
    CountingDisplay d;
    d.SetRect(gfx::Rect(10, 20, 110, 70));
    ASSERT_EQ(d.placed, 1);
    // A display starts without a frame, so this changes nothing and must not place it again.
    d.SetFramed(false);
    EXPECT_EQ(d.placed, 1);
    d.SetFramed(true);
    EXPECT_EQ(d.placed, 2);
    // The frame takes 3 pixels on each side: 10 to 110 becomes 13 to 107, and 20 to 70 becomes 23
    // to 67. The outer region keeps the full rectangle.
    EXPECT_EQ(d.InnerRect(), gfx::Rect(13, 23, 107, 67));
    EXPECT_EQ(d.InnerRegion().BoundingBox(), gfx::Rect(13, 23, 107, 67));
    EXPECT_EQ(d.OuterRegion().BoundingBox(), gfx::Rect(10, 20, 110, 70));
    d.SetFramed(true);
    EXPECT_EQ(d.placed, 2);
}

TEST_F(Overlay, CellGridSpreadsTheRemainderAndEndsAtTheEdge) {
    CellGrid grid(gfx::Point{10, 0}, gfx::Size{100, 40});
    // Two gaps of 1 leave 98 of the 100 pixels, or 32.67 per column. With the edges rounded to
    // whole pixels the columns are 33, 32 and 33 wide, and the last one ends exactly at 110.
    grid.Split(1, 3, 1, 1);
    EXPECT_EQ(grid.Cell(0, 0), gfx::Rect(10, 0, 43, 40));
    EXPECT_EQ(grid.Cell(0, 1), gfx::Rect(44, 0, 76, 40));
    EXPECT_EQ(grid.Cell(0, 2), gfx::Rect(77, 0, 110, 40));
    // Outside the grid: the whole rectangle.
    EXPECT_EQ(grid.Cell(1, 0), gfx::Rect(10, 0, 110, 40));
    grid.Clear();
    EXPECT_EQ(grid.Cell(0, 0), gfx::Rect(10, 0, 110, 40));

    // Without room every span is empty at the start; a gap as large as the pitch is dropped.
    CellGrid empty(50, 10, 50, 30);
    empty.Split(2, 4, 1, 1);
    EXPECT_EQ(empty.Cell(1, 3), gfx::Rect(50, 20, 50, 30));
    // Three spans over 9 pixels have a pitch of 3, and a gap of 3 would leave nothing of them.
    // Without the gap the spans touch: 0 to 3, then on to 6 and 9.
    const auto spans = split_span(0, 9, 3, 3);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0], CellGrid::Span(0, 3));
    EXPECT_EQ(spans[2], CellGrid::Span(6, 9));
}

TEST_F(Overlay, PieWithoutProportionsDrawsOnlyTheDisc) {
    const gfx::Colour slices[3] = {{200, 0, 0}, {0, 0, 200}, {200, 200, 0}};
    PieChart pie;
    pie.Place(gfx::Rect(0, 0, 300, 200));
    // The pie takes the largest centred square: the side is the height, 200, and (300 - 200) / 2 =
    // 50 pixels stay free at the left and right.
    EXPECT_EQ(pie.Square(), gfx::Rect(50, 0, 250, 200));
    pie.SetBrushes({gfx::Brush::Create(slices[0]), gfx::Brush::Create(slices[1]),
                    gfx::Brush::Create(slices[2])});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // None of these can be turned into shares: a sum of zero, a value that is not a number, an
    // infinite value and an empty list.
    const std::vector<std::vector<double>> none = {{0.0, 0.0}, {nan, 1.0}, {1.0, inf}, {}};
    for (const auto& values : none) {
        image_.Fill(test::kBackground);
        pie.SetValues(values);
        EXPECT_TRUE(pie.Angles().empty());
        pie.Draw(dc_);
        for (const gfx::Colour c : slices)
            EXPECT_EQ(CountColour(pie.Square(), c), 0);
        EXPECT_GT(CountColour(pie.Square(), test::kCursorColour), 0);  // the disc's outline
    }
    // Weights 1, 1, 2: halves of the left half are the first two slices, the right half the
    // third.
    image_.Fill(test::kBackground);
    pie.SetValues({1.0, 1.0, 2.0});
    pie.Draw(dc_);
    // The shares are 90, 90 and 180 degrees around the centre (150, 100). The slices run
    // counter-clockwise from the top, so the probes lie upper left, lower left and right.
    EXPECT_EQ(image_.GetPixel(110, 60), slices[0]);
    EXPECT_EQ(image_.GetPixel(110, 140), slices[1]);
    EXPECT_EQ(image_.GetPixel(200, 100), slices[2]);
}

TEST_F(Overlay, PhasorLabelsStayWhenTheyMoveFiveOrLess) {
    DisplayPhasorDiagram diagram;
    for (int k = 0; k < 3; ++k)
        diagram.SetPhaseColor(k, kPhase);
    diagram.SetRect(gfx::Rect(0, 0, 300, 300));
    diagram.Draw(dc_, 120.0f, 120.0f, 120.0f, false);
    const gfx::Point first = diagram.LabelAnchor(0);
    const gfx::Point angle = diagram.AngleAnchor(1);
    // Makes sure that something was drawn; otherwise the equal anchors below would prove nothing.
    EXPECT_GT(CountColour(gfx::Rect(0, 0, 300, 300), kPhase), 0);

    // The size stays the same and only the position moves, by 5 and 4 pixels. That is within the
    // limit, so the anchors keep their old values.
    diagram.SetRect(gfx::Rect(5, 4, 305, 304));
    diagram.Draw(dc_, 120.0f, 120.0f, 120.0f, false);
    EXPECT_EQ(diagram.LabelAnchor(0), first);
    EXPECT_EQ(diagram.AngleAnchor(1), angle);

    // The move is measured from the kept anchor, not from the last placement: this rectangle is 6
    // to the right of the first but only 1 to the right of the second. If it were measured from
    // the second, the label would stay.
    diagram.SetRect(gfx::Rect(6, 0, 306, 300));
    diagram.Draw(dc_, 120.0f, 120.0f, 120.0f, false);
    EXPECT_EQ(diagram.LabelAnchor(0).x, first.x + 6);
}

TEST_F(Overlay, ZonesOneAndTwoShowTheSameGreenBadgeWithTheirLetters) {
    DisplayIconIso iso;
    iso.Place(gfx::Rect(0, 0, 300, 100));
    const gfx::Rect badge = iso.BadgeRect();
    ASSERT_GT(badge.Width(), 10);
    const gfx::Colour green{0, 180, 0};
    int greens[2] = {};
    std::vector<gfx::Colour> letters[2];
    for (int zone : {1, 2}) {
        image_.Fill(test::kBackground);
        iso.Draw(dc_, L"ISO", L"2.8 mm/s", zone);
        greens[zone - 1] = CountColour(badge, green);
        EXPECT_GT(CountColour(badge, kSemaphore), 0) << zone;
        // Copies the whole badge. Both zones use the same green, so a difference between the two
        // copies must come from the letter.
        for (int y = badge.top; y < badge.bottom; ++y)
            for (int x = badge.left; x < badge.right; ++x)
                letters[zone - 1].push_back(image_.GetPixel(x, y));
    }
    EXPECT_GT(greens[0], badge.Width() * badge.Height() / 3);
    EXPECT_GT(greens[1], badge.Width() * badge.Height() / 3);
    EXPECT_NE(letters[0], letters[1]);  // "A" and "B"
    EXPECT_EQ(DisplayIconIso::ZoneLetter(1), L"A");
    EXPECT_EQ(DisplayIconIso::ZoneLetter(2), L"B");
    image_.Fill(test::kBackground);
    // The texts are the same as before, so only zone 0 can be the reason that the green is gone.
    iso.Draw(dc_, L"ISO", L"2.8 mm/s", 0);
    EXPECT_EQ(CountColour(badge, green), 0);
}

}  // namespace
