// Values drawn against their index: the dense and sparse curve paths, gaps, bars, band bars,
// the min/max band and the anti-aliased curve and masked needles, probed on the pixels of a
// headless image or on the lines handed to a recording line target.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "core/definitions.h"
#include "graphs/signal_window.h"
#include "platform/gfx/column_reduce.h"
#include "plot_fixture.h"
#include "system/gui/round_clamped.h"
#include "widgets/polyline_reducer.h"

namespace {

using gfx::Rect;
using test::kBackground;

class CurvesTest : public test::PlotTest {
  protected:
    void SetUp() override {
        PlotTest::SetUp();
        area_.SetArea(Rect(0, 0, 500, 400), 0, false);
        for (Axe* a : {&area_.xAxis, &area_.yAxis}) {
            a->SetRoundRange(false);
            a->SetRangeMode(Axe::kFixedRange);
        }
        area_.yAxis.SetFixedRange(0.0, 400.0);
    }

    void ExpectSameImage(const gfx::Image& other) const {
        int differing = 0;
        for (int y = 0; y < image_.Height(); ++y)
            for (int x = 0; x < image_.Width(); ++x)
                differing += image_.GetPixel(x, y) != other.GetPixel(x, y);
        EXPECT_EQ(differing, 0);
    }

    SignalWindowProporcional area_;
    gfx::DrawContext dc_{image_};
    gfx::PenPtr pen_ = test::pen_of(test::kSignalColour);
};

TEST_F(CurvesTest, DenseCurveOnLogarithmicChainsEqualsTheSampleWalk) {
    // 10 000 samples on 500 pixels with zeros (no logarithm) and missing values.
    std::vector<double> values(10000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 1.0 + 0.9 * std::sin(double(i) * 0.37) * std::sin(double(i) * 0.0011);
    for (size_t i = 3000; i < 3050; ++i)
        values[i] = 0.0;
    for (size_t i = 6000; i < 6400; i += 7)
        values[i] = INVALID_VALUE;
    values[9000] = 0.0;

    for (const int32_t kind : {Axe::kLogarithmic, Axe::kDb}) {
        area_.xAxis.SetFixedRange(0.0, 9999.0);
        area_.yAxis.SetScale(kind, false);
        area_.yAxis.SetFixedRange(kind == Axe::kDb ? -40.0 : 0.01, kind == Axe::kDb ? 10.0 : 3.0);
        image_.Fill(kBackground);
        area_.DrawCurve(dc_, pen_, values.data(), 0, 9999);
        EXPECT_EQ(dc_.GetPen(), pen_);
        ASSERT_GT(CountNotBackground(Rect(0, 0, 500, 400)), 500) << kind;

        // The oracle: every sample mapped, reduced in pixel space, walked.
        const Transform* yt = area_.yAxis.GetDataPixelTransform();
        const auto columns = gfx::reduce_columns_reference(
            std::span<const double>(values), 0, 9999,
            [&](int i) { return area_.XPixelRounded(double(i)); },
            [&](double v) { return !r6600::is_invalid(v) && yt->Apply(v) != INVALID_VALUE; },
            [&](double v) { return RoundClamped(yt->Apply(v)); });
        gfx::Image expected(image_.Width(), image_.Height());
        expected.Fill(kBackground);
        gfx::DrawContext edc(expected);
        edc.SelectPen(pen_);
        gfx::draw_column_walk(edc, columns);
        ExpectSameImage(expected);
    }
}

TEST_F(CurvesTest, SparseCurveDrawsALineBetweenNeighboursAndBreaksAtGaps) {
    std::vector<double> values(100);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 200.0 + 150.0 * std::sin(double(i) * 0.2);
    area_.xAxis.SetFixedRange(0.0, 99.0);
    area_.DrawCurve(dc_, pen_, values.data(), 0, 99);

    std::vector<gfx::Point> points;
    for (int i = 0; i < 100; ++i)
        points.push_back({area_.XPixelRounded(i), area_.YPixelRounded(values[size_t(i)])});
    gfx::Image expected(image_.Width(), image_.Height());
    expected.Fill(kBackground);
    gfx::DrawContext edc(expected);
    edc.SelectPen(pen_);
    edc.Polyline(points);  // 99 lines
    ExpectSameImage(expected);

    // A run of missing samples leaves a gap; the next sample starts with a move.
    std::fill(values.begin(), values.end(), 100.0);
    for (size_t i = 40; i < 60; ++i)
        values[i] = INVALID_VALUE;
    image_.Fill(kBackground);
    area_.DrawCurve(dc_, pen_, values.data(), 0, 99);
    const int gapStart = area_.XPixelRounded(39) + 1;
    const int gapEnd = area_.XPixelRounded(60);
    EXPECT_TRUE(Drawn(gapStart - 2, 300));
    EXPECT_EQ(CountNotBackground(Rect(gapStart, 0, gapEnd, 400)), 0);
    EXPECT_TRUE(Drawn(gapEnd, 300));
}

TEST_F(CurvesTest, NeedlesAndEnvelopeKeepEachColumnsHighestPoint) {
    // Ten samples per pixel column (column c holds 10c - 5 .. 10c + 4); each column's
    // highest value is 100 + c % 200.
    std::vector<double> values(5000, 10.0);
    for (int col = 0; col < 500; ++col)
        values[size_t(col * 10 + col % 5)] = 100.0 + col % 200;
    values[2500] = INVALID_VALUE;
    area_.xAxis.SetFixedRange(0.0, 5000.0);
    area_.DrawNeedles(dc_, pen_, values.data(), 0, 4999);
    EXPECT_EQ(dc_.GetPen(), gfx::Pen::Black());
    for (const int col : {3, 120, 377}) {
        const int top = area_.YPixelRounded(100.0 + col % 200);
        // Up to the top, whose pixel the line leaves out as every line its end.
        EXPECT_TRUE(Drawn(col, top + 1)) << col;
        EXPECT_FALSE(Drawn(col, top - 1)) << col;
        EXPECT_TRUE(Drawn(col, 399)) << col;  // from the plot bottom
    }

    image_.Fill(kBackground);
    area_.DrawCurveTop(dc_, pen_, values.data(), 0, 4999);
    for (const int col : {3, 120, 377}) {
        const int top = area_.YPixelRounded(100.0 + col % 200);
        EXPECT_FALSE(Drawn(col, top - 1)) << col;
        EXPECT_FALSE(Drawn(col, 395)) << col;  // never down to the low samples
    }
    EXPECT_TRUE(Drawn(120, area_.YPixelRounded(220.0)));
}

TEST_F(CurvesTest, BarsCentreIndexZeroAndCrossMissingValues) {
    area_.xAxis.SetFixedRange(0.0, 10.0);  // 50 pixels per index
    const std::vector<double> values{100.0, INVALID_VALUE, 100.0};
    area_.DrawBars(dc_, &plot::signal_general_style(), values.data(), 0, 2, nullptr, nullptr);
    EXPECT_EQ(dc_.GetPen(), plot::signal_general_style().pen);
    EXPECT_EQ(dc_.GetBrush(), plot::signal_general_style().brush);

    const int w = 500 / 80;  // half width
    // Index 0 drawn at X value 0.5: 25 pixels in, from the base row 400 up to row 300.
    EXPECT_TRUE(Drawn(25 - w, 350));
    EXPECT_TRUE(Drawn(25 + w - 1, 350));
    EXPECT_FALSE(Drawn(25 - w - 1, 350));
    EXPECT_FALSE(Drawn(25 + w, 350));

    // The missing value: a cross of the undefined-value pen at the base line, lifted above
    // the plot bottom (the base row 400 lies at the bottom).
    const int x = 50;
    const int m = w / 2;
    const int q = 400 - w;
    EXPECT_EQ(image_.GetPixel(x, q), test::kUndefinedColour);
    EXPECT_EQ(image_.GetPixel(x - m, q - m), test::kUndefinedColour);
    EXPECT_EQ(image_.GetPixel(x - m, q + m - 1), test::kUndefinedColour);
    EXPECT_EQ(CountColour(Rect(x - w, 0, x + w, q - m - 2), test::kUndefinedColour), 0);
    EXPECT_EQ(CountColour(Rect(x - w, 0, x + w, 400), test::kSignalColour), 0);
}

TEST_F(CurvesTest, BandBarsKeepAGapOnlyWhenWide) {
    dc_.SelectPen(pen_);
    dc_.SelectBrush(gfx::Brush::Create(test::kSignalColour));
    struct Case {
        int bandWidth;
        bool gap;
    };
    for (const Case c : {Case{20, true}, Case{8, false}}) {
        image_.Fill(kBackground);
        area_.xAxis.SetIndexRange(0, 9);
        area_.xAxis.SetPixelRange(0, 10 * c.bandWidth - 1);  // offset 1: band k from 1 + k w
        const std::vector<double> values(10, 200.0);
        area_.DrawBandBars(dc_, values.data(), 0, 9);
        EXPECT_TRUE(area_.bandAxis);
        const int boundary = area_.XPixelRounded(3.0);
        EXPECT_TRUE(Drawn(boundary, 300)) << c.bandWidth;
        EXPECT_EQ(Drawn(boundary - 1, 300), !c.gap) << c.bandWidth;
        EXPECT_TRUE(Drawn(boundary - 2, 300)) << c.bandWidth;
    }
    // The band flag decides how the X range is set.
    area_.SetRange(0, 9, false);
    EXPECT_EQ(area_.xAxis.GetFullRange(), Axe::Range(0.0, 10.0));
    area_.DrawCurve(dc_, pen_, std::vector<double>(10, 1.0).data(), 0, 9);
    EXPECT_FALSE(area_.bandAxis);
}

TEST_F(CurvesTest, BandMapLeavesAStubForValuesBelowTheAxis) {
    dc_.SelectPen(pen_);
    dc_.SelectBrush(gfx::Brush::Create(test::kSignalColour));
    area_.xAxis.SetFixedRange(0.0, 10.0);
    const std::map<int32_t, double> bands{{2, -1e6}, {4, 100.0}, {12, 300.0}};
    area_.DrawBandBarsMap(dc_, bands, 0, 9, true);
    const int bottom = area_.yAxis.GetFirstPixel() + 1;  // 401
    const int left = area_.XPixelRounded(2.0);
    EXPECT_TRUE(Drawn(left + 5, bottom - 3));
    EXPECT_FALSE(Drawn(left + 5, bottom - 4));
    EXPECT_TRUE(Drawn(area_.XPixelRounded(4.0) + 5, 301));
    EXPECT_EQ(CountNotBackground(Rect(area_.XPixelRounded(10.0), 0, 500, 400)), 0);
}

TEST_F(CurvesTest, MinMaxBandWithoutMaximaDrawsNothingButReplacesTheCursor) {
    area_.xAxis.SetFixedRange(0.0, 9.0);
    const std::vector<double> values(10, 100.0);
    area_.DrawCurve(dc_, pen_, values.data(), 0, 9);
    image_.Fill(kBackground);
    area_.bandAxis = true;
    area_.DrawMinMaxBand(dc_, pen_, values.data(), nullptr, 0, 9);
    EXPECT_EQ(CountNotBackground(Rect(0, 0, 640, 480)), 0);
    EXPECT_FALSE(area_.bandAxis);
    ASSERT_NE(dynamic_cast<const Pt2CursorProporcional*>(area_.cursor.get()), nullptr);
    int32_t index = -1;
    EXPECT_TRUE(area_.CursorAt({area_.XPixelRounded(6.4), 5}, index));
    EXPECT_EQ(index, 6);

    // With both arrays: a zig-zag from each minimum to its maximum.
    const std::vector<double> high(10, 200.0);
    dc_.SelectPen(gfx::Pen::Black());
    area_.DrawMinMaxBand(dc_, pen_, values.data(), high.data(), 0, 9);
    EXPECT_TRUE(Drawn(area_.XPixelRounded(5.0), 250));
    EXPECT_EQ(dc_.GetPen(), gfx::Pen::Black());
}

// Keeps the points of every line handed to it, in order.
class RecordingLines final : public widgets::LineTarget {
  public:
    widgets::DrawStatus DrawLines(const gfx::AaPen&, std::span<const gfx::Point> points) override {
        lines.emplace_back(points.begin(), points.end());
        return widgets::DrawStatus::Ok;
    }
    widgets::DrawStatus DrawLine(const gfx::AaPen&, gfx::Point from, gfx::Point to) override {
        lines.push_back({from, to});
        return widgets::DrawStatus::Ok;
    }
    std::vector<std::vector<gfx::Point>> lines;
};

using Lines = std::vector<std::vector<gfx::Point>>;

TEST_F(CurvesTest, CurvePlusEndsAPieceAtMissingAndUnmappableSamples) {
    // A cursor and the band flag of an earlier call stay.
    area_.DrawBandBars(dc_, std::vector<double>(1, 1.0).data(), 0, 0);
    const Pt2Cursor* before = area_.cursor.get();

    // Sample 6 breaks through the lowest double on a linear axis, through a value without
    // a logarithm on a logarithmic one.
    struct Case {
        int32_t scale;
        double breaker;
    };
    for (const Case c : {Case{Axe::kLinear, -INVALID_VALUE}, Case{Axe::kLogarithmic, 0.0}}) {
        area_.xAxis.SetFixedRange(0.0, 11.0);
        area_.yAxis.SetScale(c.scale, false);
        area_.yAxis.SetFixedRange(1.0, 400.0);
        const double values[] = {10.0, 20.0,      30.0, INVALID_VALUE,   40.0,
                                 50.0, c.breaker, 60.0, double(FLT_MAX), 70.0,
                                 80.0, 90.0};
        const auto at = [&](int i) {
            return gfx::Point{area_.XPixelRounded(i), area_.YPixelRounded(values[i])};
        };
        RecordingLines target;
        area_.DrawCurvePlus(target, gfx::AaPen(gfx::Argb(test::kSignalColour)), values, 0, 11);
        // The lone sample 7 between two breaks draws nothing.
        EXPECT_EQ(target.lines,
                  (Lines{{at(0), at(1), at(2)}, {at(4), at(5)}, {at(9), at(10), at(11)}}))
            << c.scale;
    }
    EXPECT_EQ(area_.cursor.get(), before);
    EXPECT_TRUE(area_.bandAxis);

    area_.yAxis.SetScale(Axe::kLinear, false);
    RecordingLines target;
    // Dense: the pieces keep at most four points per pixel column.
    std::vector<double> dense(10000);
    for (size_t i = 0; i < dense.size(); ++i)
        dense[i] = 100.0 + 90.0 * std::sin(double(i) * 0.37);
    area_.xAxis.SetFixedRange(0.0, 9999.0);
    area_.DrawCurvePlus(target, gfx::AaPen(gfx::Argb(test::kSignalColour)), dense.data(), 0, 9999);
    ASSERT_EQ(target.lines.size(), 1u);
    EXPECT_GT(target.lines[0].size(), 500u);
    EXPECT_LE(target.lines[0].size(), 4u * 501u);
}

TEST_F(CurvesTest, MaskedNeedlesSkipMaskedAndMissingSamples) {
    // Ten samples per pixel column (column c holds 10c - 5 .. 10c + 4).
    std::vector<double> values(5000, 10.0);
    area_.xAxis.SetFixedRange(0.0, 5000.0);
    values[400] = 300.0;  // the highest of column 40, masked
    values[398] = 200.0;
    values[402] = INVALID_VALUE;
    values[403] = double(FLT_MAX);
    std::vector<uint32_t> mask((values.size() + 31) / 32, 0);
    const auto set = [&](int i) { mask[size_t(i / 32)] |= 1u << (i % 32); };
    set(400);
    for (int i = 405; i <= 414; ++i)  // all of column 41
        set(i);

    const gfx::AaPen pen(gfx::Argb(test::kSignalColour));
    const auto needle_at = [](const Lines& lines, int column) {
        for (const auto& l : lines)
            if (l.front().x == column)
                return l;
        return std::vector<gfx::Point>{};
    };
    RecordingLines target;
    area_.DrawNeedlesMasked(target, pen, values.data(), mask.data(), 0, 4999);
    const int bottom = area_.plotRect.bottom;
    EXPECT_EQ(target.lines.size(), 500u);  // columns 0 .. 500 but 41
    EXPECT_EQ(needle_at(target.lines, 40),
              (std::vector<gfx::Point>{{40, bottom}, {40, area_.YPixelRounded(200.0)}}));
    EXPECT_TRUE(needle_at(target.lines, 41).empty());
    EXPECT_EQ(needle_at(target.lines, 39),
              (std::vector<gfx::Point>{{39, bottom}, {39, area_.YPixelRounded(10.0)}}));

    // Without a mask the highest sample of the column counts.
    target.lines.clear();
    area_.DrawNeedlesMasked(target, pen, values.data(), nullptr, 0, 4999);
    EXPECT_EQ(target.lines.size(), 501u);
    EXPECT_EQ(needle_at(target.lines, 40).back(), (gfx::Point{40, area_.YPixelRounded(300.0)}));
}

TEST_F(CurvesTest, AntiAliasedCallsDrawOnTheContextAndLeaveItsSelection) {
    std::vector<double> values(100, 100.0);
    for (size_t i = 40; i < 60; ++i)
        values[i] = INVALID_VALUE;
    area_.xAxis.SetFixedRange(0.0, 99.0);
    dc_.SelectPen(pen_);
    const gfx::BrushPtr brush = gfx::Brush::Create(test::kUndefinedColour);
    dc_.SelectBrush(brush);
    widgets::ContextLineTarget target(dc_);
    const gfx::AaPen aa(gfx::Argb(test::kSignalColour));

    area_.DrawCurvePlus(target, aa, values.data(), 0, 99);
    const int y = area_.YPixelRounded(100.0);
    const int gapStart = area_.XPixelRounded(39) + 1;
    const int gapEnd = area_.XPixelRounded(60);
    EXPECT_TRUE(Drawn(gapStart - 3, y));
    EXPECT_EQ(CountNotBackground(Rect(gapStart, 0, gapEnd, 400)), 0);
    EXPECT_TRUE(Drawn(gapEnd + 2, y));

    image_.Fill(kBackground);
    const std::vector<uint32_t> mask{0xFFFFFFFFu, 0u, 0u, 0u};  // samples 0 .. 31 hidden
    area_.DrawNeedlesMasked(target, aa, values.data(), mask.data(), 0, 99);
    EXPECT_EQ(CountNotBackground(Rect(0, 0, area_.XPixelRounded(32) - 1, 400)), 0);
    const int x = area_.XPixelRounded(35);
    EXPECT_TRUE(Drawn(x, y + 1));
    EXPECT_TRUE(Drawn(x, 398));
    EXPECT_FALSE(Drawn(x, y - 2));

    EXPECT_EQ(target.LastStatus(), widgets::DrawStatus::Ok);
    EXPECT_EQ(dc_.GetPen(), pen_);
    EXPECT_EQ(dc_.GetBrush(), brush);
}

}  // namespace
