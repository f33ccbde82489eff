// The cascade and spectrograph plot areas: faces and depth, the cursor slice, gradient
// traces, level colours, rows, the colour bar, the palette and the two-coordinate cursors.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "core/definitions.h"
#include "graphs/axe_feedback.h"
#include "graphs/signal_window_3d.h"
#include "graphs/signal_window_flat.h"
#include "graphs/spectrogram_palette.h"
#include "plot_fixture.h"

namespace {

// Draws into the image of the base fixture and reads its pixels back. Layout gives each sample
// index its own X value, so a trace's index and its axis value are the same number throughout
// these tests.
class CascadeArea : public test::PlotTest {
  protected:
    // A plot of exactly the rectangle (no header, no axes) over x 0..lines-1, y 0..10 and
    // depths 0..9.
    void Layout(SignalWindow3D& a, const gfx::Rect& r, int32_t lines) {
        a.SetArea(r, 0, false);
        a.xAxis.SetFixedRange(0.0, double(lines - 1));
        // The Y axis is switched to a fixed range before its limits are set, so the traces cannot
        // rescale it.
        a.yAxis.SetRangeMode(Axe::kFixedRange);
        a.yAxis.SetFixedRange(0.0, 10.0);
        a.zAxis.SetFixedRange(0.0, 9.0);
    }
    // Three bytes a pixel in row order. Comparing two snapshots therefore finds a change of any
    // single pixel.
    std::vector<uint8_t> Snapshot() const {
        std::vector<uint8_t> out;
        for (int y = 0; y < image_.Height(); ++y)
            for (int x = 0; x < image_.Width(); ++x) {
                const gfx::Colour c = image_.GetPixel(x, y);
                out.insert(out.end(), {c.r, c.g, c.b});
            }
        return out;
    }
    gfx::DrawContext Dc() { return gfx::DrawContext(image_); }
};

CascadeEntry entry(double time, std::vector<double> values) {
    CascadeEntry e;
    // The count is read before the values are moved away; afterwards the vector would be empty.
    e.count = int32_t(values.size());
    e.time = time;
    e.values = std::move(values);
    return e;
}

}  // namespace

TEST_F(CascadeArea, FacesAndShiftsOfTheLayout) {
    SignalWindow3DProporcional a;
    a.SetArea(gfx::Rect(10, 20, 310, 170), 0, false);
    // Each face takes two thirds of the 300 x 150 rectangle, 200 x 100. The front one sits at the
    // lower left and the back one at the upper right, 100 pixels across and 50 up.
    EXPECT_EQ(a.frontFace, gfx::Rect(10, 70, 210, 170));
    EXPECT_EQ(a.backFace, gfx::Rect(110, 20, 310, 120));
    // The depth axis is as long as the diagonal between the faces: the root of 100² + 50² is
    // 111.8, cut to 111. The shifts below are the face distance divided by this length.
    EXPECT_EQ(a.zAxis.GetLastPixel(), 111);
    EXPECT_NEAR(a.shiftX, 100.0 / 111.0, 1e-12);
    EXPECT_NEAR(a.shiftY, -50.0 / 111.0, 1e-12);
    EXPECT_NEAR(a.shiftX, 0.9009, 1e-4);
    EXPECT_NEAR(a.shiftY, -0.45045, 1e-5);
    // The far end of the depth axis lands on the back face.
    a.zAxis.SetFixedRange(0.0, 1.0);
    // Moving to a depth shifts the X and Y axes by depth pixel times shift, here 111 x 100 / 111 =
    // 100 and -50. Every later pixel conversion includes that offset until ResetDepth.
    a.SetDepthPixel(111);
    EXPECT_EQ(a.xAxis.GetPixelOffset(), 100);
    EXPECT_EQ(a.yAxis.GetPixelOffset(), -50);
    a.ResetDepth();
    EXPECT_EQ(a.xAxis.GetPixelOffset(), 0);
}

TEST_F(CascadeArea, TinyPlotHasNoDepthAndDrawsSafely) {
    SignalWindow3DPolar a;
    Layout(a, gfx::Rect(0, 0, 2, 2), 10);
    // The faces of a 2 x 2 plot leave the depth axis no usable length, so the shifts are 0 instead
    // of a quotient by nothing.
    EXPECT_EQ(a.shiftX, 0.0);
    EXPECT_EQ(a.shiftY, 0.0);
    auto dc = Dc();
    const std::vector<double> v(10, 5.0);
    const std::vector<double> d{0.0, 1.0, 2.0};
    // From here on nothing is compared: each drawing call just has to return with these degenerate
    // faces.
    a.DrawTraceGradient(dc, gfx::Colour(), v.data(), 0, 9, 1.0);
    a.DrawCursorSliceStored(dc, 3, v.data(), d.data(), 3);
    a.DrawFrame(dc, true);
    a.DrawGrid(dc, 1.0);
    a.ClipOffAndResetDepth(dc);
}

TEST_F(CascadeArea, SliceDrawnTwiceRestoresEveryPixelAndNeedsItsPoints) {
    SignalWindow3DProporcional a;
    Layout(a, gfx::Rect(20, 20, 320, 170), 100);
    auto dc = Dc();
    a.ClipToPlot(dc);
    std::vector<double> trace(100);
    for (int i = 0; i < 100; ++i)
        trace[size_t(i)] = 5.0 + 4.0 * std::sin(i * 0.2);
    // Drawn from the back to the front, so nearer traces cover farther ones and the slice is laid
    // over a picture with overlaps.
    for (double depth : {8.0, 4.0, 0.0})
        a.DrawTraceGradient(dc, test::kSignalColour, trace.data(), 0, 99, depth);
    const std::vector<double> values{5.0, 7.0, 9.0};
    const std::vector<double> depths{0.0, 4.0, 8.0};
    const std::vector<uint8_t> before = Snapshot();

    a.DrawCursorSlice(dc, 40, 6.0, 2.0, values.data(), depths.data(), 3);
    // Three stored points, the live one at depth 2 between them, and two points on the base line
    // close the polygon.
    EXPECT_EQ(a.PolygonPoints().size(), 6u);
    EXPECT_NE(Snapshot(), before);
    // The slice is drawn so that a second identical call undoes the first. The arguments must be
    // the same, or parts of the old slice would remain.
    a.DrawCursorSlice(dc, 40, 6.0, 2.0, values.data(), depths.data(), 3);
    EXPECT_EQ(Snapshot(), before);

    // An index outside the X range, or only the two base points, draw nothing.
    a.DrawCursorSliceStored(dc, 100, values.data(), depths.data(), 3);
    EXPECT_EQ(Snapshot(), before);
    a.DrawCursorSliceStored(dc, 40, values.data(), depths.data(), 0);
    // Without records only the base points are left, and these enclose nothing.
    EXPECT_EQ(a.PolygonPoints().size(), 2u);
    EXPECT_EQ(Snapshot(), before);
    // A live trace at a stored depth replaces that entry.
    a.DrawCursorSlice(dc, 40, 6.0, 4.0, values.data(), depths.data(), 3);
    // Depth 4 is already in the stored list, so there are three points plus the base and no
    // fourth.
    EXPECT_EQ(a.PolygonPoints().size(), 5u);
}

TEST_F(CascadeArea, TraceHasOnePointPerFaceColumnAndSkipsDepthsOutsideTheAxis) {
    SignalWindow3DProporcional a;
    Layout(a, gfx::Rect(0, 0, 600, 300), 2000);
    // Fixes the premise of the counts below: 2000 samples over 400 pixels, about five for each
    // column.
    ASSERT_EQ(a.frontFace.right - a.frontFace.left, 400);
    std::vector<double> trace(2000, 3.0);
    // A missing sample in the middle must not split the trace or add points.
    trace[1000] = INVALID_VALUE;
    auto dc = Dc();
    a.ClipToPlot(dc);
    a.DrawTraceGradient(dc, test::kSignalColour, trace.data(), 0, 1999, 0.0);
    // Samples sharing a column are merged, so there are at most 401 columns, both edges included,
    // plus two points at the base.
    EXPECT_LE(a.PolygonPoints().size(), 401u + 2u);
    EXPECT_GE(a.PolygonPoints().size(), 400u);
    const size_t grown = a.PolygonCapacity();
    // The trace serves as values and depths alike, since only the buffer is of interest; a small
    // polygon must reuse the large one's storage.
    a.DrawCursorSliceStored(dc, 10, trace.data(), trace.data(), 1);
    EXPECT_EQ(a.PolygonCapacity(), grown);  // the buffer never shrinks

    image_.Fill(test::kBackground);
    // Depth 20 lies beyond the axis, which ends at 9, so the trace is skipped as a whole.
    a.DrawTraceGradient(dc, test::kSignalColour, trace.data(), 0, 1999, 20.0);
    EXPECT_EQ(CountNotBackground(gfx::Rect(0, 0, 640, 480)), 0);
}

TEST_F(CascadeArea, GradientColoursRunTopToBottom) {
    const gfx::Colour cascade[7] = {{255, 120, 50}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255},
                                    {0, 0, 255},    {255, 0, 255}, {255, 255, 190}};
    // The seven colours of the cascade occupy entries 21 to 27 of the style's graph colours.
    for (int k = 0; k < 7; ++k)
        plot_style().GraphColors[size_t(21 + k)] = cascade[k];
    SignalWindow3DProporcional a;
    Layout(a, gfx::Rect(0, 0, 300, 210), 10);
    // All values equal the top of the Y axis, so the area under the trace fills the whole front
    // face and every row of the gradient can be seen.
    const std::vector<double> full(10, 10.0);
    auto dc = Dc();
    a.ClipToPlot(dc);
    // A default colour selects the gradient; the signal colour used further down fills the area
    // evenly.
    a.DrawTraceGradient(dc, gfx::Colour(), full.data(), 0, 9, 0.0);
    const int x = 100;
    const int top = a.frontFace.top;
    // Seven colours bound six bands. The face has rows 70 to 210, 141 with both ends, so a band is
    // 23 rows and the pure colours are at 70, 93, 116 and so on.
    const int band = (a.frontFace.bottom + 1 - top) / 6;
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(image_.GetPixel(x, top + k * band), cascade[k]) << k;
    const gfx::Colour last = image_.GetPixel(x, a.frontFace.bottom);
    // The bottom row need not fall exactly on the last colour, so it has only to be close to it.
    EXPECT_NEAR(last.r, cascade[6].r, 45);
    EXPECT_NEAR(last.b, cascade[6].b, 45);

    image_.Fill(test::kBackground);
    a.DrawTraceGradient(dc, test::kSignalColour, full.data(), 0, 9, 0.0);
    // Leaves out the first row and column of the face, where the outline may have another colour.
    const gfx::Rect face(a.frontFace.left + 1, top + 1, a.frontFace.right, a.frontFace.bottom);
    EXPECT_EQ(CountColour(face, test::kSignalColour), face.Width() * face.Height());
}

TEST(SpectrogramLevels, IndexOfALevel) {
    struct Case {
        double value, reference, range;
        int32_t index;
    };
    // The level is 20 log10 of value over reference, spread over the range below it. 0.2 against 2
    // is -20 dB, half of 40, which gives 128; a range of 0 gives the same result as 40. Values
    // above the reference stay at 255, while missing or non-positive values and unusable
    // references give 0.
    const Case cases[] = {
        {2.0, 2.0, 60.0, 255},   {0.002, 2.0, 60.0, 0},     {0.0, 2.0, 60.0, 0},
        {-1.0, 2.0, 60.0, 0},    {INVALID_VALUE, 2.0, 60.0, 0}, {20.0, 2.0, 60.0, 255},
        {0.2, 2.0, 40.0, 128},   {0.2, 2.0, 0.0, 128},      {1.0, -DBL_MAX, 40.0, 0},
        {1e-300, 1e300, 40.0, 0}, {1.0, 0.0, 40.0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SignalWindowFlat::LevelIndex(c.value, c.reference, c.range), c.index)
            << c.value << " " << c.reference << " " << c.range;
}

TEST(SpectrogramLevels, PaletteAnchorsAreExact) {
    const SpectrogramPalette& p = SpectrogramPalette::Get();
    const std::pair<int, gfx::Colour> anchors[] = {
        {0, {0, 0, 0}},       {32, {0, 0, 112}},     {64, {35, 0, 150}},
        {96, {95, 0, 150}},   {128, {170, 1, 148}},  {160, {225, 91, 35}},
        {192, {249, 161, 0}}, {224, {255, 214, 68}}, {255, {255, 255, 255}},
    };
    // The anchors are 32 entries apart except the last pair, which covers 31, because the table
    // ends at 255.
    for (const auto& [i, c] : anchors)
        EXPECT_EQ(p.Colour(i), c) << i;
    // Half-way between 0 and 32 on blue: 56; rounded half up between 128 and 160 on green.
    EXPECT_EQ(p.Colour(16), gfx::Colour(0, 0, 56));
    EXPECT_EQ(p.Colour(144).g, 46);
    // Get() returns the same object each time, so references to it may be kept.
    EXPECT_EQ(&p, &SpectrogramPalette::Get());
}

TEST_F(CascadeArea, SpectrogramRowsBarAndEdgeCases) {
    plot_style().Metrics.workHeight = 480;
    SignalWindowFlat f;
    f.SetArea(gfx::Rect(0, 0, 600, 300), 1, true);
    EXPECT_EQ(f.colourBarWidth, 40);
    // From the left come the colour bar, the band of its labels and the band of the Y labels; the
    // plot starts after all three.
    EXPECT_EQ(f.plotRect.left, 40 + plot::ColourLabelBand() + plot::YLabelBand());
    f.xAxis.SetFixedRange(0.0, 99.0);
    f.yAxis.SetFixedRange(0.0, 10.0);
    std::vector<CascadeEntry> list;
    list.push_back(entry(0.0, std::vector<double>(100, 1.0)));
    list.push_back(entry(1.0, std::vector<double>(100, 0.5)));
    list.push_back(entry(2.0, std::vector<double>(60, 0.25)));  // shorter than the lines
    // The first two records share a depth and therefore a pixel row.
    const std::vector<double> depths{2.0, 2.0, 8.0};
    auto dc = Dc();
    f.ClipToPlot(dc);
    f.DrawSpectrogram(dc, list, depths.data(), 1.0, 40.0, 0, 99);
    ASSERT_EQ(f.DrawnRows().size(), 2u);
    EXPECT_EQ(f.DrawnRows()[0].record, 0);
    // Record 1 found its row taken and is left out; the list of drawn rows keeps the record's own
    // index, not its place among the rows.
    EXPECT_EQ(f.DrawnRows()[1].record, 2);
    const SpectrogramPalette& p = SpectrogramPalette::Get();
    const int rowY = f.DrawnRows()[0].top + 1;
    // The colour of level 255 belongs to record 0, whose value equals the reference. Record 1 at
    // half of it would be 6 dB lower and darker.
    EXPECT_EQ(image_.GetPixel(f.XPixelRounded(50.0), rowY), p.Colour(255));
    const int shortY = f.DrawnRows()[1].top + 1;
    EXPECT_NE(image_.GetPixel(f.XPixelRounded(50.0), shortY), test::kBackground);
    // The last record has 60 values, so index 50 is painted and index 80, past its end, keeps the
    // background.
    EXPECT_EQ(image_.GetPixel(f.XPixelRounded(80.0), shortY), test::kBackground);
    EXPECT_EQ(f.ColourBar().Width(), 40);

    // Without valid values or a usable reference, and with a span of 0: no cells, no fault.
    image_.Fill(test::kBackground);
    std::vector<CascadeEntry> invalid;
    invalid.push_back(entry(0.0, std::vector<double>(100, INVALID_VALUE)));
    f.DrawSpectrogram(dc, invalid, depths.data(), -DBL_MAX, 0.0, 0, 99);
    EXPECT_EQ(CountNotBackground(f.plotRect), 0);
    SignalWindowFlat tiny;
    tiny.SetArea(gfx::Rect(0, 0, 2, 2), 0, false);
    // Three records on a plot of 2 x 2 pixels; the call only has to return.
    tiny.DrawSpectrogram(dc, list, depths.data(), 1.0, 0.0, 0, 99);
}

TEST_F(CascadeArea, SpectrogramCellsTakeTheLevelOfTheirColumnsHighestValue) {
    // Cells of one value at, just below and just above level thresholds, then many values per
    // pixel column (missing, negative and NaN ones among them): each column shows
    // LevelIndex of the highest valid value of its samples, a NaN first sample staying.
    const SpectrogramPalette& p = SpectrogramPalette::Get();
    const double reference = 3.0;
    const double span = 50.0;
    SignalWindowFlat f;
    f.SetArea(gfx::Rect(0, 0, 600, 300), 0, false);
    f.yAxis.SetFixedRange(0.0, 10.0);
    const std::vector<double> depths{5.0};
    // Draws one record over a cleared image and returns the pixel row it was put on, which the
    // callers need to read the cells back.
    const auto draw = [&](const std::vector<double>& values) {
        image_.Fill(test::kBackground);
        f.xAxis.SetFixedRange(0.0, double(values.size() - 1));
        std::vector<CascadeEntry> list;
        list.push_back(entry(0.0, values));
        auto dc = Dc();
        f.ClipToPlot(dc);
        f.DrawSpectrogram(dc, list, depths.data(), reference, span, 0, int32_t(values.size()) - 1);
        f.ClipOff(dc);
        EXPECT_EQ(f.DrawnRows().size(), 1u);
        // EXPECT does not stop a lambda, so an empty list must not be indexed.
        return f.DrawnRows().empty() ? 0 : f.DrawnRows()[0].top;
    };

    std::vector<double> sparse{0.0};  // line 0 is never drawn
    for (int k = 1; k < 256; k += 6) {
        // Level k begins (k - 256) x span / 256 decibels from the reference; for k = 1 that is
        // -49.8 dB. The neighbouring doubles on both sides show whether the drawing and LevelIndex
        // put the threshold at exactly the same place.
        const double t = reference * std::pow(10.0, (k - 256) * span / 5120.0);
        sparse.insert(sparse.end(), {std::nextafter(t, 0.0), t, std::nextafter(t, 1e300), t * 1.01});
    }
    int32_t y = draw(sparse);
    // 173 values over 600 pixels give each one a column of its own, so no maximum is involved yet.
    for (size_t j = 1; j < sparse.size(); ++j) {
        const int32_t x = f.XPixelRounded(double(j));
        EXPECT_EQ(image_.GetPixel(x, y), p.Colour(SignalWindowFlat::LevelIndex(sparse[j], reference, span)))
            << j << " " << sparse[j];
    }

    // A fixed seed keeps the data the same in every run. The exponents reach from 70 dB below the
    // reference to 6 dB above it, so both limits of the span of 50 dB are exceeded.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> exponent(-3.5, 0.3);
    // About 20 values for each of the 600 columns.
    std::vector<double> dense(12000);
    for (size_t j = 0; j < dense.size(); ++j)
        dense[j] = j % 97 == 5 ? INVALID_VALUE : j % 89 == 7 ? -1.0 : reference * std::pow(10.0, exponent(rng));
    // The first drawn sample. std::max keeps its first argument when a comparison with NaN is
    // false, so no later sample of the column can replace it.
    dense[1] = std::nan("");
    y = draw(dense);
    // From here the test repeats the merging itself: it keeps a running maximum and compares a
    // column once the samples have moved past it.
    int32_t column = f.XPixelRounded(1.0);
    double maximum = dense[1];
    int32_t checked = 0;
    const auto check = [&] {
        // Columns outside the plot are clipped away and cannot be compared.
        if (column < f.plotRect.left || column > f.plotRect.right)
            return;
        ++checked;
        EXPECT_EQ(image_.GetPixel(column, y), p.Colour(SignalWindowFlat::LevelIndex(maximum, reference, span)))
            << column;
    };
    for (size_t j = 2; j < dense.size(); ++j) {
        // A missing value enters negated, so that it loses against every valid one of its column.
        const double v = r6600::is_invalid(dense[j]) ? -INVALID_VALUE : dense[j];
        const int32_t px = f.XPixelRounded(double(j));
        if (px > column) {
            check();
            column = px;
            maximum = v;
        } else {
            maximum = std::max(maximum, v);
        }
    }
    // The last column is not followed by another, so the loop never compares it.
    check();
    // Makes sure that the comparison ran for most of the plot, as skipped columns would otherwise
    // go unnoticed.
    EXPECT_GT(checked, 400);
}

TEST_F(CascadeArea, TwoCoordinateCursors) {
    SignalWindow3DProporcional a;
    Layout(a, gfx::Rect(0, 0, 300, 150), 10);
    std::vector<CascadeEntry> list;
    int32_t index = -5;
    double second = 0.0;
    a.SetCascadeCursor(&list, nullptr, nullptr, 0.0, 0, 9);
    EXPECT_FALSE(a.Cursor2At({10, 10}, index, second));
    // The second coordinate is reset even when nothing is found; -1 tells the caller that there is
    // no record.
    EXPECT_EQ(second, -1.0);

    list.push_back(entry(3.5, std::vector<double>(10, 5.0)));
    list.push_back(entry(7.0, std::vector<double>(10, 5.0)));
    const std::vector<double> depths{0.0, 0.0};  // both traces on one plane: the first wins
    a.SetCascadeCursor(&list, depths.data(), nullptr, 0.0, 0, 9);
    gfx::Point p;
    // The axes have no depth offset at this moment, so the point lies on the front plane, where
    // both traces are.
    a.PointAt(p, 4.0, 5.0);
    ASSERT_TRUE(a.Cursor2At(p, index, second));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(second, 3.5);
    // The search moves the axes to each trace's depth in turn and has to bring the offsets back to
    // 0, or the next drawing would be displaced.
    EXPECT_EQ(a.xAxis.GetPixelOffset(), 0);
    EXPECT_EQ(a.yAxis.GetPixelOffset(), 0);

    // Traces that cross at index 4: the earlier record wins there, the later one beside it.
    std::vector<CascadeEntry> crossing;
    std::vector<double> rising, falling;
    // Rising is i and falling 8 - i: both are 4 at index 4, while at index 1 they are 1 and 7.
    for (int i = 0; i < 10; ++i) {
        rising.push_back(i);
        falling.push_back(8 - i);
    }
    crossing.push_back(entry(1.0, rising));
    crossing.push_back(entry(2.0, falling));
    a.SetCascadeCursor(&crossing, depths.data(), nullptr, 0.0, 0, 9);
    a.PointAt(p, 4.0, 4.0);
    ASSERT_TRUE(a.Cursor2At(p, index, second));
    EXPECT_EQ(index, 4);
    // Both traces are equally near here, and a tie stays with the record found first.
    EXPECT_EQ(second, 1.0);
    a.PointAt(p, 1.0, 7.0);
    ASSERT_TRUE(a.Cursor2At(p, index, second));
    EXPECT_EQ(index, 1);
    // At the point (1, 7) the falling trace passes exactly through it, so the later record is the
    // nearer one.
    EXPECT_EQ(second, 2.0);

    // The live trace may hold the nearest point: the index is its own, the time stays the
    // best stored record's.
    const std::vector<double> live(10, 9.5);
    a.SetCascadeCursor(&crossing, depths.data(), live.data(), 0.0, 0, 9);
    a.PointAt(p, 3.0, 9.5);
    ASSERT_TRUE(a.Cursor2At(p, index, second));
    EXPECT_EQ(index, 3);
    // At index 3 the falling trace stands at 5 and the rising one at 3, both well below the
    // pointer at 9.5.
    EXPECT_EQ(second, 2.0);  // of the stored traces the falling one passes nearer

    SignalWindowFlat f;
    f.SetArea(gfx::Rect(0, 0, 300, 150), 0, false);
    f.xAxis.SetFixedRange(0.0, 9.0);
    f.yAxis.SetFixedRange(0.0, 10.0);
    const std::vector<double> rows{2.0, 8.0};
    f.SetFlatCursor(&list, rows.data(), 0, 9);
    f.PointAt(p, 6.0, 8.0);
    ASSERT_TRUE(f.Cursor2At(p, index, second));
    EXPECT_EQ(index, 6);
    // The row at depth 8 belongs to the second entry, whose time is 7. On a flat plot the Y
    // position chooses the record, not the height of a trace.
    EXPECT_EQ(second, 7.0);
}

TEST_F(CascadeArea, SpectrogramRowsAnswerTheirRecordWhateverTheDepthOrder) {
    // Rows by time, by speed (not in record order) and by position (descending); a click on
    // each row's line gives that record's time and the index under the pointer.
    SignalWindowFlat f;
    f.SetArea(gfx::Rect(0, 0, 300, 150), 0, false);
    f.xAxis.SetFixedRange(0.0, 9.0);
    f.yAxis.SetFixedRange(0.0, 10.0);
    std::vector<CascadeEntry> list;
    // The records hold identical values, so only the row can tell them apart.
    for (double t : {1.0, 2.0, 3.0, 4.0})
        list.push_back(entry(t, std::vector<double>(10, 1.0)));
    struct Case {
        const char* order;
        std::vector<double> depths;
    };
    const Case cases[] = {{"time", {1.0, 2.0, 3.0, 4.0}},
                          {"speed", {7.5, 2.5, 9.0, 5.0}},
                          {"position", {9.0, 6.0, 3.0, 0.0}}};
    // The answer has to come from the distance to each row. A search that relied on ascending
    // depths would fail for "speed" and "position".
    for (const Case& c : cases) {
        f.SetFlatCursor(&list, c.depths.data(), 0, 9);
        for (size_t k = 0; k < list.size(); ++k) {
            // Both ends of the X range and one index between them.
            for (int32_t i : {0, 3, 9}) {
                gfx::Point p;
                f.PointAt(p, double(i), c.depths[k]);
                int32_t index = -1;
                double second = 0.0;
                ASSERT_TRUE(f.Cursor2At(p, index, second)) << c.order;
                EXPECT_EQ(index, i) << c.order << " row " << k;
                EXPECT_EQ(second, list[k].time) << c.order << " row " << k;
            }
        }
    }
    // No rows: nothing found, the time stays -1.
    const std::vector<CascadeEntry> none;
    // With an empty list there are no depths to read, so none are passed.
    f.SetFlatCursor(&none, nullptr, 0, 9);
    int32_t index = 4;
    double second = 9.0;
    EXPECT_FALSE(f.Cursor2At({50, 50}, index, second));
    EXPECT_EQ(second, -1.0);
}

// Records the ranges the axes propose.
struct ProposedRanges : AxeFeedbackI {
    // The proposed limits are not looked at; the tests need only the number of proposals.
    void OnNewRange(Axe&, double, double) override { ++calls; }
    int calls = 0;
};

TEST_F(CascadeArea, WheelOverACascadeWithoutTracesChangesNothing) {
    SignalWindow3DProporcional a;
    Layout(a, gfx::Rect(0, 0, 300, 150), 10);
    ProposedRanges fx, fy;
    a.xAxis.SetFeedback(&fx);
    a.yAxis.SetFeedback(&fy);
    a.ZoomAt(150, 75, 1.2, true, true);  // no cursor at all
    std::vector<CascadeEntry> list;
    a.SetCascadeCursor(&list, nullptr, nullptr, 0.0, 0, 9);
    a.ZoomAt(150, 75, 1.2, true, true);  // a cascade cursor that finds nothing
    // Neither wheel turn had a point to zoom about, so no axis may propose a range.
    EXPECT_EQ(fx.calls + fy.calls, 0);
    EXPECT_EQ(a.xAxis.GetPixelOffset(), 0);

    // With a trace the wheel zooms about it, and the offsets are 0 again afterwards.
    list.push_back(entry(1.0, std::vector<double>(10, 5.0)));
    // A depth other than 0, so that finding the trace needs an offset and a forgotten reset would
    // show in the checks below.
    const std::vector<double> depths{6.0};
    a.SetCascadeCursor(&list, depths.data(), nullptr, 0.0, 0, 9);
    a.ZoomAt(150, 75, 1.2, true, true);
    EXPECT_EQ(fx.calls, 1);
    EXPECT_EQ(fy.calls, 1);
    EXPECT_EQ(a.xAxis.GetPixelOffset(), 0);
    EXPECT_EQ(a.yAxis.GetPixelOffset(), 0);
}

// The polar plane's rings at every depth are the rings of depth 0 moved with the plane: the
// same circles about the plane's zero, none for ticks at or left of 0.
TEST_F(CascadeArea, PolarRingsMoveWithTheirPlane) {
    SignalWindow3DPolar a;
    // Room around the plot for the outer rings of every plane.
    Layout(a, gfx::Rect(200, 300, 800, 600), 2);
    // Replaces the X range from Layout, so that the plane's zero is in the middle and ticks lie on
    // both sides of it.
    a.xAxis.SetFixedRange(-1.0, 1.0);
    a.yAxis.SetFixedRange(-1.0, 1.0);
    // Draws the grid of one depth on an image of its own and returns the drawn points with the
    // plane's offset taken out, which makes different depths comparable.
    const auto grid_at = [&a](double depth) {
        gfx::Image image(1400, 800);
        image.Fill(test::kBackground);
        gfx::DrawContext dc(image);
        a.DrawGrid(dc, depth);
        // Read before ResetDepth, which sets both offsets to 0.
        const int32_t xo = a.xAxis.GetPixelOffset();
        const int32_t yo = a.yAxis.GetPixelOffset();
        a.ResetDepth();
        std::vector<gfx::Point> drawn;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                if (image.GetPixel(x, y) != test::kBackground)
                    drawn.push_back({x - xo, y - yo});
        return drawn;
    };
    const std::vector<gfx::Point> front = grid_at(0.0);
    // Two empty lists would be equal too, so the front plane must have drawn something.
    ASSERT_FALSE(front.empty());
    for (double depth : {4.5, 9.0}) {
        // Moving all points by the same amount does not change the order in which the image is
        // scanned, so the lists can be compared directly without sorting.
        const std::vector<gfx::Point> moved = grid_at(depth);
        // Compared first because a difference in count says more than the plain true or false of
        // the next line.
        EXPECT_EQ(moved.size(), front.size()) << depth;
        EXPECT_TRUE(moved == front) << "depth " << depth;
    }
}
