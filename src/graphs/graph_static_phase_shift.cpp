/*
 * Draws phase-shift data as three trend strips, as points in the complex plane or, with no trend
 * visible, as a value panel. DrawPlot chooses between trend and panel, and DrawTrends hands store
 * rows 0 to 4 to the areas. It also leaves the values at the reading time in atReadingTime, where
 * later zooms find their pivots. IsComplexPlane decides which axes the zoom and move methods act
 * on. BuildViews sets the range modes and LayoutPlot the rectangles that drawing relies on.
 */
#include "graphs/graph_static_phase_shift.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "graphs/plot_style.h"
#include "graphs/table.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_phase_shift.h"
#include "storage/trend_row_store.h"
#include "texts/number_texts.h"
#include "texts/value_formats.h"
#include "texts/view_setting_texts.h"

namespace {

// These index the store rows and atReadingTime alike, and ordinateFeedbacks follows the same
// order, so a changed number has to change in all three.
constexpr size_t kRatio = 0;
constexpr size_t kPhase = 1;
constexpr size_t kCoherence = 2;
constexpr size_t kReal = 3;
constexpr size_t kImaginary = 4;

constexpr const wchar_t* kPhaseLabel = L"\u03A6B-\u03A6A";

}  // namespace

CGraphStaticPhaseShift::CGraphStaticPhaseShift() {
    heightClass = 2;
    complexArea.polar = true;
}

CGraphStaticPhaseShift::~CGraphStaticPhaseShift() = default;

bool CGraphStaticPhaseShift::IsComplexPlane() const {
    return buffer != nullptr && Settings().apsView == 1;
}

bool CGraphStaticPhaseShift::HasSettingsDialog() {
    return CGraph::HasSettingsDialog() && (historyAllowed || timeMode);
}

Axe& CGraphStaticPhaseShift::XAxisOfView() {
    // Returns the real axis whatever the view is, so the x methods test IsComplexPlane first and
    // leave the time strips to CGraphStatic.
    return complexArea.xAxis;
}

Axe& CGraphStaticPhaseShift::YAxisOfView() {
    // In the strips only the ratio's ordinate answers to y zooms and moves; the phase and
    // coherence axes are not reached from here.
    return IsComplexPlane() ? complexArea.yAxis : ratioArea.yAxis;
}

bool CGraphStaticPhaseShift::CanZoomInX() {
    return IsComplexPlane() ? viewValid && XAxisOfView().CanZoom() : CGraphStatic::CanZoomInX();
}

bool CGraphStaticPhaseShift::CanZoomOutX() {
    return IsComplexPlane() ? viewValid && CanZoomOutAxis(XAxisOfView())
                            : CGraphStatic::CanZoomOutX();
}

bool CGraphStaticPhaseShift::CanMoveXLeft() {
    if (!IsComplexPlane())
        return CGraphStatic::CanMoveXLeft();
    return viewValid && CanShiftAxisDown(XAxisOfView());
}

bool CGraphStaticPhaseShift::CanMoveXRight() {
    if (!IsComplexPlane())
        return CGraphStatic::CanMoveXRight();
    return viewValid && CanShiftAxisUp(XAxisOfView());
}

void CGraphStaticPhaseShift::ZoomInX() {
    // The pivot is the nearest real part that the last DrawTrends stored.
    if (IsComplexPlane())
        XAxisOfView().ZoomInAt(atReadingTime[kReal].nearest);
    else
        CGraphStatic::ZoomInX();
}

void CGraphStaticPhaseShift::ZoomOutX() {
    if (IsComplexPlane())
        XAxisOfView().ZoomOutAt(atReadingTime[kReal].nearest);
    else
        CGraphStatic::ZoomOutX();
}

void CGraphStaticPhaseShift::MoveXLeft(int32_t repeat) {
    if (IsComplexPlane())
        XAxisOfView().ShiftDown();
    else
        CGraphStatic::MoveXLeft(repeat);
}

void CGraphStaticPhaseShift::MoveXRight(int32_t repeat) {
    if (IsComplexPlane())
        XAxisOfView().ShiftUp();
    else
        CGraphStatic::MoveXRight(repeat);
}

bool CGraphStaticPhaseShift::CanZoomInY() {
    return viewValid && YAxisOfView().CanZoom();
}

bool CGraphStaticPhaseShift::CanZoomOutY() {
    return viewValid && CanZoomOutAxis(YAxisOfView());
}

bool CGraphStaticPhaseShift::CanMoveYUp() {
    return viewValid && CanShiftAxisUp(YAxisOfView());
}

bool CGraphStaticPhaseShift::CanMoveYDown() {
    return viewValid && CanShiftAxisDown(YAxisOfView());
}

void CGraphStaticPhaseShift::ZoomInY() {
    // The pivot's row has to match the axis YAxisOfView returns: the imaginary part in the complex
    // plane, the ratio in the strips.
    YAxisOfView().ZoomInAt(atReadingTime[IsComplexPlane() ? kImaginary : kRatio].nearest);
}

void CGraphStaticPhaseShift::ZoomOutY() {
    YAxisOfView().ZoomOutAt(atReadingTime[IsComplexPlane() ? kImaginary : kRatio].nearest);
}

void CGraphStaticPhaseShift::MoveYUp(int32_t) {
    YAxisOfView().ShiftUp();
}

void CGraphStaticPhaseShift::MoveYDown(int32_t) {
    YAxisOfView().ShiftDown();
}

void CGraphStaticPhaseShift::BuildViews() {
    CGraphStatic::BuildViews();
    if (buffer == nullptr)
        return;
    // Any scale mode other than the fixed range falls back to the default range.
    const int32_t mode =
        Settings().scaleMode == Axe::kFixedRange ? Axe::kFixedRange : Axe::kDefaultRange;
    ratioArea.yAxis.SetRangeMode(mode);
    complexArea.xAxis.SetRangeMode(mode);
    complexArea.yAxis.SetRangeMode(mode);
    phaseArea.SetPhaseAxis();
    trendFeedback.SetAxes(&ratioArea.xAxis, &phaseArea.xAxis, &coherenceArea.xAxis);
    // One ordinate per feedback, in the order of the row constants. The loop runs over
    // ordinateFeedbacks, so a longer feedback array would read past the end of this one.
    Axe* ordinates[5] = {&ratioArea.yAxis, &phaseArea.yAxis, &coherenceArea.yAxis,
                         &complexArea.xAxis, &complexArea.yAxis};
    for (size_t i = 0; i < ordinateFeedbacks.size(); ++i)
        ordinateFeedbacks[i].SetAxes(ordinates[i]);
}

void CGraphStaticPhaseShift::PullNewData() {
    RefreshReadingTexts();
}

void CGraphStaticPhaseShift::LayoutPlot(int32_t left, int32_t right, int32_t top,
                                        int32_t bottom, int32_t headerHeight) {
    CGraphStatic::LayoutPlot(left, right, top, bottom, headerHeight);
    complexArea.SetArea(gfx::Rect(left, top, right, bottom), 1, true);
    // Integer thirds; the lowest strip ends at dateLine and so takes the remainder. With top 0 and
    // dateLine 100, h is 33 and the strips span 0 to 33, 33 to 66 and 66 to 100.
    const int32_t h = (dateLine - top) / 3;
    phaseArea.SetArea(gfx::Rect(left, top, right, top + h), 1, true);
    ratioArea.SetArea(gfx::Rect(left, top + h, right, top + 2 * h), 1, true);
    coherenceArea.SetArea(gfx::Rect(left, top + 2 * h, right, dateLine), 1, true);
}

void CGraphStaticPhaseShift::DrawPlot(gfx::DrawContext& dc) {
    CGraphStatic::DrawPlot(dc);
    if (const r6600::TrendRowStore* store = VisibleTrend()) {
        DrawTrends(dc, *store);
        return;
    }
    if (!CheckValueReading(dc))
        return;
    // A buffer of another type gives a null cast, and the panel is then drawn with valueText as it
    // stands.
    const auto* b = dynamic_cast<const r6600::DataBufferPhaseShift*>(buffer);
    if (b != nullptr)
        FormatPhaseShiftValue(b->ratio, b->shift, b->coherence);
    complexArea.DrawValuePanelPlain(dc, valueText, statisticsTable, INVALID_VALUE, INVALID_VALUE,
                                    true, false);
    DrawStatusMessageBelow(dc, complexArea);
}

void CGraphStaticPhaseShift::DrawTrends(gfx::DrawContext& dc, const r6600::TrendRowStore& store) {
    // Taken before viewValid is set, because the complex plane installs its click view only when
    // the view was not valid yet.
    const bool wasValid = viewValid;
    viewValid = true;
    const double* rows[5];
    // All five rows are read in both views: the complex plane plots two of them, but its readout
    // needs the other three as well.
    for (size_t i = 0; i < 5; ++i) {
        rows[i] = store.GetRowValues(uint32_t(i));
        atReadingTime[i] = ValueAtReadingTime(rows[i], &store);
    }
    ApplyTimeAxisRange(ratioArea);
    ApplyTimeAxisRange(phaseArea);
    ApplyTimeAxisRange(coherenceArea);
    ApplyValueRange(ratioArea, store.GetRowMinimum(kRatio), store.GetRowMaximum(kRatio), false,
                    INVALID_VALUE);
    // The extremes of both parts go into one call, since the plane's two axes are ranged together
    // and not each by its own row.
    CentreSquareRange(complexArea, store.GetRowMinimum(kReal), store.GetRowMaximum(kReal),
                      store.GetRowMinimum(kImaginary), store.GetRowMaximum(kImaginary));
    const ColorSet& style = plot::signal_general_style();

    if (IsComplexPlane()) {
        // Runs once after construction or ResetView. Clearing the flag keeps later drawings from
        // calling ShowValue again after the user has moved or zoomed the axes.
        if (complexShowsNearest_) {
            complexArea.xAxis.ShowValue(atReadingTime[kReal].nearest);
            complexArea.yAxis.ShowValue(atReadingTime[kImaginary].nearest);
            complexShowsNearest_ = false;
        }
        if (!wasValid)
            InstallTrendClickView(&complexArea);
        DrawXYTrend(dc, complexArea, rows[kReal], rows[kImaginary], style, L"",
                    atReadingTime[kReal].nearest, L"", atReadingTime[kImaginary].nearest);
        if (cursorShown) {
            // The readout takes the exact values, the plotted point above the nearest ones. Real
            // and imaginary part pass through Displayed with their axes; ratio, phase and
            // coherence are formatted as stored.
            readoutText = fmt::sprintf(
                L"Re=%s;Im=%s;%s=%s;%s=%s;Coh=%s",
                format_value_precision(Displayed(complexArea.xAxis, atReadingTime[kReal].exact)),
                format_value_precision(
                    Displayed(complexArea.yAxis, atReadingTime[kImaginary].exact)),
                kPhaseLabel, format_phase(atReadingTime[kPhase].exact), L"B/A",
                format_value_precision(atReadingTime[kRatio].exact),
                format_fixed3(atReadingTime[kCoherence].exact));
            DrawReadout(dc, complexArea);
        }
        DrawDateTexts(dc, complexArea);
        return;
    }

    InstallTrendClickView(&ratioArea, &phaseArea, &coherenceArea);
    struct Strip {
        SignalWindowProporcional* area;
        size_t row;
    };
    for (const Strip& s : {Strip{&ratioArea, kRatio}, Strip{&phaseArea, kPhase},
                           Strip{&coherenceArea, kCoherence}}) {
        TrendCurve curve;
        curve.seconds = store.GetSecondsValues();
        curve.values = rows[s.row];
        curve.base = store.GetReferenceTime();
        curve.style = &style;
        curve.currentValue = atReadingTime[s.row].nearest;
        DrawTimeTrend(dc, *s.area, curve);
    }
    ShowReadoutValue(dc, ratioArea, atReadingTime[kRatio].exact, L"B/A");
    ShowReadoutPhase(dc, phaseArea, atReadingTime[kPhase].exact, kPhaseLabel);
    ShowReadoutValue(dc, coherenceArea, atReadingTime[kCoherence].exact, L"Coh");
    DrawDateTexts(dc, coherenceArea);
}
