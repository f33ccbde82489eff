// The probe markers of the shaft graphs: the label box on its circle, the drawing that
// leaves the context as it was, and the two arrow arcs between a pair.

#include "graphs/sensor_angle_marker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "plot_fixture.h"

namespace {

constexpr gfx::Colour kPenColour{0, 255, 0};
constexpr gfx::Colour kLabelColour{255, 0, 255};

class SensorAngleMarkerTest : public test::PlotTest {
  protected:
    // The label box's side: the larger text extent in the label font, plus 2.
    int32_t Side(const std::wstring& text) const {
        gfx::DrawContext measure;
        measure.SelectFont(plot_style().Fonts[style::FontLabel]);
        const gfx::Size e = measure.GetTextExtent(text);
        return std::max(e.cx, e.cy) + 2;
    }
    SensorAngleMarker Marker(float angle, int32_t radius = 100) const {
        SensorAngleMarker m;
        m.Layout(radius, kCx, kCy);
        m.Set(angle, L"A1", kLabelColour, test::pen_of(kPenColour));
        return m;
    }
    static constexpr int32_t kCx = 200;
    static constexpr int32_t kCy = 200;
};

TEST_F(SensorAngleMarkerTest, LabelBoxSitsInsideTheCircleAtTheAngle) {
    const int32_t d = Side(L"A1");
    ASSERT_GT(d, 2);
    const int32_t r1 = 100 - (d / 2 + 1);
    SensorAngleMarker m = Marker(0.0f);
    EXPECT_EQ(m.Anchor(), (gfx::Point{kCx, kCy - r1}));
    EXPECT_EQ(m.Box(), gfx::Rect(kCx - d / 2, kCy - r1 - d / 2, kCx - d / 2 + d, kCy - r1 - d / 2 + d));

    struct Case {
        float angle;
        gfx::Point anchor;
    };
    const Case cases[] = {
        {90.0f, {kCx + r1, kCy}},
        {180.0f, {kCx, kCy + r1}},
        {270.0f, {kCx - r1, kCy}},
    };
    for (const Case& c : cases) {
        m.SetAngle(c.angle);
        EXPECT_EQ(m.Anchor(), c.anchor) << c.angle;
        EXPECT_EQ(m.Box().Width(), d);
        EXPECT_EQ(m.Box().Height(), d);
    }

    // A new circle moves the label with it.
    m.SetAngle(270.0f);
    m.Layout(50, 10, 20);
    EXPECT_EQ(m.Anchor(), (gfx::Point{10 - (50 - (d / 2 + 1)), 20}));
}

TEST_F(SensorAngleMarkerTest, SameAngleKeepsTheLayoutAndMissingAngleSitsOnTop) {
    SensorAngleMarker m = Marker(45.0f);
    const gfx::Rect box = m.Box();
    m.SetAngle(45.0f);
    EXPECT_EQ(m.Box(), box);

    m.SetAngle(std::numeric_limits<float>::max());
    EXPECT_EQ(m.Anchor().x, kCx);
    EXPECT_LT(m.Anchor().y, kCy);
    m.SetAngle(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(m.Anchor().x, kCx);
}

TEST_F(SensorAngleMarkerTest, DrawCirclesTheLabelAndRestoresTheContext) {
    gfx::DrawContext dc(image_);
    const gfx::PenPtr pen = test::pen_of(gfx::Colour{1, 2, 3});
    const gfx::BrushPtr brush = gfx::Brush::Create(gfx::Colour{4, 5, 6});
    const gfx::FontPtr font = plot_style().Fonts[style::FontLarge];
    dc.SelectPen(pen);
    dc.SelectBrush(brush);
    dc.SelectFont(font);
    dc.SetTextColor(gfx::Colour{7, 8, 9});
    dc.SetBkMode(gfx::BkMode::Transparent);

    SensorAngleMarker m = Marker(90.0f);
    m.Draw(dc);

    EXPECT_EQ(dc.GetPen(), pen);
    EXPECT_EQ(dc.GetBrush(), brush);
    EXPECT_EQ(dc.GetFont(), font);
    EXPECT_EQ(dc.GetTextColor(), (gfx::Colour{7, 8, 9}));
    EXPECT_EQ(dc.GetBkMode(), gfx::BkMode::Transparent);

    const gfx::Rect box = m.Box();
    // The circle in the marker's pen, hollow: its left and right extremes are drawn, the
    // box's corners are not.
    EXPECT_GT(CountColour(box, kPenColour), 0);
    EXPECT_EQ(image_.GetPixel(box.left, box.top), test::kBackground);
    // The text in the marker's colour inside the box, nothing outside it.
    EXPECT_GT(CountColour(box, kLabelColour), 0);
    EXPECT_EQ(CountNotBackground(gfx::Rect(0, 0, 640, 480)),
              CountNotBackground(gfx::Rect(box.left, box.top, box.right + 1, box.bottom + 1)));
}

TEST_F(SensorAngleMarkerTest, ArcsRunFromThisMarkerTowardsTheOther) {
    struct Case {
        float from, to;
        float sweep;
        float middle;  // of the first arc, in the drawing routine's angles
    };
    const Case cases[] = {
        {350.0f, 10.0f, 30.0f, 180.0f - 90.0f},  // the short way crosses the top: clockwise
        {0.0f, 90.0f, 30.0f, 45.0f - 90.0f},
        {90.0f, 0.0f, -30.0f, 45.0f - 90.0f},
        {0.0f, 20.0f, 15.0f, 10.0f - 90.0f},
        {0.0f, 2.0f, -3.0f, 1.0f - 90.0f},  // closer than 5 degrees: the arcs point back
        {10.0f, 8.0f, 3.0f, 9.0f - 90.0f},
    };
    for (const Case& c : cases) {
        SensorAngleMarker a = Marker(c.from);
        const SensorAngleMarker b = Marker(c.to);
        const SensorAngleMarker::ArrowArcs arcs = a.ArcsTo(b);
        const int32_t r2 = 100 - a.Box().Width() / 2;
        EXPECT_EQ(arcs.square, gfx::Rect(kCx - r2, kCy - r2, kCx + r2, kCy + r2));
        EXPECT_FLOAT_EQ(arcs.sweep, c.sweep) << c.from << " -> " << c.to;
        EXPECT_FLOAT_EQ(arcs.firstStart + arcs.sweep / 2, c.middle) << c.from << " -> " << c.to;
        EXPECT_FLOAT_EQ(arcs.secondStart - arcs.firstStart, 180.0f);
    }
}

TEST_F(SensorAngleMarkerTest, ArcsAreDrawnBetweenTheMarkersAndOpposite) {
    gfx::DrawContext dc(image_);
    const SensorAngleMarker a = Marker(0.0f);
    const SensorAngleMarker b = Marker(90.0f);
    a.DrawArcsTo(dc, b);
    const int32_t r2 = 100 - a.Box().Width() / 2;
    // Marker angle 45 lies up and right, 225 down and left; 135 and 315 stay empty.
    const auto around = [&](int sx, int sy) {
        const int x = kCx + sx * int(r2 * 0.7071);
        const int y = kCy + sy * int(r2 * 0.7071);
        return CountNotBackground(gfx::Rect(x - 4, y - 4, x + 5, y + 5));
    };
    EXPECT_GT(around(+1, -1), 0);
    EXPECT_GT(around(-1, +1), 0);
    EXPECT_EQ(around(+1, +1), 0);
    EXPECT_EQ(around(-1, -1), 0);
    // In the scheme's text colour.
    EXPECT_GT(CountColour(gfx::Rect(0, 0, 640, 480), test::kTextColour), 0);
}

}  // namespace
