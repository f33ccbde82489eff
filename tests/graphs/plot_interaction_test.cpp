// Data cursors, cursor-key stepping, wheel zoom and drag, the views that route mouse input
// and the axis feedbacks that link axes and sample windows.

#include <cmath>
#include <vector>

#include "core/data_record_header.h"
#include "core/filetime.h"
#include "graphs/axe_feedback.h"
#include "graphs/signal_window.h"
#include "graphs/signal_window_3d.h"
#include "graphs/trend_state.h"
#include "graphs/view.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui_headless/harness.h"
#include "plot_fixture.h"
#include "storage/sample_window.h"
#include "storage/trend_row_store.h"

namespace {

using gfx::Rect;

// Records the ranges an axis proposes.
struct RecordingFeedback : AxeFeedbackI {
    // The proposal is only stored and the axis is left alone, so its view stays the same from one
    // proposal to the next.
    void OnNewRange(Axe& axis, double low, double high) override {
        calls.push_back({&axis, low, high});
    }
    struct Call {
        Axe* axis;
        double low, high;
    };
    std::vector<Call> calls;
};

// The pixel numbers in these tests follow from the fixture's layout: 1000 X values on 500 pixels
// make two values per pixel (pixel = 100 + value / 2), and 100 Y values on 400 pixels make four
// pixels per unit, with Y growing upwards. Value 50 therefore lies at y 200.
class InteractionTest : public test::PlotTest {
  protected:
    void SetUp() override {
        PlotTest::SetUp();
        Layout(area_);
        // A fatal assertion, since the literal pixels in the tests mean nothing if the plot lies
        // elsewhere.
        ASSERT_EQ(area_.plotRect, Rect(100, 0, 600, 400));
    }
    // A 500 x 400 plot at (100, 0) with axes, X 0 .. 999 and Y 0 .. 100 fixed.
    static void Layout(SignalWindowProporcional& a) {
        a.SetArea(Rect(0, 0, 600, 400 + plot::XLabelBand()), 0, true);
        // The left margin is read back after the first SetArea, then the area is moved left by
        // that width. The plot edge thus lands on x = 100 however wide the axis text is.
        a.SetArea(Rect(100 - a.LeftMargin(), 0, 605, 400 + plot::XLabelBand()), 0, true);
        for (Axe* axis : {&a.xAxis, &a.yAxis}) {
            // With rounding off, the limits set below stay exactly as given, which the
            // value-to-pixel sums depend on.
            axis->SetRoundRange(false);
            axis->SetRangeMode(Axe::kFixedRange);
        }
        a.xAxis.SetFixedRange(0.0, 1000.0);
        a.yAxis.SetFixedRange(0.0, 100.0);
    }

    SignalWindowProporcional area_;
    gfx::DrawContext dc_{image_};
};

TEST_F(InteractionTest, CursorsFindTheNearestValidSample) {
    std::vector<double> values(1000, 50.0);
    // CursorAt gets no curve of its own, so a curve has to be drawn before it is asked. The loop
    // draws again for each case and so replaces the one searched.
    area_.DrawCurve(dc_, test::pen_of(test::kSignalColour), values.data(), 0, 999);

    struct Case {
        const char* what;
        std::vector<double> values;
        gfx::Point click;
        bool found;
        int32_t index;
    };
    const double X = INVALID_VALUE;
    const std::vector<Case> cases{
        // Index 10 and 12 lie at the same distance from the pixel of 11.
        {"tie keeps the lower index",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, X, 50},
         {105, 200},
         true,
         10},
        {"nearest wins", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, X, 60}, {105, 150}, true, 12},
        {"above the plot: the X value under the pointer", {X, X, X, X}, {352, -3}, true, 504},
        {"below the plot: the same", {X, X, X, X}, {351, 401}, true, 502},
        {"all missing inside", {X, X, X, X}, {102, 200}, false, -7},
    };
    for (const Case& c : cases) {
        area_.DrawCurve(dc_, test::pen_of(test::kSignalColour), c.values.data(), 0,
                        int32_t(c.values.size()) - 1);
        // A marker value no lookup returns here; the last case expects it back, so a failed search
        // must leave the output untouched.
        int32_t index = -7;
        EXPECT_EQ(area_.CursorAt(c.click, index), c.found) << c.what;
        // Outside the plot the index is the bare X value, not limited to the curve: x 352 gives
        // (352 - 100) * 2 = 504 although the curve has four samples.
        EXPECT_EQ(index, c.index) << c.what;
    }
}

TEST_F(InteractionTest, CursorKeySteps) {
    std::vector<double> values(1000, 1.0);
    // Two values per pixel: 501 and 502 make the column right of 500's (351).
    values[501] = 3.0;
    values[502] = 5.0;
    values[503] = 9.0;  // a column further on
    // Points into the vector, so the later change of values[501] is seen by the calls that follow.
    const double* v = values.data();
    // One below last: last, with no pixel test.
    EXPECT_EQ(area_.NextPeakRight(v, 0, 999, 998, 0, 999, 0, false, false), 999);
    // The highest sample of the first column beyond the current one; the leftmost of equals.
    EXPECT_EQ(area_.NextPeakRight(v, 0, 999, 500, 0, 999, 0, false, false), 502);
    values[501] = 5.0;  // equal values: the leftmost
    EXPECT_EQ(area_.NextPeakRight(v, 0, 999, 500, 0, 999, 0, false, false), 501);
    // Plain steps on a linear axis: 1 with the unit step before the tenth repeat; from then
    // on a pixel's worth of samples times the repeat level.
    EXPECT_EQ(area_.ComputeCursorStep(1000, 9, true), 1);
    // 1000 samples on 500 pixels are 2 per pixel, times level 3 at repeat 20, gives 6. With the
    // span of 999 below, the whole-number quotient is 1 and the step falls to 3.
    EXPECT_EQ(area_.ComputeCursorStep(1000, 20, false), 6);
    // A visible span of 999 on 500 pixels: 1 x 3.
    EXPECT_EQ(area_.NextPeakRight(v, 0, 999, 500, 0, 999, 20, true, false), 503);
    EXPECT_EQ(area_.NextPeakLeft(v, 0, 999, 500, 0, 999, 20, true, false), 497);
    // 998 + 3 would pass the end, so the step stops at the last index.
    EXPECT_EQ(area_.NextPeakRight(v, 0, 999, 998, 0, 999, 20, true, false), 999);
    // Without values nothing is searched: the index stays (left as right).
    EXPECT_EQ(area_.NextPeakRight(nullptr, 0, 999, 500, 0, 999, 0, false, false), 500);
    EXPECT_EQ(area_.NextPeakLeft(nullptr, 0, 999, 500, 0, 999, 0, false, false), 500);
    // The mirror of the first check: one above the first index goes straight to the first.
    EXPECT_EQ(area_.NextPeakLeft(v, 0, 999, 1, 0, 999, 0, false, false), 0);

    // On a logarithmic axis the plain step takes the first index beyond the threshold.
    area_.xAxis.SetScale(Axe::kLogarithmic, false);
    area_.xAxis.SetFixedRange(1.0, 1000.0);
    // The threshold lies 25 / 5 = 5 pixels right of index 100. Three decades share 500 pixels, so
    // 100 is at pixel 433 and the threshold is 438.
    const int32_t threshold = area_.XPixelRounded(100.0) + 25 / 5;
    const int32_t got = area_.NextPeakRight(v, 0, 999, 100, 0, 999, 25, true, false);
    EXPECT_GT(area_.XPixelRounded(double(got)), threshold);
    // Together the two checks pin down one index: its own pixel is past the threshold and its
    // predecessor's is not. Here 107 still maps to 438 and 108 is the first on 439.
    EXPECT_LE(area_.XPixelRounded(double(got - 1)), threshold);

    // Steps by pixels over x values.
    area_.xAxis.SetScale(Axe::kLinear, false);
    // Back to the linear two values per pixel, because the steps below are counted in pixels.
    area_.xAxis.SetFixedRange(0.0, 1000.0);
    std::vector<double> xs(100);
    for (size_t i = 0; i < xs.size(); ++i)
        xs[i] = double(i);  // half a pixel apart
    int32_t index = -5;
    // At the last sample there is nowhere to go, which is reported as false and not as a step of
    // zero.
    EXPECT_FALSE(area_.StepRightByPixels(xs.data(), 99, -1, 100, 3, index));
    EXPECT_TRUE(area_.StepRightByPixels(xs.data(), 98, -1, 100, 3, index));
    // Only one sample remains, less than the three pixels asked for, so the step ends on the last
    // one.
    EXPECT_EQ(index, 99);
    // A current index of -1, before the data, enters at the first sample whatever the pixel
    // distance.
    EXPECT_TRUE(area_.StepRightByPixels(xs.data(), -1, -1, 100, 3, index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(area_.StepRightByPixels(xs.data(), 10, -1, 100, 3, index));
    // Three pixels at two samples each: 10 + 6 = 16, and 10 - 6 = 4 for the step left.
    EXPECT_EQ(index, 16);
    EXPECT_TRUE(area_.StepLeftByPixels(xs.data(), 10, -1, 100, 3, index));
    EXPECT_EQ(index, 4);
    EXPECT_FALSE(area_.StepLeftByPixels(xs.data(), 0, -1, 100, 3, index));
    // An index past the end enters at the last sample, as -1 does at the first from the other
    // side.
    EXPECT_TRUE(area_.StepLeftByPixels(xs.data(), 200, -1, 100, 3, index));
    EXPECT_EQ(index, 99);
    EXPECT_FALSE(area_.StepRightByPixels(nullptr, 10, -1, 100, 3, index));
}

TEST_F(InteractionTest, WheelZoomPicksTheAxesByPointerPosition) {
    RecordingFeedback fx, fy;
    area_.xAxis.SetFeedback(&fx);
    area_.yAxis.SetFeedback(&fy);
    const int32_t bottom = area_.areaRect.bottom;
    // The tenth is taken from the whole area, label band included, and not from the plot. The row
    // exactly at bottom - tenth still counts as inside, so X alone starts one row lower.
    const int32_t tenth = (area_.areaRect.bottom - area_.areaRect.top) / 10;
    struct Case {
        const char* what;
        int32_t x, y;
        bool polar;
        bool x_zoomed, y_zoomed;
    };
    for (const Case& c : {
             Case{"left of the plot: Y only", 50, 200, false, false, true},
             Case{"lowest tenth: X only", 300, bottom - tenth + 1, false, true, false},
             Case{"its boundary row: both", 300, bottom - tenth, false, true, true},
             Case{"inside: both", 300, 200, false, true, true},
             Case{"polar, left of the plot: both", 50, 200, true, true, true},
         }) {
        area_.polar = c.polar;
        // Cleared per case, so that the counts below belong to a single ZoomAt.
        fx.calls.clear();
        fy.calls.clear();
        area_.ZoomAt(c.x, c.y, 1.2, true, true);
        EXPECT_EQ(fx.calls.size(), c.x_zoomed ? 1u : 0u) << c.what;
        EXPECT_EQ(fy.calls.size(), c.y_zoomed ? 1u : 0u) << c.what;
    }
    fx.calls.clear();
    area_.polar = false;
    // The first flag switches the X zoom off even where the pointer position would allow both
    // axes.
    area_.ZoomAt(300, 200, 1.2, false, true);
    EXPECT_TRUE(fx.calls.empty());
}

TEST_F(InteractionTest, ZoomAndDragMoveTheViewThroughTheFeedback) {
    // Without feedback the axes only propose: nothing changes.
    const Axe::Range before = area_.xAxis.GetView();
    area_.ZoomAt(300, 200, 1.2, true, true);
    // Each drag in these tests is preceded by SaveView; DragTo receives the start point as well as
    // the present one, and the shift follows from their difference.
    area_.SaveView();
    area_.DragTo(300, 200, 350, 200);
    EXPECT_EQ(area_.xAxis.GetView(), before);

    AxeFeedback fx;
    // From here on proposals are carried out: the feedback writes the new range to the axis that
    // proposed it.
    fx.SetAxes(&area_.xAxis);
    // 1.2 then 5/6 about the same pixel gives the view back.
    area_.ZoomAt(300, 200, kWheelZoomIn, true, false);
    // Pixel 300 stands for value 400 and stays in place, so the view becomes about 66.7 .. 900,
    // which is 1000 / 1.2 = 833.3 wide.
    EXPECT_NEAR(area_.xAxis.GetView().second - area_.xAxis.GetView().first, 1000 / 1.2, 1e-9);
    area_.ZoomAt(300, 200, kWheelZoomOut, true, false);
    EXPECT_NEAR(area_.xAxis.GetView().first, 0.0, 1e-9);
    EXPECT_NEAR(area_.xAxis.GetView().second, 1000.0, 1e-9);

    // A view of 100 values on 500 pixels dragged 50 pixels right moves 10 values down.
    area_.xAxis.SetView(400.0, 500.0);
    area_.SaveView();
    area_.DragTo(300, 200, 350, 200);
    EXPECT_NEAR(area_.xAxis.GetView().first, 390.0, 1e-9);
    EXPECT_NEAR(area_.xAxis.GetView().second, 490.0, 1e-9);
}

TEST_F(InteractionTest, LinkedAreasZoomTogether) {
    SignalWindowProporcional other;
    Layout(other);
    AxeFeedback feedback;
    // The null in the middle is skipped and not counted as a linked axis, hence the size of 2
    // below.
    feedback.SetAxes(&area_.xAxis, nullptr, &other.xAxis);
    ASSERT_EQ(feedback.LinkedAxes().size(), 2u);
    View* view = nullptr;
    ViewDynamics dynamics(nullptr, nullptr);
    view = &dynamics;
    // Only area_ belongs to the view, so a change in the other area can come only through the
    // feedback.
    view->AddWindow(&area_);
    EXPECT_TRUE(view->OnMouseWheel(300, 200, 1.2, true, false));
    EXPECT_EQ(area_.xAxis.GetView(), other.xAxis.GetView());
    EXPECT_LT(other.xAxis.GetView().second - other.xAxis.GetView().first, 1000.0);
    // Outside every area nothing is consumed.
    EXPECT_FALSE(view->OnMouseWheel(700, 200, 1.2, true, true));
    // x 700 is beyond the area's right edge at 605.
    EXPECT_FALSE(view->OnLButtonDown(700, 5));
    EXPECT_FALSE(view->OnMouseMove(700, 5, 10, 10));
}

TEST_F(InteractionTest, AbscissaFeedbackDrivesTheSampleWindow) {
    r6600::SampleWindow window;
    window.Reset(1001, 1.0, 0.0);  // indices 0 .. 1000, all visible
    AxeFeedbackAbscissa feedback;
    feedback.SetCursor(&window, true);
    SignalWindowProporcional other;
    Layout(other);
    feedback.SetAxes(&area_.xAxis, &other.xAxis);

    area_.xAxis.SetView(0.0, 400.0);
    area_.SaveView();
    area_.DragTo(300, 200, 200, 200);  // 100 pixels left: 80 values up
    EXPECT_EQ(window.first, 80);
    EXPECT_EQ(window.last, 480);
    // Both axes get the window's indices as their fixed range, so the axis that was not dragged
    // shows the same samples.
    EXPECT_EQ(other.xAxis.GetFixedRange(), Axe::Range(80.0, 480.0));
    EXPECT_EQ(area_.xAxis.GetFixedRange(), Axe::Range(80.0, 480.0));

    // A drag beyond the data keeps the window inside the valid range.
    area_.xAxis.SetFixedRange(0.0, 1000.0);
    area_.xAxis.SetView(600.0, 1000.0);
    area_.SaveView();
    // 200 pixels at 0.8 values each propose 760 .. 1160. The range is pushed back as a whole,
    // keeping its width of 400, and ends as 600 .. 1000.
    area_.DragTo(300, 200, 100, 200);
    EXPECT_EQ(window.last, 1000);
    EXPECT_EQ(window.first, 600);
}

TEST_F(InteractionTest, DynamicClickMovesTheCursorAndTheRange) {
    r6600::SampleWindow window;
    window.Reset(1000, 1.0, 0.0);
    window.first = 0;
    window.last = 99;
    std::vector<double> values(1000, 50.0);
    // The axis matches the window's 0 .. 99. At about five pixels per sample, rounding the pixel
    // of 40 cannot bring another sample nearer.
    area_.xAxis.SetFixedRange(0.0, 99.0);
    area_.DrawCurve(dc_, test::pen_of(test::kSignalColour), values.data(), 0, 99);
    ViewDynamics view(nullptr, &window);
    view.AddWindow(&area_);
    EXPECT_TRUE(view.OnClick({area_.XPixelRounded(40.0), 200}));
    EXPECT_EQ(window.cursor, 40);
    view.SetCursorIndex(500);  // beyond the view: the window follows
    EXPECT_EQ(window.cursor, 500);
    EXPECT_LE(window.first, 500);
    EXPECT_GE(window.last, 500);
    // Moving the window is not enough; the view has to pass the new range on to the axis, or plot
    // and window would show different samples.
    EXPECT_EQ(area_.xAxis.GetFixedRange(), Axe::Range(window.first, window.last));

    ViewCombined combined(nullptr, &window, nullptr);
    combined.AddWindow(&area_);
    EXPECT_FALSE(combined.OnClick({300, 200}));  // no cascade cursor yet
}

// Receives the page messages of a graph.
class Page : public ui::Window {
  public:
    std::vector<uint32_t> received;
    r6600::FILETIME timeAtMessage = 0;

  protected:
    // Each message that arrives here is recorded, so comparing the whole list in the tests also
    // catches a duplicate or an unexpected id.
    intptr_t OnMessage(ui::Message& m) override {
        received.push_back(m.id);
        // Read while the message is handled, which shows that the time was stored before the page
        // was told.
        timeAtMessage = trend_state().trendSelectedTime;
        return 0;
    }
};

TEST_F(InteractionTest, TrendClickChoosesTheReadingAndPostsToThePage) {
    // Declared before the windows and therefore destroyed after them.
    ui::Harness harness;
    ui::TopLevelWindow main;
    Page page;
    ui::Window graph;
    ASSERT_TRUE(main.CreateTopLevel(L"Main", Rect(0, 0, 800, 600), false));
    const uint32_t child = ui::WS_CHILD | ui::WS_VISIBLE;
    ASSERT_TRUE(page.Create(L"Page", L"", child, Rect(0, 0, 800, 600), &main, 1));
    // The graph is a child of the page: the view is given the graph, and the message is expected
    // at its parent.
    ASSERT_TRUE(graph.Create(L"Graph", L"", child, Rect(0, 0, 800, 600), &page, 2));
    harness.RunUntilIdle();

    constexpr r6600::FILETIME kZero = 133'000'000'000'000'000ull;
    // FILETIME counts in units of 100 ns, so one second is 10,000,000.
    constexpr r6600::FILETIME kSecond = 10'000'000ull;
    r6600::TrendRowStore store;
    store.SetupAt(0, 8, 1, kZero);
    for (int i = 0; i < 5; ++i) {
        r6600::DataRecordHeader header;
        // Entry i carries kZero + i seconds, which lets the selected time tell which entry was
        // chosen.
        header.SetRecordTime(kZero + uint64_t(i) * kSecond);
        store.Append(header);
    }
    ASSERT_EQ(store.GetEntryCount(), 5u);

    // The axis and the curve reach index 9 while the store holds five entries, so a click can name
    // an index without a reading.
    area_.xAxis.SetFixedRange(0.0, 9.0);
    ViewTrends view(&graph, &store);
    view.AddWindow(&area_);
    std::vector<double> values(10, 50.0);
    area_.DrawCurve(dc_, test::pen_of(test::kSignalColour), values.data(), 0, 9);

    // The trend state is shared by the whole process; it is reset here and at the end so that no
    // test sees another's selection.
    trend_state() = TrendState();
    // Above the plot the cursor answers the X value: index 5 = the count, ignored.
    EXPECT_FALSE(view.OnClick({area_.XPixelRounded(5.0), -2}));
    // An index below zero is refused just as one at or past the count is.
    EXPECT_FALSE(view.OnClick({area_.XPixelRounded(-1.0), -2}));
    // Runs the queue first, since a message posted by mistake would not have arrived yet.
    harness.RunUntilIdle();
    EXPECT_TRUE(page.received.empty());

    EXPECT_TRUE(view.OnClick({area_.XPixelRounded(3.0), 200}));
    EXPECT_EQ(trend_state().trendSelectedTime, kZero + 3 * kSecond);
    EXPECT_TRUE(page.received.empty());  // posted, not sent
    harness.RunUntilIdle();
    ASSERT_EQ(page.received, std::vector<uint32_t>{0x801F});
    EXPECT_EQ(page.timeAtMessage, kZero + 3 * kSecond);
    trend_state() = TrendState();
}

TEST_F(InteractionTest, CascadeClickMovesTheReadingTimeToTheTraceRecord) {
    ui::Harness harness;
    ui::TopLevelWindow main;
    Page page;
    ui::Window graph;
    ASSERT_TRUE(main.CreateTopLevel(L"Main", Rect(0, 0, 800, 600), false));
    const uint32_t child = ui::WS_CHILD | ui::WS_VISIBLE;
    ASSERT_TRUE(page.Create(L"Page", L"", child, Rect(0, 0, 800, 600), &main, 1));
    ASSERT_TRUE(graph.Create(L"Graph", L"", child, Rect(0, 0, 800, 600), &page, 2));
    harness.RunUntilIdle();

    SignalWindow3DProporcional cascade;
    cascade.SetArea(Rect(0, 0, 600, 300), 0, false);
    cascade.xAxis.SetFixedRange(0.0, 9.0);
    cascade.yAxis.SetRangeMode(Axe::kFixedRange);
    cascade.yAxis.SetFixedRange(0.0, 10.0);
    cascade.zAxis.SetFixedRange(0.0, 9.0);
    std::vector<CascadeEntry> list(2);
    for (size_t k = 0; k < list.size(); ++k) {
        list[k].time = 30.0 * double(k + 1);
        // Two flat traces, at 2 and 7, with times 30 and 60. The level clicked therefore decides
        // the record.
        list[k].values.assign(10, 2.0 + 5.0 * double(k));
        list[k].count = 10;
    }
    // Equal depths of zero for both records, so the point (6, 7) can be mapped without a depth
    // shift.
    const std::vector<double> depths{0.0, 0.0};
    cascade.SetCascadeCursor(&list, depths.data(), nullptr, 0.0, 0, 9);

    r6600::SampleWindow window;
    window.Reset(10, 1.0, 0.0);
    ViewCombined view(nullptr, &window, &graph);
    view.AddWindow(&cascade);
    trend_state() = TrendState();
    constexpr r6600::FILETIME kStart = 133'000'000'000'000'000ull;
    // Record times are seconds from this start; without it the expected absolute time could not be
    // formed.
    trend_state().trendStart = kStart;
    gfx::Point p;
    cascade.PointAt(p, 6.0, 7.0);  // on the second record's trace
    ASSERT_TRUE(view.OnClick(p));
    // One click sets two things: X gives the sample cursor, here 6, and the trace hit gives the
    // reading time, start + 60 s.
    EXPECT_EQ(window.cursor, 6);
    EXPECT_EQ(trend_state().trendSelectedTime, kStart + 60 * 10'000'000ull);
    harness.RunUntilIdle();
    ASSERT_EQ(page.received, std::vector<uint32_t>{0x801F});
    EXPECT_EQ(page.timeAtMessage, kStart + 60 * 10'000'000ull);
    trend_state() = TrendState();
}

}  // namespace
