// Plot-area geometry: layouts, regions, equal scales, the circular layout and mapping, the
// range of index plots and the cursors before any drawing.

#include <cmath>
#include <numbers>

#include "graphs/signal_window.h"
#include "plot_fixture.h"

namespace {

using gfx::Rect;
using test::PlotTest;

// Layout results depend on both the class and the last SetArea argument: true reserves bands for
// axis labels, false with a line count reserves header lines at the top.
TEST_F(PlotTest, LayoutsLeaveTheLabelBandsOrTheHeaderLines) {
    SignalWindow2D area;
    area.SetArea(Rect(0, 0, 400, 300), 3, true);
    // With labels on, the line count of 3 takes nothing from the top, which stays at 0.
    EXPECT_EQ(area.plotRect, Rect(plot::YLabelBand(), 0, 395, 300 - plot::XLabelBand()));
    // The region ends one pixel further right and down than plotRect, because a region excludes
    // its right and bottom edges while the plot draws on them.
    EXPECT_EQ(area.plotRegion.BoundingBox(),
              Rect(plot::YLabelBand(), 0, 396, 301 - plot::XLabelBand()));
    EXPECT_TRUE(area.plotRegion.IsRect());
    EXPECT_EQ(area.areaRect, Rect(0, 0, 400, 300));
    EXPECT_EQ(area.titleRect, Rect(0, 0, 400, 300));
    EXPECT_EQ(area.xAxis.GetFirstPixel(), plot::YLabelBand());
    EXPECT_EQ(area.xAxis.GetLastPixel(), 395);
    // The y axis runs from the bottom row up to row 0, so larger values get smaller pixel rows.
    EXPECT_EQ(area.yAxis.GetFirstPixel(), 300 - plot::XLabelBand());
    EXPECT_EQ(area.yAxis.GetLastPixel(), 0);

    gfx::DrawContext measure;
    measure.SelectFont(plot::axis_font());
    EXPECT_EQ(area.lineHeight, measure.GetTextMetrics().height);

    area.showYLabels = false;
    // SetArea overwrites fontIndex, so a value set beforehand does not survive the layout.
    area.fontIndex = 3;
    area.SetArea(Rect(0, 0, 400, 300), 0, true);
    EXPECT_EQ(area.plotRect.left, plot::EdgeMargin());
    EXPECT_EQ(area.fontIndex, 7);

    SignalWindowStatic header;
    header.SetArea(Rect(10, 20, 210, 120), 2, false);
    measure.SelectFont(plot::small_bold_font());
    const int h = measure.GetTextMetrics().height;
    EXPECT_EQ(header.lineHeight, h);
    // Only the top moves, by two lines of the small bold font; the other three edges stay those of
    // the given rectangle.
    EXPECT_EQ(header.plotRect, Rect(10, 20 + 2 * h, 210, 120));
}

TEST_F(PlotTest, EqualScaleWidensTheLongerSide) {
    struct Case {
        int width, height;
        double xSpan, ySpan;
    };
    // Both axes start with a span of 1. The shorter side keeps it, giving 100 pixels per unit, so
    // the 200-pixel side has to span 2.
    for (const Case& c : {Case{200, 100, 2.0, 1.0}, Case{100, 200, 1.0, 2.0}}) {
        SignalWindowPolar area;
        for (Axe* a : {&area.xAxis, &area.yAxis}) {
            a->SetRoundRange(false);
            a->SetRangeMode(Axe::kFixedRange);
            a->SetFixedRange(-0.5, 0.5);
        }
        area.SetAreaEqualScale(Rect(0, 0, c.width, c.height), 0, false);
        EXPECT_TRUE(area.polar);
        const auto [x0, x1] = area.xAxis.GetFullRange();
        const auto [y0, y1] = area.yAxis.GetFullRange();
        EXPECT_NEAR(x1 - x0, c.xSpan, 1e-9) << c.width << " x " << c.height;
        EXPECT_NEAR(y1 - y0, c.ySpan, 1e-9) << c.width << " x " << c.height;
        // One value unit covers the same pixels on both axes.
        gfx::Point o, p;
        area.PointAt(o, 0, 0);
        area.PointAt(p, 0.25, 0.25);
        // The y difference is taken in reverse because rows grow downwards; both come to about 25
        // pixels.
        EXPECT_EQ(p.x - o.x, o.y - p.y);
    }
}

TEST_F(PlotTest, CircularLayoutAndMapping) {
    SignalWindowCircular area;
    EXPECT_TRUE(area.polar);
    const int a = plot::AxisTextHeight();
    // The text height is added to both dimensions so that 300 x 240 remains once the layout has
    // taken it off the top and the right.
    area.SetArea(Rect(0, 0, 300 + a, 240 + a), 0, false);
    EXPECT_EQ(area.plotRect, Rect(0, a, 300, 240 + a));
    // The regions keep the plot of the base layout.
    EXPECT_EQ(area.plotRegion.BoundingBox(), Rect(0, 0, 301 + a, 241 + a));
    // The radii follow the shorter plot side: half of 240 is 120, and the inner and middle circles
    // lie at one and two thirds of that.
    EXPECT_EQ(area.innerRadius, 40);
    EXPECT_EQ(area.middleRadius, 80);
    EXPECT_EQ(area.outerRadius, 120);
    EXPECT_EQ(area.centreX, 150);
    EXPECT_EQ(area.centreY, (a + 240 + a) / 2);

    area.yAxis.SetRangeMode(Axe::kFixedRange);
    area.yAxis.SetRoundRange(false);
    area.yAxis.SetFixedRange(0.0, 1.0);
    gfx::Point p;
    // Angles are in radians and run counter-clockwise from the right. Value 0 lies on the inner
    // circle, not at the centre, so at angle pi it lands on 150 - 40 = 110.
    EXPECT_EQ(area.PointAt(p, 1.0, std::numbers::pi / 2), gfx::Point(150, area.centreY - 120));
    EXPECT_EQ(area.PointAt(p, 1.0, 0.0), gfx::Point(270, area.centreY));
    EXPECT_EQ(area.PointAt(p, 0.0, std::numbers::pi), gfx::Point(110, area.centreY));

    // A huge or missing radius lands on the clamped edge instead of an undefined conversion.
    for (const double r : {1e300, INVALID_VALUE, std::nan("")}) {
        area.PointAt(p, r, 0.7);
        EXPECT_LE(std::abs(p.x), 10000) << r;
        EXPECT_LE(std::abs(p.y), 10000) << r;
    }
}

TEST_F(PlotTest, LinearMappingClampsHugeValues) {
    SignalWindow2D area;
    area.xAxis.SetRoundRange(false);
    area.xAxis.SetFixedRange(0.0, 10.0);
    area.SetArea(Rect(0, 0, 400, 300), 0, false);
    gfx::Point p;
    // Unclamped, 1e30 would map to about 4e31 pixels, far beyond an int.
    EXPECT_EQ(area.PointAt(p, 1e30, 0).x, 10000);
    EXPECT_EQ(area.PointAt(p, -1e30, 0).x, -10000);
    EXPECT_EQ(area.PointAt(p, 5.0, 0).x, 200);
}

TEST_F(PlotTest, SetRangeFollowsTheBandFlag) {
    SignalWindowProporcional area;
    area.SetArea(Rect(0, 0, 400, 300), 0, true);
    area.bandAxis = true;
    area.SetRange(0, 31, false);
    // Band k fills the stretch from k to k + 1, so the last band, 31, needs the axis to reach 32;
    // plain samples end at 31 itself.
    EXPECT_EQ(area.xAxis.GetFullRange(), Axe::Range(0.0, 32.0));
    area.bandAxis = false;
    area.SetRange(0, 31, false);
    EXPECT_EQ(area.xAxis.GetFixedRange(), Axe::Range(0.0, 31.0));
}

TEST_F(PlotTest, NoCursorBeforeDrawing) {
    SignalWindowProporcional area;
    area.SetArea(Rect(0, 0, 400, 300), 0, true);
    // The start value shows that a failed lookup leaves the caller's index alone; SetArea by
    // itself creates no cursor.
    int32_t index = 42;
    double second = 7;
    EXPECT_FALSE(area.CursorAt({100, 100}, index));
    EXPECT_FALSE(area.Cursor2At({100, 100}, index, second));
    EXPECT_EQ(index, 42);
}

}  // namespace
