// The filtered orbit and the centre line: the synthesised orbit against an independent
// evaluation of its formula, the last visible order, the probe geometry's validity, a reading
// without speed, the static offsets, the centre line of one reading and the factory rows.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <sstream>

#include "graphs/graph_factory.h"
#include "graphs/graph_static_forbit.h"
#include "graphs/graph_static_gaps.h"
#include "storage/data_buffer_forbit.h"
#include "storage/data_buffer_gaps.h"
#include "system/orbit_converter.h"
#include "texts/status_texts.h"
#include "trend_graph_fixture.h"

namespace {

using test::kT0;
using FOrbitBuffer = test::TrendBuffer<r6600::DataBufferFOrbit>;
using GapsBuffer = test::TrendBuffer<r6600::DataBufferGaps>;

constexpr gfx::Colour kProbeA{200, 10, 10};
constexpr gfx::Colour kProbeB{10, 200, 10};

// Order 1 only: amplitude a (RMS) and phase pa at probe A, b and pb at B.
void set_order_one(r6600::DataBufferFOrbit& b, double a, double pa, double bb, double pb) {
    // All orders are cleared first, so a buffer that already held values keeps nothing but order
    // 1. The array index is the order number here.
    b.amplitude1.fill(0.0);
    b.amplitude2.fill(0.0);
    b.phase1.fill(0.0);
    b.phase2.fill(0.0);
    b.amplitude1[1] = a;
    b.phase1[1] = pa;
    b.amplitude2[1] = bb;
    b.phase2[1] = pb;
}

// Angles are in degrees. One settings object serves both sensors, with only the angle changed
// between the two calls; sensor 0 is probe A and sensor 1 is probe B.
void set_probes(r6600::DataBuffer& b, float a, float c) {
    r6600::DcSensorSettings probe;
    probe.positionAngle = a;
    b.SetDcSensor(0, probe);
    probe.positionAngle = c;
    b.SetDcSensor(1, probe);
}

// The orbit formula evaluated by python3 for order 1 (m = 1): x and y of each point, one
// pair a line.
const char* kOrbitScript = R"(import math, sys
a_deg, b_deg, amp_a, ph_a, amp_b, ph_b, f = map(float, sys.argv[1:8])
a = math.radians(a_deg); b = math.radians(b_deg); det = math.sin(a - b)
dt = (1.0 / f) / 512
for i in range(1024):
    t = i * dt
    X = amp_a * math.sqrt(2) * math.cos(2 * math.pi * f * t + math.radians(ph_a))
    Y = amp_b * math.sqrt(2) * math.cos(2 * math.pi * f * t + math.radians(ph_b))
    print(repr((Y * math.cos(a) - X * math.cos(b)) / det), repr((X * math.sin(b) - Y * math.sin(a)) / det))
)";

// Fixture for both shaft graphs. Prepare gives a reading whose orbit is known in closed form, and
// each test then changes the one thing it is about before the graph is shown.
class ShaftGraphs : public test::TrendTest {
  protected:
    // The base fixture is set up first, then the two probe colours are put over the style it
    // leaves.
    void SetUp() override {
        TrendTest::SetUp();
        drawing_style().Markers.signal[0].Set(kProbeA);
        drawing_style().Markers.signal[1].Set(kProbeB);
    }
    // A complete filtered-orbit reading at 25 Hz, DC values 0, probes at 0 and 90 degrees.
    static void Prepare(FOrbitBuffer& b, int32_t highestOrder = 10) {
        // The order is narrowed to uint8_t, so highestOrder must lie within 0 to 255.
        if (auto* s = b.GetItemTypeParam().GetSettings<r6600::FilteredOrbitSettings>())
            s->orders.highestOrder = uint8_t(highestOrder);
        set_probes(b, 0.0f, 90.0f);
        // With probes at 0 and 90 degrees the determinant is sin(-90) = -1, so x = -Y and y = -X.
        // X is sqrt 2 times a cosine and Y, 90 degrees behind, sqrt 2 times a sine, which makes
        // the orbit a circle of radius sqrt 2.
        set_order_one(b, 1.0, 0.0, 1.0, -90.0);
        b.Header().SetSpeed(25.0);
        b.Header().Set<float>(r6600::DataRecordHeader::kOffsetDc1, 0.0f);
        b.Header().Set<float>(r6600::DataRecordHeader::kOffsetDc2, 0.0f);
        // Only order 1 is switched on, matching the only order that has an amplitude.
        b.Settings().orderFlags.fill(0);
        b.Settings().orderFlags[1] = 1;
        b.Settings().scaleValue = 1.0;
        b.SetComplete(true);
    }
};

TEST_F(ShaftGraphs, FactoryBuildsTheShaftAndOrderGraphs) {
    // The cast gives null both for a missing graph and for one of another class, so a single check
    // covers both. The temporary pointer lives until the end of the statement.
    EXPECT_NE(dynamic_cast<CGraphStaticFOrbit*>(CreateGraph(28, 0, false).get()), nullptr);
    EXPECT_NE(dynamic_cast<CGraphStaticGaps*>(CreateGraph(16, 0, false).get()), nullptr);
}

// Checks the orbit twice: by its radius, which needs no outside help, and point by point against
// the script. A swapped axis or a wrong starting phase would keep the radius and show up only in
// the second check.
TEST_F(ShaftGraphs, OrderOneOrbitMatchesTheFormulaAndIsACircle) {
    FOrbitBuffer b(28);
    Prepare(b);
    auto g = Show<CGraphStaticFOrbit>(b);
    const std::vector<double>& xs = g->OrbitX();
    const std::vector<double>& ys = g->OrbitY();
    ASSERT_EQ(xs.size(), 1024u);
    ASSERT_EQ(ys.size(), 1024u);
    // Equal amplitudes 90 degrees apart at probes 90 degrees apart: one radius, sqrt 2 x the
    // RMS amplitude.
    for (size_t i = 0; i < xs.size(); ++i)
        ASSERT_NEAR(std::hypot(xs[i], ys[i]), std::sqrt(2.0), 1e-9) << i;

    // The arguments follow the script's order: both probe angles, amplitude and phase at A,
    // amplitude and phase at B, speed. At 25 Hz a revolution takes 40 ms and has 512 points, so
    // the 1024 points cover two revolutions.
    const std::optional<std::string> out =
        test::python_output(kOrbitScript, "0 90 1 0 1 -90 25");
    // The skip comes after the radius check, which has therefore run even without python3.
    if (!out)
        GTEST_SKIP() << "no python3: the orbit is not checked independently";
    std::istringstream lines(*out);
    for (size_t i = 0; i < xs.size(); ++i) {
        double x = 0.0, y = 0.0;
        ASSERT_TRUE(lines >> x >> y) << *out;
        // The tolerance is relative above 1 and absolute below it, so points near an axis crossing
        // are not held to an impossibly small error.
        EXPECT_NEAR(xs[i], x, 1e-9 * std::max(1.0, std::fabs(x))) << i;
        EXPECT_NEAR(ys[i], y, 1e-9 * std::max(1.0, std::fabs(y))) << i;
    }
}

TEST_F(ShaftGraphs, DrawnOrbitKeepsOnePixelRadius) {
    FOrbitBuffer b(28);
    Prepare(b);
    auto g = Show<CGraphStaticFOrbit>(b, {0, 0, 600, 600});
    const SignalWindowPolar& area = g->OrbitArea();
    const double cx = area.XPixel(0.0);
    const double cy = area.YPixel(0.0);
    // The radius in pixels is measured along x from the centre, using the same sqrt 2 that the
    // orbit has in data units.
    const double expected = area.XPixel(std::sqrt(2.0)) - cx;
    // The radius must be well above the 5 pixel band used below, or the band would also take in
    // pixels near the centre.
    ASSERT_GT(expected, 20.0);
    const gfx::Image* image = g->MemDC().Target();
    double lo = 1e9, hi = -1e9;
    int n = 0;
    const gfx::Rect& p = area.plotRect;
    for (int32_t y = p.top; y < p.bottom; ++y)
        for (int32_t x = p.left; x < p.right; ++x) {
            if (image->GetPixel(x, y) != test::kCurve)
                continue;
            const double r = std::hypot(x - cx, y - cy);
            if (std::fabs(r - expected) > 5.0)
                continue;  // not the orbit (the first point's dot, the arrow)
            // A pixel's radius is its centre's distance rounded to whole pixels.
            lo = std::min(lo, std::round(r));
            hi = std::max(hi, std::round(r));
            ++n;
        }
    // Guards against an empty match: with no pixel found, lo and hi keep their start values and hi
    // - lo is -2e9, which would pass the next check.
    ASSERT_GT(n, 100);
    EXPECT_LE(hi - lo, 1.0) << lo << " " << hi << " " << expected;
    EXPECT_LE(std::fabs(lo - expected), 1.0);
    EXPECT_LE(std::fabs(hi - expected), 1.0);
}

// The limit is inclusive. If the sum stopped before the highest order, nothing would be added and
// the radius would be 0 instead of sqrt 2.
TEST_F(ShaftGraphs, HighestOrderOneStillShowsOrderOne) {
    FOrbitBuffer b(28);
    Prepare(b, 1);
    auto g = Show<CGraphStaticFOrbit>(b);
    ASSERT_EQ(g->OrbitX().size(), 1024u);
    EXPECT_NEAR(std::hypot(g->OrbitX()[0], g->OrbitY()[0]), std::sqrt(2.0), 1e-9);
}

// The probes must be at least 30 degrees apart, in either direction. At 10 degrees the determinant
// is still about -0.17, so that case is refused by the limit and not by a division by zero; at 180
// degrees the determinant itself vanishes.
TEST_F(ShaftGraphs, CloseProbesGiveNoOrbitAndNoOffsets) {
    const struct {
        float a, b;
        bool valid;
    } cases[] = {{10.0f, 20.0f, false}, {0.0f, 30.0f, true}, {45.0f, 15.0f, true},
                 {0.0f, 180.0f, false}};
    for (const auto& c : cases) {
        FOrbitBuffer b(28);
        Prepare(b);
        set_probes(b, c.a, c.b);
        b.Header().Set<float>(r6600::DataRecordHeader::kOffsetDc1, 1.0f);
        auto g = Show<CGraphStaticFOrbit>(b);
        EXPECT_EQ(g->Geometry().IsValid(), c.valid) << c.a << " " << c.b;
        ASSERT_EQ(g->OrbitX().size(), 1024u);
        int invalid = 0;
        // A point counts only when both coordinates are invalid. The total must be 0 or 1024: the
        // orbit keeps its length for refused probes, and no mixture of good and bad points is
        // accepted.
        for (size_t i = 0; i < g->OrbitX().size(); ++i)
            invalid += g->OrbitX()[i] == INVALID_VALUE && g->OrbitY()[i] == INVALID_VALUE;
        EXPECT_EQ(invalid, c.valid ? 0 : 1024) << c.a << " " << c.b;
        EXPECT_EQ(g->OrbitArea().xAxis.GetOffset() == INVALID_VALUE, !c.valid);
        EXPECT_EQ(g->OrbitArea().yAxis.GetOffset() == INVALID_VALUE, !c.valid);
    }
}

// The point spacing comes from the period 1 / speed, which has no use at zero or below. The orbit
// is then empty, unlike that of close probes, which has 1024 invalid points.
TEST_F(ShaftGraphs, ReadingWithoutSpeedShowsNoSpeed) {
    for (double speed : {0.0, -5.0}) {
        FOrbitBuffer b(28);
        Prepare(b);
        b.Header().SetSpeed(speed);
        auto g = Show<CGraphStaticFOrbit>(b);
        EXPECT_TRUE(g->OrbitX().empty());
        EXPECT_EQ(g->EmptyText(), texts::Error().NoSpeed);
    }
}

TEST_F(ShaftGraphs, OrderBarsViewMovesTheOrderCursorWithinTheOrders) {
    FOrbitBuffer b(28);
    Prepare(b, 3);
    b.Settings().fOrbitView = 1;
    auto g = Show<CGraphStaticFOrbit>(b);
    GraphBufferLock lock(*g);
    // Order 3 is the highest one set by Prepare, so the cursor starts at the right end and can
    // only go left.
    b.GetView().cursor = 3;
    EXPECT_FALSE(g->CanMoveCursorRight());
    ASSERT_TRUE(g->CanMoveCursorLeft());
    g->MoveCursorLeft(0);
    EXPECT_EQ(b.GetView().cursor, 2);
    // The readout is checked after a redraw, so that it belongs to the moved cursor.
    g->Redraw();
    EXPECT_NE(g->ReadoutText().find(L"B: "), std::wstring::npos) << g->ReadoutText();
    EXPECT_TRUE(g->OrbitX().empty());  // the bars build no orbit
}

TEST_F(ShaftGraphs, OrderBarsLabelTheHalfOrderOneHalf) {
    FOrbitBuffer b(28);
    Prepare(b, 4);
    // Half orders add one bar in front of order 1, so a highest order of 4 gives five labels.
    b.GetItemTypeParam().GetSettings<r6600::FilteredOrbitSettings>()->orders.halfOrders = true;
    b.Settings().fOrbitView = 1;
    auto g = Show<CGraphStaticFOrbit>(b);
    EXPECT_EQ(DrawnAbscissaLabels(*g, g->AmplitudeA()),
              (std::vector<std::wstring>{L"1/2", L"1", L"2", L"3", L"4"}));
}

TEST_F(ShaftGraphs, StaticOffsetsFollowTheProbeFormula) {
    FOrbitBuffer b(28);
    Prepare(b);
    set_probes(b, 30.0f, 120.0f);
    // 1.5 and -0.75 are exact in binary, so storing them as float loses nothing and the 1e-12
    // tolerance below can hold.
    b.Header().Set<float>(r6600::DataRecordHeader::kOffsetDc1, 1.5f);
    b.Header().Set<float>(r6600::DataRecordHeader::kOffsetDc2, -0.75f);
    auto g = Show<CGraphStaticFOrbit>(b);
    const std::optional<std::string> out = test::python_output(R"(import math
a = math.radians(30.0); b = math.radians(120.0); dA = 1.5; dB = -0.75
det = math.sin(a - b)
print(repr((dB * math.cos(a) - dA * math.cos(b)) / det), repr((dA * math.sin(b) - dB * math.sin(a)) / det))
)");
    if (!out)
        GTEST_SKIP() << "no python3";
    double x = 0.0, y = 0.0;
    std::istringstream in(*out);
    ASSERT_TRUE(in >> x >> y) << *out;
    EXPECT_NEAR(g->OrbitArea().xAxis.GetOffset(), x, 1e-12);
    EXPECT_NEAR(g->OrbitArea().yAxis.GetOffset(), y, 1e-12);
}

TEST_F(ShaftGraphs, CentreLineOfOneReadingIsOnePointInASquareRange) {
    GapsBuffer b(16);
    b.Settings().trendView = 0;
    b.CreateTrendStore(100, 200, false);
    set_probes(b, 0.0f, 90.0f);
    // By the probe formula these gaps would give x = 1 and y = -2. The position set below differs
    // on purpose of the check: the graph has to plot the buffer's x and y.
    b.gap1 = 2.0;
    b.gap2 = -1.0;
    b.x = 0.25;  // the processor's shaft position of the gaps
    b.y = -0.5;
    b.AppendLive(kT0);
    test::BufferSource source;
    source.buffers = {&b};
    source.keepsHistory = true;
    // The page is twice as wide as it is high, so equal scales on both axes do not come from its
    // shape.
    CGraphWnd page(&top, nullptr, &source, gfx::Rect(0, 0, 600, 300));
    page.LoadActualSet(b.GetItemId(), false);
    ASSERT_EQ(page.PageList().size(), 1u);
    auto* g = dynamic_cast<CGraphStaticGaps*>(page.PageList()[0]);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->IsCentreLineView());
    ASSERT_TRUE(g->IsViewValid());
    const SignalWindow2D& area = g->CentreLineArea();
    const auto xv = area.xAxis.GetView();
    const auto yv = area.yAxis.GetView();
    // A square range on an equal-scale area: one pixel stands for the same on both axes.
    EXPECT_NEAR(area.XPixel(1.0) - area.XPixel(0.0), area.YPixel(0.0) - area.YPixel(1.0), 1e-6);
    // A single point has no extent of its own, so the range must be widened around it to be
    // usable.
    EXPECT_GT(xv.second, xv.first);
    EXPECT_GT(yv.second, yv.first);
    // The point sits in the middle of both ranges.
    EXPECT_NEAR((xv.first + xv.second) / 2, b.x, 1e-9);
    EXPECT_NEAR((yv.first + yv.second) / 2, b.y, 1e-9);
    EXPECT_NE(g->ReadoutText().find(L"X="), std::wstring::npos) << g->ReadoutText();
}

}  // namespace
