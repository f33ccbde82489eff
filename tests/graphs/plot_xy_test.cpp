// Value-pair and polar curves on pixels, and the small helpers: the child-window walker,
// the descriptor holder and the sample window's zoom-out.

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/handle_holder.h"
#include "graphs/child_window_walker.h"
#include "graphs/signal_window.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui_headless/harness.h"
#include "plot_fixture.h"
#include "storage/sample_window.h"

namespace {

using gfx::Rect;
using test::kBackground;

class XYTest : public test::PlotTest {
  protected:
    void SetUp() override {
        PlotTest::SetUp();
        area_.SetArea(Rect(0, 0, 400, 400), 0, false);
        for (Axe* a : {&area_.xAxis, &area_.yAxis}) {
            a->SetRoundRange(false);
            a->SetRangeMode(Axe::kFixedRange);
            a->SetFixedRange(-1.0, 1.0);  // 200 pixels per unit, origin at (200, 200)
        }
        style_.Set(test::kSignalColour);
    }
    gfx::Point P(double x, double y) const {
        gfx::Point p;
        return area_.PointAt(p, x, y);
    }
    bool Signal(gfx::Point p) const { return image_.GetPixel(p.x, p.y) == test::kSignalColour; }

    SignalWindowPolar area_;
    gfx::DrawContext dc_{image_};
    ColorSet style_;
};

TEST_F(XYTest, EverySegmentStartGetsAMarkerWithMarkersOff) {
    const double X = INVALID_VALUE;
    const std::vector<double> xs{-0.8, -0.6, -0.4, X, 0.2, 0.4, 0.6};
    const std::vector<double> ys{-0.5, -0.4, -0.3, 0.0, 0.3, 0.4, 0.5};
    area_.DrawXYWithMarkers(dc_, style_, xs.data(), ys.data(), 0, 6, false);
    for (const int i : {0, 4}) {
        const gfx::Point p = P(xs[size_t(i)], ys[size_t(i)]);
        EXPECT_TRUE(Signal({p.x - 3, p.y})) << i;  // the circle's left edge
    }
    for (const int i : {1, 5}) {
        const gfx::Point p = P(xs[size_t(i)], ys[size_t(i)]);
        EXPECT_FALSE(Signal({p.x - 3, p.y})) << i;
    }
    // No line across the missing pair.
    const gfx::Point gapFrom = P(-0.4, -0.3);
    const gfx::Point gapTo = P(0.2, 0.3);
    EXPECT_EQ(CountNotBackground(Rect(gapFrom.x + 4, gapTo.y + 4, gapTo.x - 4, gapFrom.y - 4)), 0);
    EXPECT_EQ(dc_.GetPen(), gfx::Pen::Black());  // restored
}

TEST_F(XYTest, TrajectoryWithoutAllMarkersMarksOnlyTheFirstValidPoint) {
    const double X = INVALID_VALUE;
    const std::vector<double> xs{X, -0.6, -0.2, 0.2, 0.6};
    const std::vector<double> ys{0.0, -0.6, -0.2, 0.2, 0.6};
    area_.DrawTrajectory(dc_, style_, xs.data(), ys.data(), 0, 4, false, nullptr, nullptr);
    int marked = 0;
    for (int i = 1; i <= 4; ++i) {
        const gfx::Point p = P(xs[size_t(i)], ys[size_t(i)]);
        marked += Signal({p.x - 5, p.y});
    }
    EXPECT_EQ(marked, 1);
    const gfx::Point first = P(-0.6, -0.6);
    EXPECT_TRUE(Signal({first.x - 5, first.y}));

    // With all markers and a classifier: limit lines and a brush per point.
    struct Limits : TrajectoryClassifier {
        std::vector<std::pair<double, gfx::PenPtr>> LimitLines() override {
            return {{0.9, test::pen_of(test::kUndefinedColour)}};
        }
        gfx::BrushPtr BrushFor(double y, double) override {
            return gfx::Brush::Create(y > 0 ? test::kTriggerColour : test::kFaultColour);
        }
    } limits;
    image_.Fill(kBackground);
    area_.DrawTrajectory(dc_, style_, xs.data(), ys.data(), 0, 4, true, &limits, nullptr);
    EXPECT_EQ(image_.GetPixel(10, P(0, 0.9).y), test::kUndefinedColour);
    const gfx::Point last = P(0.6, 0.6);
    EXPECT_TRUE(Signal({last.x - 5, last.y}));
    EXPECT_EQ(image_.GetPixel(last.x - 2, last.y + 2), test::kTriggerColour);
    const gfx::Point low = P(-0.2, -0.2);
    EXPECT_EQ(image_.GetPixel(low.x - 2, low.y + 2), test::kFaultColour);
}

TEST_F(XYTest, MarkedCurveKeepsTheLastMappableCoordinate) {
    // Logarithmic Y: 0 has no pixel, so that point keeps the previous y.
    area_.yAxis.SetScale(Axe::kLogarithmic, false);
    area_.yAxis.SetFixedRange(0.01, 1.0);
    const std::vector<double> xs{-0.5, 0.0, 0.5};
    const std::vector<double> ys{0.1, 0.5, 0.0};
    const std::vector<uint8_t> flags{1, 0, 1};
    area_.DrawXYMarked(dc_, gfx::Brush::Null(), test::pen_of(test::kSignalColour), xs.data(),
                       ys.data(), flags.data(), 0, 2);
    // The unflagged middle point only moves the remembered coordinates; the third point,
    // without a y pixel, keeps the middle one's y: its marker sits at that height.
    const int x2 = area_.XPixelRounded(0.5);
    const int y1 = area_.YPixelRounded(0.5);
    EXPECT_TRUE(Signal({x2 - 5, y1}));
    EXPECT_FALSE(Signal({area_.XPixelRounded(0.0) - 5, y1}));  // no marker on the middle
    const gfx::Point a = P(-0.5, 0.1);
    EXPECT_TRUE(Signal({a.x - 5, a.y}));
    EXPECT_EQ(CountNotBackground(Rect(0, 0, 400, y1 - 6)), 0);
}

TEST_F(XYTest, OrbitArrowPointsToTheLastSampleWhenAllLieClose) {
    // The middle sample lies to the right, the last one above; all within a tenth of 2.
    const std::vector<double> xs{0.0, 0.05, 0.0};
    const std::vector<double> ys{0.0, 0.0, 0.05};
    area_.DrawOrbitArrow(dc_, xs.data(), ys.data(), 3, -1.0, 1.0, 40,
                         test::pen_of(test::kSignalColour));
    EXPECT_TRUE(Signal({200, 180}));
    EXPECT_EQ(CountNotBackground(Rect(206, 150, 300, 250)), 0);
    EXPECT_EQ(CountNotBackground(Rect(150, 201, 250, 300)), 0);
}

TEST_F(XYTest, DirectionTickFlipsInwardsAtThePlotEdge) {
    const std::vector<double> xs{0.99, 0.3};
    const std::vector<double> ys{0.0, 0.0};
    const std::vector<uint8_t> flags{1, 1};
    area_.DrawDirectionTicks(dc_, test::pen_of(test::kSignalColour), xs.data(), ys.data(),
                             flags.data(), 0, 1);
    const int l = plot::AxisTextHeight();
    const gfx::Point edge = P(0.99, 0.0);
    EXPECT_TRUE(Signal({edge.x - l / 2, edge.y}));
    EXPECT_EQ(CountNotBackground(Rect(edge.x + 1, 0, 400, 400)), 0);
    const gfx::Point inner = P(0.3, 0.0);
    EXPECT_TRUE(Signal({inner.x + l / 2, inner.y}));
    EXPECT_FALSE(Signal({inner.x - l / 2, inner.y}));
}

TEST_F(XYTest, PolarCurveAndGridOnACircularPlot) {
    SignalWindowCircular round;
    round.SetArea(Rect(0, 0, 300 + plot::AxisTextHeight(), 300 + plot::AxisTextHeight()), 0, false);
    round.yAxis.SetRangeMode(Axe::kFixedRange);
    round.yAxis.SetRoundRange(false);
    round.yAxis.SetFixedRange(0.0, 1.0);  // radius 0 on the inner ring, 1 on the outer
    const gfx::Point c{round.centreX, round.centreY};
    round.DrawGrid(dc_);
    EXPECT_EQ(dc_.GetPen(), plot::grid_pen());
    EXPECT_EQ(dc_.GetBrush(), gfx::Brush::Null());
    EXPECT_EQ(image_.GetPixel(c.x + 88, c.y - 88), kBackground);  // hollow between the rings
    EXPECT_EQ(image_.GetPixel(c.x - round.innerRadius, c.y - 1), test::kGridColour);

    image_.Fill(kBackground);
    std::vector<double> radii(64, 0.5);
    radii[10] = INVALID_VALUE;  // lands on the clamped edge, never an undefined conversion
    std::vector<double> angles(64);
    for (size_t i = 0; i < angles.size(); ++i)
        angles[i] = 2 * std::numbers::pi * double(i) / 63.0;
    round.DrawPolarCurve(dc_, test::pen_of(test::kSignalColour), radii.data(), angles.data(), 0,
                         63);
    EXPECT_TRUE(Signal({c.x - round.middleRadius, c.y}));
    int32_t index = -1;
    ASSERT_TRUE(round.CursorAt({c.x, c.y + round.middleRadius}, index));
    EXPECT_NEAR(double(index), 63 * 0.75, 1.0);
}

// Every window the walker returns until null, in order.
std::vector<ui::Window*> walk(ui::Window* root) {
    std::vector<ui::Window*> seen;
    ChildWindowWalker walker(root);
    while (ui::Window* w = walker.Next()) {
        seen.push_back(w);
        if (seen.size() > 100)
            break;  // a walk that does not end
    }
    EXPECT_EQ(walker.Next(), nullptr);  // and it stays ended
    return seen;
}

TEST(ChildWindowWalker, VisitsDescendantsDepthFirstInWindowOrder) {
    ui::Harness harness;
    ui::TopLevelWindow root;
    ASSERT_TRUE(root.CreateTopLevel(L"Root", Rect(0, 0, 100, 100), false));
    // root: a (a1 (a1x), a2), b, c (c1); created out of order, so the walk follows the
    // tree and not the order of creation across levels.
    ui::Window a, a1, a1x, a2, b, b1, c, c1;
    const uint32_t child = ui::WS_CHILD | ui::WS_VISIBLE;
    const Rect r(0, 0, 10, 10);
    ASSERT_TRUE(a.Create(L"Static", L"a", child, r, &root, 1));
    ASSERT_TRUE(b.Create(L"Static", L"b", child, r, &root, 2));
    ASSERT_TRUE(a1.Create(L"Static", L"a1", child, r, &a, 3));
    ASSERT_TRUE(c.Create(L"Static", L"c", child, r, &root, 4));
    ASSERT_TRUE(c1.Create(L"Static", L"c1", child, r, &c, 5));
    ASSERT_TRUE(a2.Create(L"Static", L"a2", child, r, &a, 6));
    ASSERT_TRUE(a1x.Create(L"Static", L"a1x", child, r, &a1, 7));

    using Seq = std::vector<ui::Window*>;
    EXPECT_EQ(walk(&root), (Seq{&a, &a1, &a1x, &a2, &b, &c, &c1}));
    EXPECT_EQ(walk(&a), (Seq{&a1, &a1x, &a2}));  // a subtree only: not a's siblings
    EXPECT_EQ(walk(&c), (Seq{&c1}));
    EXPECT_EQ(walk(&a1x), Seq{});  // a root without children
    ASSERT_TRUE(b1.Create(L"Static", L"b1", child, r, &b, 8));  // a leaf gains a child
    EXPECT_EQ(walk(&b), (Seq{&b1}));
    EXPECT_EQ(walk(nullptr), Seq{});

    ui::TopLevelWindow lone;  // an empty top-level root
    ASSERT_TRUE(lone.CreateTopLevel(L"Lone", Rect(0, 0, 10, 10), false));
    EXPECT_EQ(walk(&lone), Seq{});
}

TEST(HandleHolder, ClosesItsDescriptorExactlyOnce) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    r6600::HandleHolder holder;
    EXPECT_TRUE(holder.CloseChecked());  // empty
    holder.Attach(fds[0]);
    holder.Close();
    EXPECT_EQ(::fcntl(fds[0], F_GETFD), -1);
    // A new descriptor that reuses the number must survive the second Close.
    int again[2];
    ASSERT_EQ(::pipe(again), 0);
    holder.Close();
    EXPECT_NE(::fcntl(again[0], F_GETFD), -1);
    EXPECT_FALSE(holder.IsValid());

    {
        r6600::HandleHolder owner(again[0]);
        EXPECT_TRUE(owner.CloseChecked());
        EXPECT_EQ(owner.Get(), r6600::HandleHolder::kInvalid);
    }
    {
        r6600::HandleHolder owner(again[1]);  // closed when the holder goes
    }
    EXPECT_EQ(::fcntl(again[1], F_GETFD), -1);
    r6600::HandleHolder bad(fds[0]);  // already closed: the close fails
    EXPECT_FALSE(bad.CloseChecked());
    ::close(fds[1]);
}

TEST(SampleWindowZoomOut, DoublesAroundTheCursorInsideTheValidRange) {
    struct Case {
        int32_t first, last, cursor, lowest, highest;
        int32_t expectFirst, expectLast;
    };
    for (const Case& c : {
             Case{100, 200, 150, 0, 1000, 50, 250},
             Case{900, 1000, 980, 0, 1000, 800, 1000},
             Case{40, 100, 70, 0, 100, 0, 100},
             Case{0, 30, 5, 0, 1000, 0, 60},
         }) {
        r6600::SampleWindow w;
        w.first = c.first;
        w.last = c.last;
        w.cursor = c.cursor;
        w.lowest = c.lowest;
        w.highest = c.highest;
        r6600::SampleWindow::ZoomOutAroundCursor(w);
        EXPECT_EQ(w.first, c.expectFirst) << c.first << ".." << c.last;
        EXPECT_EQ(w.last, c.expectLast) << c.first << ".." << c.last;
        EXPECT_EQ(w.cursor, c.cursor);
    }
}

}  // namespace
