// The furniture of flat plot areas, probed on the pixels of a headless image.

#include <cmath>
#include <set>
#include <vector>

#include "graphs/axis_rounding.h"
#include "graphs/signal_window.h"
#include "plot_fixture.h"

namespace {

using gfx::Rect;
using test::kBackground;

class FurnitureTest : public test::PlotTest {
  protected:
    void SetUp() override {
        PlotTest::SetUp();
        area_.SetArea(Rect(0, 0, 600, 400), 0, false);  // plot (0, 0, 600, 400)
        for (Axe* a : {&area_.xAxis, &area_.yAxis}) {
            a->SetRoundRange(false);
            a->SetRangeMode(Axe::kFixedRange);
        }
        area_.xAxis.SetFixedRange(0.0, 600.0);  // one value per pixel
        area_.yAxis.SetFixedRange(0.0, 400.0);  // value v at pixel 400 - v
    }

    SignalWindowProporcional area_;
    gfx::DrawContext dc_{image_};
};

TEST_F(FurnitureTest, GridSkipsTheTickOnTheLeftEdge) {
    area_.SetArea(Rect(0, 0, 600, 400), 0, true);
    dc_.SelectFont(plot::axis_font());
    area_.xAxis.UpdateTicks(dc_);
    const auto& ticks = area_.xAxis.GetValues().GetTicks();
    ASSERT_GE(ticks.size(), 3u);

    // A grid rectangle whose left edge lies on the first tick (the frame is there).
    Rect grid = area_.plotRect;
    grid.left = ticks[0].pixel;
    area_.DrawGridX(dc_, grid, true);
    const int mid = (grid.top + grid.bottom) / 2;
    EXPECT_FALSE(Drawn(ticks[0].pixel, mid));
    EXPECT_TRUE(Drawn(ticks[1].pixel, mid));
    EXPECT_TRUE(Drawn(ticks[2].pixel, mid));
    EXPECT_EQ(dc_.GetPen(), plot::grid_dotted_pen());
}

TEST_F(FurnitureTest, MarkerOutsideTheXSpanDrawsNothing) {
    // The axis covers only the right half of the plot: its span ends there.
    area_.xAxis.SetPixelRange(300, 599);
    dc_.SelectPen(test::pen_of(test::kCursorColour));
    area_.DrawMarkerX(dc_, -100.0);  // pixel 0: inside the plot, outside the span
    EXPECT_EQ(CountNotBackground(Rect(0, 0, 600, 400)), 0);
    area_.DrawMarkerX(dc_, 100.0);
    EXPECT_TRUE(Drawn(area_.XPixelRounded(100.0), 200));
    EXPECT_EQ(dc_.GetBkMode(), gfx::BkMode::Transparent);
}

TEST_F(FurnitureTest, XorLevelDrawnTwiceRestoresEveryPixel) {
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            image_.SetPixel(x, y, gfx::Colour(uint8_t(x), uint8_t(y), uint8_t(x ^ y)));
    gfx::Image before(640, 480);
    gfx::DrawContext(before).BitBlt(Rect(0, 0, 640, 480), image_, {0, 0});

    // An axis value: the dB-free axis pixel transform of 100 is row 300.
    area_.DrawLevelXor(dc_, 100.0, gfx::Colour(0, 255, 0));
    const gfx::Colour on = image_.GetPixel(50, 300);
    const gfx::Colour was = before.GetPixel(50, 300);
    EXPECT_EQ(on, gfx::Colour(was.r, uint8_t(was.g ^ 255), was.b));
    EXPECT_EQ(dc_.GetROP2(), gfx::Rop2::CopyPen);
    area_.DrawLevelXor(dc_, 100.0, gfx::Colour(0, 255, 0));
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(image_.GetPixel(x, y), before.GetPixel(x, y)) << x << ", " << y;
}

TEST_F(FurnitureTest, FlagTicksDrawOneTickPerColumn) {
    // Ten indices per pixel; in XOR mode a second tick on a column would erase the first.
    area_.xAxis.SetFixedRange(0.0, 6000.0);
    dc_.SetROP2(gfx::Rop2::XorPen);
    std::vector<uint8_t> flags(100, 0);
    flags[40] = flags[41] = 1;  // column 4
    flags[80] = 1;              // column 8
    flags[90] = 2;              // not a flag of this kind
    area_.DrawFlagTicks(dc_, test::pen_of(test::kTriggerColour), flags.data(), 0, 99);
    EXPECT_TRUE(Drawn(4, 3));
    EXPECT_TRUE(Drawn(8, 3));
    EXPECT_FALSE(Drawn(9, 3));
    EXPECT_FALSE(Drawn(4, 0));  // starts one below the plot top
}

TEST_F(FurnitureTest, PointLabelStaysInsideThePlot) {
    // Left half: left-aligned right of the point; near the right edge: right-aligned, ending
    // at the point.
    area_.DrawPointLabel(dc_, 100.0, 200.0, true, true);
    EXPECT_GT(CountNotBackground(Rect(101, 150, 250, 230)), 0);
    EXPECT_EQ(CountNotBackground(Rect(0, 0, 100, 400)), 0);

    image_.Fill(kBackground);
    area_.DrawPointLabel(dc_, 590.0, 200.0, true, true);
    EXPECT_GT(CountNotBackground(Rect(450, 150, 590, 230)), 0);
    EXPECT_EQ(CountNotBackground(Rect(591, 0, 600, 400)), 0);

    // Near the top the label starts at the plot top (opaque: its cell fills from there).
    image_.Fill(kBackground);
    area_.DrawPointLabel(dc_, 100.0, 399.0, true, false);
    EXPECT_GT(CountNotBackground(Rect(100, 0, 300, 3)), 0);
    EXPECT_EQ(dc_.GetBkMode(), gfx::BkMode::Opaque);  // the context's default, restored
}

TEST_F(FurnitureTest, ExpWindowWithFallAtStartDecaysToFivePercentPerPixel) {
    // Height 400: the window rises 320 pixels from the base row 400 at x = 100.
    area_.DrawExpWindow(dc_, 100.0, 100.0, 110.0);
    EXPECT_TRUE(Drawn(100, 399));
    EXPECT_TRUE(Drawn(100, 81));
    // One pixel on: 5 % of 320 = 16 above the base; the next step starts there.
    EXPECT_TRUE(Drawn(101, 400 - 16));
    // From then on below one pixel: column 102 holds only the descent from row 384.
    EXPECT_EQ(CountNotBackground(Rect(102, 0, 103, 391)), 0);
    EXPECT_EQ(CountNotBackground(Rect(103, 0, 112, 399)), 0);
}

TEST_F(FurnitureTest, BandLabelsOfThirdOctavesKeepTheBandNearest1000) {
    std::vector<double> bands(31);
    for (int k = 0; k < 31; ++k)
        bands[size_t(k)] = 1000.0 * std::pow(2.0, (k - 17) / 3.0);
    for (const int width : {600, 300, 150}) {
        area_.SetArea(Rect(0, 0, width, 400), 0, false);
        area_.xAxis.SetIndexRange(0, 30);
        std::vector<AxeValue> ticks;
        area_.BuildBandTicks(ticks, dc_, bands.data(), 31, 0, 30, 3);
        ASSERT_GE(ticks.size(), 2u) << width;
        const double hw = std::trunc(area_.xAxis.StepWidth()) / 2;
        std::vector<int> indices;
        for (const AxeValue& t : ticks)
            indices.push_back(
                int(std::lround(area_.xAxis.GetDataPixelTransform()->Invert(t.pixel - int(hw)))));
        const int step = indices[1] - indices[0];
        EXPECT_TRUE(step == 3 || step == 6 || step == 12) << width << ": " << step;
        for (size_t i = 1; i < indices.size(); ++i)
            EXPECT_EQ(indices[i] - indices[i - 1], step) << width;
        EXPECT_NE(std::find(indices.begin(), indices.end(), 17), indices.end()) << width;
        bool has1000 = false;
        for (const AxeValue& t : ticks)
            has1000 |= t.text == L"1000";
        EXPECT_TRUE(has1000) << width;
    }
}

TEST_F(FurnitureTest, BandBarAndLevelSegmentsCoverTheirLastPixel) {
    dc_.SelectPen(test::pen_of(test::kSignalColour));
    area_.DrawLevelSegment(dc_, 10, 20, 100.0);
    EXPECT_TRUE(Drawn(20, 300));
    EXPECT_FALSE(Drawn(21, 300));
    area_.DrawLevelSegment(dc_, 30, 30, 100.0);  // one pixel: still visible
    EXPECT_TRUE(Drawn(30, 300));
    EXPECT_TRUE(Drawn(31, 300));

    image_.Fill(kBackground);
    dc_.SelectBrush(gfx::Brush::Create(test::kSignalColour));
    area_.DrawSteps(dc_, std::vector<double>{50, 100, 150}.data(), 0, 2);
    for (int x = 0; x <= 2; ++x)
        EXPECT_TRUE(Drawn(x, 350 - 50 * x)) << x;
}

TEST_F(FurnitureTest, CrosshairCrossesThePlotWithTheCursorPen) {
    area_.DrawCrosshair(dc_, 150.0, 100.0, 300.0);  // column 150, rows 300 and 100
    EXPECT_EQ(dc_.GetPen(), plot::cursor_pen());
    const int px = area_.XPixelRounded(150.0);
    for (int y : {1, 200, 398})
        EXPECT_EQ(image_.GetPixel(px, y), test::kCursorColour) << "column at row " << y;
    for (double v : {100.0, 300.0}) {
        const int py = area_.YPixelRounded(v);
        for (int x : {1, 300, 598})
            EXPECT_EQ(image_.GetPixel(x, py), test::kCursorColour) << "row " << py << " at " << x;
    }
    // Nothing but the three lines.
    EXPECT_EQ(CountNotBackground(Rect(px + 1, 0, 600, area_.YPixelRounded(300.0))), 0);
}

TEST_F(FurnitureTest, TriangleMarkerHangsUnderThePlotAtTheNearestIndex) {
    dc_.SelectPen(test::pen_of(test::kSignalColour));
    dc_.SelectBrush(gfx::Brush::Create(test::kSignalColour));
    area_.DrawTriangleMarker(dc_, 99.6);  // the index nearest 99.6 is 100
    const int p = area_.XPixelRounded(100.0);
    const int a = plot::TickLength() / 2 + 1;
    const int bottom = area_.plotRect.bottom;
    EXPECT_EQ(CountNotBackground(Rect(0, 0, 640, bottom + 2)), 0);   // nothing above the tip
    EXPECT_EQ(image_.GetPixel(p, bottom + 2), test::kSignalColour);  // the tip
    // The base spans p - a .. p + a, filled between.
    for (int x : {p - a, p, p + a})
        EXPECT_EQ(image_.GetPixel(x, bottom + 2 * a + 1), test::kSignalColour) << x;
    EXPECT_EQ(image_.GetPixel(p, bottom + a + 1), test::kSignalColour);  // filled inside
    EXPECT_FALSE(Drawn(p - a - 2, bottom + 2 * a + 1));
    EXPECT_FALSE(Drawn(p + a + 2, bottom + 2 * a + 1));
    EXPECT_EQ(CountNotBackground(Rect(0, bottom + 2 * a + 3, 640, 480)), 0);
}

TEST_F(FurnitureTest, RightTextSitsAtTheTopRightAndMovesDownByLines) {
    dc_.SelectFont(plot::axis_font());
    dc_.SetTextColor(test::kTextColour);
    dc_.SetBkMode(gfx::BkMode::Transparent);
    const int h = dc_.GetTextMetrics().height;
    area_.DrawTextRight(dc_, L"&WW", 0);  // "&" is no prefix: it is drawn
    EXPECT_GT(CountNotBackground(Rect(500, 0, 600, h)), 0);
    EXPECT_EQ(CountNotBackground(Rect(0, 0, 400, 400)), 0);
    EXPECT_EQ(CountNotBackground(Rect(0, h, 640, 480)), 0);
    const int width = dc_.GetTextExtent(L"&WW").cx;

    image_.Fill(kBackground);
    area_.DrawTextRight(dc_, L"&WW", 3);
    EXPECT_EQ(CountNotBackground(Rect(0, 0, 640, 3 * h)), 0);
    EXPECT_GT(CountNotBackground(Rect(600 - width, 3 * h, 600, 4 * h)), 0);
    EXPECT_EQ(CountNotBackground(Rect(0, 4 * h, 640, 480)), 0);
    EXPECT_EQ(CountNotBackground(Rect(0, 0, 600 - width - 1, 480)), 0);
}

}  // namespace
