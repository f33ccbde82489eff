// The axis object: ranges and their rounding, the chains, zoom and shift, the feedback of
// drags and wheel zoom, and the set-ups from a data cell.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/unit.h"
#include "graphs/axe.h"
#include "measure_stub.h"
#include "params/cell_settings.h"
#include "params/data_cell.h"

namespace {

using Range = Axe::Range;

// The tolerance is absolute near zero and relative for large values: 1e-9 at 0, about 2e-7 at 200.
// The checks do not abort, so a table goes on after a wrong row and names it through what.
void expect_range(const Range& got, double low, double high, const char* what) {
    EXPECT_NEAR(got.first, low, 1e-9 * (1 + std::fabs(low))) << what;
    EXPECT_NEAR(got.second, high, 1e-9 * (1 + std::fabs(high))) << what;
}

// Records the proposed ranges without applying them to the axis. The view therefore stays where it
// was between two gestures, which the expected numbers of the drag test rely on.
struct RecordingFeedback : AxeFeedbackI {
    void OnNewRange(Axe&, double low, double high) override { ranges.push_back({low, high}); }
    std::vector<Range> ranges;
};

// The defaults already span a non-empty value range and one pixel. Without factor, offset or
// scale, both chains are the same identity object.
TEST(Axe, FreshAxis) {
    Axe axis;
    expect_range(axis.GetView(), 0, 0.9, "view");
    expect_range(axis.GetFullRange(), 0, 0.9, "full");
    EXPECT_EQ(axis.GetFirstPixel(), 0);
    EXPECT_EQ(axis.GetLastPixel(), 1);
    EXPECT_NE(dynamic_cast<const TransformIdentity*>(axis.GetValueChain()), nullptr);
    EXPECT_EQ(axis.GetDisplayChain(), axis.GetValueChain());
    EXPECT_TRUE(axis.CanZoom());
}

// The lambdas capture nothing, so they convert to plain function pointers. Where INVALID_VALUE is
// passed to SetDataRange, no automatic extremes are given.
TEST(Axe, RangesTable) {
    struct Case {
        const char* what;
        void (*set)(Axe&);
        double low, high;
    } cases[] = {
        {"fixed 5..5 widens by 1 %", [](Axe& a) { a.SetFixedRange(5, 5); }, 4.95, 5.05},
        {"fixed 0..0 gives -1..1", [](Axe& a) { a.SetFixedRange(0, 0); }, -1, 1},
        {"fixed beyond the largest float is ignored", [](Axe& a) { a.SetFixedRange(0, 1e39); }, 0,
         0.9},
        {"maximum margin added to the top",
         [](Axe& a) {
             // The margin is added to the top alone: 9 + 1 = 10, while the low end stays at 0.
             a.SetMaxMargin(1);
             a.SetFixedRange(0, 9);
         },
         0, 10},
        {"round fixed maximum",
         [](Axe& a) {
             // A fixed maximum is taken as given unless this switch is on; with it, 12 is rounded
             // up to 15.
             a.SetRoundFixedMax(true);
             a.SetFixedRange(0, 12);
         },
         0, 15},
        {"index 0..9", [](Axe& a) { a.SetIndexRange(0, 9); }, 0, 10},
        {"index 9..0", [](Axe& a) { a.SetIndexRange(9, 0); }, 10, 0},
        {"default range rounded symmetric",
         [](Axe& a) {
             // Axes are symmetric by default. The data cross zero, so the larger magnitude 7.7 is
             // rounded to 10 and mirrored to the other side.
             a.SetRangeMode(Axe::kDefaultRange);
             a.SetDataRange(-3.2, 7.7, INVALID_VALUE, INVALID_VALUE);
         },
         -10, 10},
        {"default range pinned at 0",
         [](Axe& a) {
             // Data on one side of zero are not mirrored; the low end is pulled to 0 instead.
             a.SetRangeMode(Axe::kDefaultRange);
             a.SetDataRange(3.2, 7.7, INVALID_VALUE, INVALID_VALUE);
         },
         0, 10},
        {"not symmetric: the rounded range is not pinned at 0",
         [](Axe& a) {
             // Each end is rounded outwards by itself: 3.2 down to 2.5 and 7.7 up to 10.
             a.SetSymmetric(false);
             a.SetRangeMode(Axe::kDefaultRange);
             a.SetDataRange(3.2, 7.7, INVALID_VALUE, INVALID_VALUE);
         },
         2.5, 10},
        {"not symmetric: a range across 0 keeps its own ends",
         [](Axe& a) {
             a.SetSymmetric(false);
             a.SetRangeMode(Axe::kDefaultRange);
             a.SetDataRange(-3.2, 7.7, INVALID_VALUE, INVALID_VALUE);
         },
         -4, 10},
        {"rounded top capped at the ceiling",
         [](Axe& a) {
             // The cap comes after the rounding: 7.7 first becomes 10 and is then cut to 9.
             a.SetCeiling(9);
             a.SetRangeMode(Axe::kDefaultRange);
             a.SetDataRange(3.2, 7.7, INVALID_VALUE, INVALID_VALUE);
         },
         0, 9},
        {"range factor widens about the centre",
         [](Axe& a) {
             // The centre 5 stays and the half width grows from 5 to 10. Setting the factor after
             // the range still changes the range.
             a.SetFixedRange(0, 10);
             a.SetRangeFactor(2);
         },
         -5, 15},
        {"automatic extremes widened by the data range",
         [](Axe& a) {
             // Rounding is off so that the exact ends can be compared. The extremes 0.5 and 3
             // already enclose the data range 1 to 2, so they are the result.
             a.SetRoundRange(false);
             a.SetRangeMode(Axe::kAutomatic);
             a.SetDataRange(1, 2, 0.5, 3);
         },
         0.5, 3},
        {"dB labels: top rounded, 40 below",
         [](Axe& a) {
             a.SetRangeMode(Axe::kDefaultRange);
             // With true as second argument the values count as decibels already and are not
             // converted. The top -7 rounds up to -6 and the low end is 40 below it; the data
             // minimum -33 has no influence.
             a.SetScale(Axe::kDb, true);
             a.SetDataRange(-33, -7, INVALID_VALUE, INVALID_VALUE);
         },
         -46, -6},
        {"dB labels with a span of 20",
         [](Axe& a) {
             a.SetRangeMode(Axe::kDefaultRange);
             // The span also changes how the top is rounded: the same -7 goes up to 0 here, and
             // the low end is 0 - 20.
             a.SetDbSpan(20);
             a.SetScale(Axe::kDb, true);
             a.SetDataRange(-33, -7, INVALID_VALUE, INVALID_VALUE);
         },
         -20, 0},
        {"squared: the data range is squared before rounding (9 to 10)",
         [](Axe& a) {
             a.SetRangeMode(Axe::kDefaultRange);
             // The top is squared first, 3 to 9, and then rounded to 10. Rounding before squaring
             // would give a different range.
             a.SetSquared(true);
             a.SetDataRange(0, 3, INVALID_VALUE, INVALID_VALUE);
         },
         0, 10},
        {"squared dB axis: ten times the logarithm of the square (29.5 dB to 40)",
         [](Axe& a) {
             a.SetRangeMode(Axe::kDefaultRange);
             a.SetDbSpan(60);
             a.SetSquared(true);
             // 30 squared is 900, and 10 * log10(900) is 29.5 dB. That rounds up to 40, and the
             // span of 60 puts the low end at -20.
             a.SetScale(Axe::kDb, false);
             a.SetDataRange(0, 30, INVALID_VALUE, INVALID_VALUE);
         },
         -20, 40},
        {"dB axis over amplitudes, span 60",
         [](Axe& a) {
             a.SetRangeMode(Axe::kDefaultRange);
             a.SetDbSpan(60);
             a.SetScale(Axe::kDb, false);
             a.SetDataRange(0, 3, INVALID_VALUE, INVALID_VALUE);  // 9.54 dB, rounded to 20
         },
         -40, 20},
    };
    for (const Case& c : cases) {
        // A fresh axis for each row keeps the settings of one row out of the next. Nothing has
        // zoomed, so the view must equal the full range.
        Axe axis;
        c.set(axis);
        expect_range(axis.GetFullRange(), c.low, c.high, c.what);
        expect_range(axis.GetView(), c.low, c.high, c.what);
    }
}

// A view of a fraction of the full span around a centre: neither moved into nor clipped to
// the full range.
TEST(Axe, ViewAroundACentreTakesAFractionOfTheFullSpan) {
    struct Case {
        double fullLow, fullHigh, centre, fraction, low, high;
    };
    // The half width is the fraction times half the full span. For centre 90 and fraction 0.5 that
    // is 0.5 * 100 = 50, giving 40 to 140, which passes the full top of 100. A fraction above 1
    // gives a view wider than the full range.
    for (const Case c : {Case{-100, 100, 0, 0.5, -50, 50}, Case{-100, 100, 80, 0.2, 60, 100},
                         Case{-100, 100, 90, 0.5, 40, 140}, Case{0, 100, 10, 4, -190, 210},
                         Case{0, 10, 5, 1, 0, 10}}) {
        Axe axis;
        axis.SetFixedRange(c.fullLow, c.fullHigh);
        axis.SetViewAround(c.centre, c.fraction);
        expect_range(axis.GetView(), c.low, c.high, "view around a centre");
    }
}

TEST(Axe, ZoomAndShiftStayInsideTheFullRange) {
    Axe axis;
    axis.SetFixedRange(0, 100);
    // Zooming in halves the span. A range that starts at 0 keeps its zero in view, while one that
    // crosses zero shrinks about its centre, as the next block shows.
    ASSERT_TRUE(axis.ZoomIn());
    expect_range(axis.GetView(), 0, 50, "zoom in anchored at 0");
    axis.ZoomOut();
    expect_range(axis.GetView(), 0, 100, "zoom out");
    axis.ZoomOut();
    expect_range(axis.GetView(), 0, 100, "nothing more to zoom out");

    axis.SetFixedRange(-100, 100);
    ASSERT_TRUE(axis.ZoomIn());
    expect_range(axis.GetView(), -50, 50, "zoom in about the centre");
    axis.ShiftUp();
    expect_range(axis.GetView(), -30, 70, "shift up by a fifth");
    // Five more steps of 20 would lead to 70..170. The view stops at the full top instead and
    // keeps its span of 100.
    for (int i = 0; i < 5; ++i)
        axis.ShiftUp();
    expect_range(axis.GetView(), 0, 100, "shift stops at the top");
    axis.ShiftDown();
    expect_range(axis.GetView(), -20, 80, "shift down");

    // Halving the span to 50 around -90 would give -115..-65, so the view is moved up to start at
    // -100 with its span unchanged.
    ASSERT_TRUE(axis.ZoomInAt(-90));
    expect_range(axis.GetView(), -100, -50, "zoom in at a value near the bottom");

    // A view wider than the full range stays as it is.
    axis.SetViewAround(0, 4);
    const Range wide = axis.GetView();
    // ZoomIn still returns true here although the view does not change. Its result tells whether
    // zooming is possible, not whether the view moved.
    ASSERT_TRUE(axis.ZoomIn());
    expect_range(axis.GetView(), wide.first, wide.second, "too wide to zoom in");

    axis.EnableZoom(false);
    EXPECT_FALSE(axis.CanZoom());
    EXPECT_FALSE(axis.ZoomIn());
}

TEST(Axe, CanZoomIsFalseForAMissingEnd) {
    Axe axis;
    // NaN stands for an end that is not known. No span can be formed from it, so both the query
    // and the zoom itself refuse.
    axis.SetFixedRange(0, std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(axis.CanZoom());
    EXPECT_FALSE(axis.ZoomIn());
}

TEST(Axe, DataRangeChangeKeepsTheZoomedPart) {
    Axe axis;
    // Without rounding the full range is exactly the data range, which keeps the proportions below
    // easy to follow.
    axis.SetRoundRange(false);
    axis.SetRangeMode(Axe::kDefaultRange);
    axis.SetDataRange(0, 100, INVALID_VALUE, INVALID_VALUE);
    // The view runs from a quarter to three quarters of the full range. It is kept as a
    // proportion, not as values, so over 0..200 it becomes 50..150.
    axis.SetView(25, 75);
    axis.SetDataRange(0, 200, INVALID_VALUE, INVALID_VALUE);
    expect_range(axis.GetFullRange(), 0, 200, "full");
    expect_range(axis.GetView(), 50, 150, "the middle half stays in view");
}

TEST(Axe, ShowValueCentresOrEndsAtTheTop) {
    Axe axis;
    axis.SetFixedRange(0, 100);
    axis.SetView(0, 20);
    axis.ShowValue(50);
    expect_range(axis.GetView(), 40, 60, "centred");
    // Centring 99 in a span of 20 would give 89..109. The view is moved down to end at 100 rather
    // than being cut, so the span stays 20.
    axis.ShowValue(99);
    expect_range(axis.GetView(), 80, 100, "ends at the full top");
    axis.ShowValue(INVALID_VALUE);
    expect_range(axis.GetView(), 80, 100, "a missing value changes nothing");
}

TEST(Axe, PixelTransformsAndFeedback) {
    Axe axis;
    axis.SetFixedRange(0, 100);
    axis.SetPixelRange(0, 500);
    axis.SetFactor(2);  // the raw range 0..100 is the axis range 0..200
    expect_range(axis.GetFullRange(), 0, 200, "through the value chain");
    // The axis transform takes values after the factor, the data transform raw ones. Raw 50 is 100
    // on the axis, the middle of 0..200, so both land on pixel 250. A missing value passes through
    // unchanged and does not become a pixel.
    EXPECT_DOUBLE_EQ(axis.GetAxisPixelTransform()->Apply(100), 250);
    EXPECT_DOUBLE_EQ(axis.GetDataPixelTransform()->Apply(50), 250);
    EXPECT_EQ(axis.GetDataPixelTransform()->Apply(INVALID_VALUE), INVALID_VALUE);

    RecordingFeedback feedback;
    axis.DragTo(0, 10);  // no feedback: nothing proposed, nothing breaks
    axis.SetFeedback(&feedback);
    // Pixel 100 of 500 is a fifth of the way along, the value 40. A factor of 2 halves the span to
    // 100, and a fifth of that lies below 40: 20..120.
    axis.ZoomAtPixel(100, 2);  // the value 40 stays at pixel 100
    // The drag is measured from the view saved here. 50 pixels are 20 axis units, so 0..200
    // becomes -20..180; the proposal is not held inside the full range.
    axis.SaveViewRange();
    axis.DragTo(100, 150);  // the data follow the pointer 20 to the right
    ASSERT_EQ(feedback.ranges.size(), 2u);
    expect_range(feedback.ranges[0], 20, 120, "zoom at pixel");
    expect_range(feedback.ranges[1], -20, 180, "drag");

    // Logarithmic: the pixel is linear in log10 of the value.
    Axe log;
    log.SetScale(Axe::kLogarithmic, false);
    log.SetFixedRange(1, 1000);
    // Three decades over 300 pixels make 100 pixels per decade, so 10 lies at pixel 100 and 100 at
    // pixel 200.
    log.SetPixelRange(0, 300);
    EXPECT_NEAR(log.GetAxisPixelTransform()->Apply(10), 100, 1e-9);
    EXPECT_NEAR(log.GetDataPixelTransform()->Apply(100), 200, 1e-9);
}

// The logarithm of zero is minus infinity, so the axis has to fall back on finite ends by itself.
// The bound of 1e6 also rules out ends that are finite but absurdly large.
TEST(Axe, LogarithmicAndDbAxesOverAllZeroDataStayFinite) {
    for (int kind : {Axe::kLogarithmic, Axe::kDb}) {
        Axe axis;
        axis.SetScale(kind, false);
        axis.SetRangeMode(Axe::kAutomatic);
        axis.SetDataRange(0, 0, 0, 0);
        axis.ResetView();
        for (double v : {axis.GetFullRange().first, axis.GetFullRange().second,
                         axis.GetView().first, axis.GetView().second}) {
            EXPECT_TRUE(std::isfinite(v)) << kind;
            EXPECT_LT(std::fabs(v), 1e6) << kind;
        }
        // The full range must not be empty either, because its span is divided by when values are
        // mapped to pixels.
        EXPECT_LT(axis.GetFullRange().first, axis.GetFullRange().second) << kind;
        // Negative data end the same way.
        axis.SetDataRange(-5, -1, -5, -1);
        EXPECT_TRUE(std::isfinite(axis.GetFullRange().first)) << kind;
        EXPECT_TRUE(std::isfinite(axis.GetFullRange().second)) << kind;
    }
}

TEST(Axe, TicksFollowTheViewAndTheTickKind) {
    // Text widths come from a stub, so the tick count does not depend on a font, and its counter
    // shows when labels are measured again.
    test::FixedWidthMeasure stub;
    Axe axis;
    axis.SetFixedRange(0, 1);
    axis.SetPixelRange(0, 500);
    axis.UpdateTicks(stub);
    // Eleven ticks fit a step of 0.1 with both ends included.
    EXPECT_EQ(axis.GetValues().GetTicks().size(), 11u);
    const int measured = stub.measured;
    axis.UpdateTicks(stub);
    EXPECT_EQ(stub.measured, measured) << "cached: nothing measured again";
    // A new tick kind makes the cached ticks invalid even though the range and the pixels are the
    // same.
    axis.SetTickKind(4);  // whole tens
    axis.UpdateTicks(stub);
    EXPECT_GT(stub.measured, measured);
    EXPECT_LT(axis.GetValues().GetTicks().size(), 11u);

    axis.SetFixedRange(0, 5.5);
    // Kind 2 switches the values to order indices. Six ticks over 0..5.5 agree with one at each
    // whole number from 0 to 5.
    axis.SetTickKind(2);
    axis.UpdateTicks(stub);
    EXPECT_EQ(axis.GetValues().GetKind(), AxeValues::kOrderIndex);
    EXPECT_EQ(axis.GetValues().GetTicks().size(), 6u);
}

r6600::DataCell spectrum_cell(int32_t spectral_mode, int32_t scale_kind) {
    r6600::DataCell cell;
    r6600::DataCellTypeParam& type = cell.typeParam;
    type.type = r6600::DataTypeSpec;
    type.LoadDefaultSettings();
    auto* s = type.GetSettings<r6600::SpectrumSettings>();
    s->range = 800.0f;
    s->lines = 400;
    s->unit = r6600::kUnitMmPerS;
    s->window.type = r6600::WindowHann;
    r6600::DataCellGraphSettings& g = cell.graphSettings;
    g.fftOutput = spectral_mode;
    g.detectType = 3;
    g.axeY = scale_kind;
    g.scaleMode = Axe::kFixedRange;
    g.scaleValue = 10;
    g.rangeDb = 60;
    return cell;
}

TEST(Axe, AmplitudeAxisOfAPowerSpectralDensity) {
    const r6600::DataCell cell = spectrum_cell(3, Axe::kLinear);
    // Checked first because the factors that follow depend on this step of 2 Hz.
    ASSERT_DOUBLE_EQ(cell.typeParam.GetAbscissaStep(), 2.0);
    Axe axis;
    axis.SetupAmplitudeAxis(cell);
    EXPECT_TRUE(axis.IsSquared());
    EXPECT_DOUBLE_EQ(axis.GetSpectralFactor(), 1.0 / 3.0);  // RMS to RMS, 1.5 x 2 Hz
    EXPECT_DOUBLE_EQ(axis.GetDensityDivisor(), 3.0);
    EXPECT_DOUBLE_EQ(axis.GetValueChain()->Apply(3), 3);  // 3² / 3
    EXPECT_EQ(axis.GetDisplayUnitText(), L"(mm/s)\u00B2/Hz RMS");
    EXPECT_EQ(axis.GetTitle(), axis.GetDisplayUnitText());
    EXPECT_EQ(axis.GetDataUnitText(), L"mm/s");
    // The fixed range is in raw values: the fixed maximum 10 goes through the chain.
    expect_range(axis.GetFullRange(), 0, 100.0 / 3.0, "fixed maximum");

    // The same settings again keep a zoomed view.
    axis.SetPixelRange(0, 400);
    // Setting up the same cell again must not reset the view, otherwise a repeated set-up would
    // throw away the user's zoom.
    ASSERT_TRUE(axis.ZoomIn());
    const Range zoomed = axis.GetView();
    axis.SetupAmplitudeAxis(cell);
    expect_range(axis.GetView(), zoomed.first, zoomed.second, "unchanged set-up");
}

TEST(Axe, AmplitudeAxisDecorationsAndDbTitle) {
    struct Case {
        int32_t mode;
        const wchar_t* text;
        double factor;
    } cases[] = {
        {0, L"mm/s RMS", 1.0},
        {1, L"(mm/s)\u00B2 RMS", 1.0},
        {2, L"mm/s/\u221AHz RMS", 1.0 / std::sqrt(3.0)},
        {4, L"(mm/s)\u00B2s/Hz RMS", 1.0 / 6.0},
    };
    // Mode 2 takes the square root of the 3 Hz divisor because it stays an amplitude. Mode 4
    // multiplies the density by the record time, which is 1 / 2 Hz = 0.5 s, so 1/3 * 0.5 = 1/6.
    for (const Case& c : cases) {
        Axe axis;
        axis.SetupAmplitudeAxis(spectrum_cell(c.mode, Axe::kLinear));
        EXPECT_EQ(axis.GetDisplayUnitText(), c.text) << c.mode;
        EXPECT_DOUBLE_EQ(axis.GetSpectralFactor(), c.factor) << c.mode;
    }
    // On a decibel axis the title carries the unit together with the reference. Ten times the
    // reference must show as 20 * log10(10) = 20 dB.
    Axe db;
    db.SetupAmplitudeAxis(spectrum_cell(0, Axe::kDb));
    EXPECT_EQ(db.GetTitle(), L"dB (" + db.GetReferenceText() + L")");
    EXPECT_TRUE(db.GetTitle().starts_with(L"dB (mm/s RMS / "));
    // The display chain ends in decibels over the unit's reference.
    EXPECT_NEAR(db.GetDisplayChain()->Apply(10 * db.GetDbReference()), 20, 1e-9);
}

TEST(Axe, SymmetricAndOrderAxes) {
    // The cell asks for a squared density in decibels, and the symmetric axis uses neither: it
    // stays linear with the plain unit, and the fixed value 10 is mirrored to -10..10.
    const r6600::DataCell cell = spectrum_cell(3, Axe::kDb);
    Axe symmetric;
    symmetric.SetupSymmetricAxis(cell);
    EXPECT_EQ(symmetric.GetScaleKind(), Axe::kLinear);
    EXPECT_FALSE(symmetric.IsSquared());
    EXPECT_EQ(symmetric.GetTitle(), L"mm/s");
    expect_range(symmetric.GetFullRange(), -10, 10, "symmetric");

    r6600::DataCell peak = spectrum_cell(0, Axe::kLinear);
    // Peak detection turns the RMS data into 0-P by the factor of a sine, the square root of 2,
    // and the title names that detection.
    peak.graphSettings.detectType = 1;
    Axe order;
    order.SetupOrderAxis(peak);
    EXPECT_DOUBLE_EQ(order.GetSpectralFactor(), std::sqrt(2.0));  // RMS to 0-P
    EXPECT_EQ(order.GetTitle(), L"mm/s 0-P");
}

}  // namespace

namespace {

TEST(Axe, InverseUndoesTheDisplayChain) {
    // Factor and offset, then decibels: every shown value maps back to its raw value.
    Axe axis;
    axis.SetFactor(2.5);
    axis.SetOffset(1.0);
    axis.SetScale(Axe::kDb, false);
    axis.SetDbReference(1e-3);
    // Rebuild follows the last setter, so the chain that is inverted below holds factor, offset,
    // scale and reference together.
    axis.Rebuild();
    for (double raw : {0.5, 3.0, 400.0}) {
        const double shown = axis_display_value(axis, raw);
        EXPECT_NEAR(axis.Inverse(shown), raw, 1e-9 * raw) << raw;
    }
    // A missing value stays missing and is not sent through the power of ten.
    EXPECT_EQ(axis.Inverse(INVALID_VALUE), INVALID_VALUE);
    // The inverse of decibels overflows for a huge shown value: it is reported, not hidden.
    EXPECT_FALSE(std::isfinite(axis.Inverse(1e300)));

    Axe linear;
    linear.SetFactor(0.5);
    linear.Rebuild();
    // With a factor alone the inverse is a plain division: 10 / 0.5 = 20.
    EXPECT_DOUBLE_EQ(linear.Inverse(10.0), 20.0);
}

}  // namespace
