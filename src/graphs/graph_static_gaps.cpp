/*
 * Shows the trend of two probe gaps and of the shaft position derived from them, either as a
 * centre line in the x-y plane or as two time strips, and falls back to a panel of the current
 * values when no trend is visible. BuildViews decides between plane and strips, and key handling
 * and painting both follow that choice. Painting a trend stores the values at the reading time,
 * which the zoom keys later use as anchors. Row numbers, strips and axes must therefore stay
 * paired in the same order throughout.
 */
#include "graphs/graph_static_gaps.h"

#include "graphs/graph_static_forbit.h"
#include "graphs/plot_style.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_gaps.h"
#include "storage/trend_row_store.h"

namespace {

// These are row numbers in the trend store and also indices into atReadingTime, so changing one
// means changing the order of the rows everywhere.
constexpr uint32_t kGapA = 0;
constexpr uint32_t kGapB = 1;
constexpr uint32_t kX = 2;
constexpr uint32_t kY = 3;

}  // namespace

CGraphStaticGaps::CGraphStaticGaps() {
    heightClass = 2;
}

CGraphStaticGaps::~CGraphStaticGaps() = default;

// Returns the vertical axes the keys act on. The second entry is null for the centre line, which
// has one plot, so loops over the result must test for null. Without a buffer the settings are not
// read and the gap axes are returned.
std::array<Axe*, 2> CGraphStaticGaps::YAxesOfView() {
    if (centreLineView)
        return {&centreLine.yAxis, nullptr};
    if (buffer != nullptr && Settings().trendView == 2)
        return {&xArea.yAxis, &yArea.yAxis};
    return {&gapA.yAxis, &gapB.yAxis};
}

bool CGraphStaticGaps::CanZoomInX() {
    // In the plane the abscissa is a displacement handled here; in the strips it is time, which
    // the base class handles.
    return centreLineView ? viewValid && centreLine.xAxis.CanZoom() : CGraphStatic::CanZoomInX();
}

bool CGraphStaticGaps::CanZoomOutX() {
    return centreLineView ? viewValid && CanZoomOutAxis(centreLine.xAxis)
                          : CGraphStatic::CanZoomOutX();
}

bool CGraphStaticGaps::CanMoveXLeft() {
    return centreLineView ? viewValid && CanShiftAxisDown(centreLine.xAxis)
                          : CGraphStatic::CanMoveXLeft();
}

bool CGraphStaticGaps::CanMoveXRight() {
    return centreLineView ? viewValid && CanShiftAxisUp(centreLine.xAxis)
                          : CGraphStatic::CanMoveXRight();
}

void CGraphStaticGaps::ZoomInX() {
    // Anchored at the x value found for the reading time at the last trend paint, so the zoom
    // stays around the current shaft position.
    if (centreLineView)
        centreLine.xAxis.ZoomInAt(atReadingTime[kX].nearest);
    else
        CGraphStatic::ZoomInX();
}

void CGraphStaticGaps::ZoomOutX() {
    if (centreLineView)
        centreLine.xAxis.ZoomOutAt(atReadingTime[kX].nearest);
    else
        CGraphStatic::ZoomOutX();
}

void CGraphStaticGaps::MoveXLeft(int32_t repeat) {
    if (centreLineView)
        centreLine.xAxis.ShiftDown();
    else
        CGraphStatic::MoveXLeft(repeat);
}

void CGraphStaticGaps::MoveXRight(int32_t repeat) {
    if (centreLineView)
        centreLine.xAxis.ShiftUp();
    else
        CGraphStatic::MoveXRight(repeat);
}

bool CGraphStaticGaps::CanZoomInY() {
    // One axis that can still zoom enables the key, even if the other has reached its limit.
    for (Axe* a : YAxesOfView())
        if (a != nullptr && viewValid && a->CanZoom())
            return true;
    return false;
}

bool CGraphStaticGaps::CanZoomOutY() {
    for (Axe* a : YAxesOfView())
        if (a != nullptr && viewValid && CanZoomOutAxis(*a))
            return true;
    return false;
}

bool CGraphStaticGaps::CanMoveYUp() {
    for (Axe* a : YAxesOfView())
        if (a != nullptr && viewValid && CanShiftAxisUp(*a))
            return true;
    return false;
}

bool CGraphStaticGaps::CanMoveYDown() {
    for (Axe* a : YAxesOfView())
        if (a != nullptr && viewValid && CanShiftAxisDown(*a))
            return true;
    return false;
}

void CGraphStaticGaps::ZoomInY() {
    if (centreLineView) {
        centreLine.yAxis.ZoomInAt(atReadingTime[kY].nearest);
        return;
    }
    // The early return above has dealt with the one-axis case, so both entries are set here and
    // need no null test. The row choice has to mirror YAxesOfView: setting 2 pairs the axes with X
    // and Y, other settings with gaps A and B.
    const bool xy = Settings().trendView == 2;
    const std::array<Axe*, 2> axes = YAxesOfView();
    axes[0]->ZoomInAt(atReadingTime[xy ? kX : kGapA].nearest);
    axes[1]->ZoomInAt(atReadingTime[xy ? kY : kGapB].nearest);
}

void CGraphStaticGaps::ZoomOutY() {
    if (centreLineView) {
        centreLine.yAxis.ZoomOutAt(atReadingTime[kY].nearest);
        return;
    }
    const bool xy = Settings().trendView == 2;
    const std::array<Axe*, 2> axes = YAxesOfView();
    axes[0]->ZoomOutAt(atReadingTime[xy ? kX : kGapA].nearest);
    axes[1]->ZoomOutAt(atReadingTime[xy ? kY : kGapB].nearest);
}

void CGraphStaticGaps::MoveYUp(int32_t) {
    // Skips the null second entry of the centre line view, and moves both strips together
    // otherwise.
    for (Axe* a : YAxesOfView())
        if (a != nullptr)
            a->ShiftUp();
}

void CGraphStaticGaps::MoveYDown(int32_t) {
    for (Axe* a : YAxesOfView())
        if (a != nullptr)
            a->ShiftDown();
}

void CGraphStaticGaps::ConfigureFromMeasurement() {
    CGraphStatic::ConfigureFromMeasurement();
    // The base call comes first; the markers are then set up from the buffer and the channel codes
    // and colours.
    if (buffer != nullptr)
        configure_probe_markers(*buffer, channelCodes, channelColours, probeA, probeB, geometry);
}

void CGraphStaticGaps::BuildViews() {
    CGraphStatic::BuildViews();
    if (buffer == nullptr)
        return;
    const r6600::DataCellGraphSettings& s = Settings();
    trendViewActive = timeMode || historyAllowed;
    // The plane needs a trend to draw, so setting 0 without an active trend leaves this false and
    // the key handling falls through to the gap strips.
    centreLineView = trendViewActive && s.trendView == 0;
    for (Axe* a : {&gapA.yAxis, &gapB.yAxis, &xArea.yAxis, &yArea.yAxis, &centreLine.xAxis,
                   &centreLine.yAxis}) {
        a->SetRangeMode(s.scaleMode);
        // Symmetric about zero because gaps and positions can have either sign here: a scale value
        // of 100 gives -100 to 100.
        a->SetFixedRange(-s.scaleValue, s.scaleValue);
    }
    trendFeedback.SetAxes(&gapA.xAxis, &gapB.xAxis, &xArea.xAxis, &yArea.xAxis);
    ordinateFeedbacks[0].SetAxes(&gapA.yAxis);
    ordinateFeedbacks[1].SetAxes(&gapB.yAxis);
    // The X strip and the abscissa of the plane show the same quantity and share one feedback; the
    // next line does the same for Y.
    ordinateFeedbacks[2].SetAxes(&xArea.yAxis, &centreLine.xAxis);
    ordinateFeedbacks[3].SetAxes(&yArea.yAxis, &centreLine.yAxis);
}

void CGraphStaticGaps::PullNewData() {
    RefreshReadingTexts();
    // Without valid data the automatic ranges are dropped, so the next reading does not inherit
    // the scale of an earlier one.
    if (buffer == nullptr || !buffer->IsDataValid())
        for (Axe* a : {&gapA.yAxis, &gapB.yAxis, &xArea.yAxis, &yArea.yAxis, &centreLine.xAxis,
                       &centreLine.yAxis})
            a->ResetAutoRange();
}

void CGraphStaticGaps::UpdateHeaderValue() {
    // A dynamic_cast of a null pointer yields null, so the one test below covers both a missing
    // buffer and one of another type.
    const auto* b = dynamic_cast<const r6600::DataBufferGaps*>(buffer);
    if (b == nullptr)
        return;
    const double values[4] = {b->gap1, b->gap2, b->x, b->y};
    FormatCentreLineValue(values, uint32_t(buffer->GetHeader().GetStatus()), yUnitText);
}

void CGraphStaticGaps::LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                                  int32_t headerHeight) {
    CGraphStatic::LayoutPlot(left, right, top, bottom, headerHeight);
    centreLine.SetAreaEqualScale(gfx::Rect(left, top, right, bottom), 1, true);
    // The strips end at dateLine, which leaves room for the date texts, while the plane has no
    // time axis and uses the full height. With top 0 and dateLine 401 the middle is 200, and the
    // lower strip takes the odd pixel. The gap and X-Y pairs share rectangles because one pair is
    // drawn at a time.
    const int32_t middle = top + (dateLine - top) / 2;
    gapA.SetArea(gfx::Rect(left, top, right, middle), 1, true);
    gapB.SetArea(gfx::Rect(left, middle, right, dateLine), 1, true);
    xArea.SetArea(gfx::Rect(left, top, right, middle), 1, true);
    yArea.SetArea(gfx::Rect(left, middle, right, dateLine), 1, true);
    place_probe_markers(centreLine, probeA, probeB);
}

void CGraphStaticGaps::DrawPlot(gfx::DrawContext& dc) {
    CGraphStatic::DrawPlot(dc);
    // A visible trend takes precedence; the value panel is drawn only without one, and only if the
    // reading passes the check.
    if (const r6600::TrendRowStore* store = VisibleTrend()) {
        DrawTrends(dc, *store);
        return;
    }
    if (!CheckValueReading(dc))
        return;
    UpdateHeaderValue();
    centreLine.DrawValuePanelPlain(dc, valueText, statisticsTable, INVALID_VALUE, INVALID_VALUE,
                                   true, false);
    DrawStatusMessageBelow(dc, centreLine);
}

void CGraphStaticGaps::DrawTrends(gfx::DrawContext& dc, const r6600::TrendRowStore& store) {
    // Enables the zoom and shift tests, whose anchors are filled in just below.
    viewValid = true;
    const double* rows[4];
    for (uint32_t i = 0; i < 4; ++i) {
        rows[i] = store.GetRowValues(i);
        atReadingTime[i] = ValueAtReadingTime(rows[i], &store);
    }
    SignalWindowProporcional* timeAreas[4] = {&gapA, &gapB, &xArea, &yArea};
    // Ranges are set for all four strips, not just the visible pair.
    for (uint32_t i = 0; i < 4; ++i) {
        ApplyTimeAxisRange(*timeAreas[i]);
        CentreValueRange(*timeAreas[i], rows[i], store.GetRowMinimum(i), store.GetRowMaximum(i),
                         false, INVALID_VALUE);
    }
    CentreSquareRangeOnFirst(centreLine, rows[kX], rows[kY], store.GetRowMinimum(kX),
                             store.GetRowMaximum(kX), store.GetRowMinimum(kY),
                             store.GetRowMaximum(kY));
    // A one-time request: the plane is shifted to show the current position once and the flag is
    // cleared, so later paints leave the user's own zoom and shift alone. It follows the range
    // set-up, which would otherwise act after it.
    if (showNearest_) {
        centreLine.xAxis.ShowValue(atReadingTime[kX].nearest);
        centreLine.yAxis.ShowValue(atReadingTime[kY].nearest);
        showNearest_ = false;
    }
    const ColorSet& general = plot::signal_general_style();
    const ColorSet& first = channelColours.size() > 0 ? *channelColours[0] : general;
    const ColorSet& second = channelColours.size() > 1 ? *channelColours[1] : general;
    // Clicking in the trend needs both time mode and a history store in the buffer.
    const bool clickView = timeMode && buffer->GetHistoryStore() != nullptr;

    if (centreLineView) {
        if (clickView)
            InstallTrendClickView(&centreLine);
        DrawXYTrend(dc, centreLine, rows[kX], rows[kY], general, yUnitText,
                    atReadingTime[kX].nearest, yUnitText, atReadingTime[kY].nearest);
        centreLine.ClipToPlot(dc);
        probeA.Draw(dc);
        probeB.Draw(dc);
        probeA.DrawArcsTo(dc, probeB);
        centreLine.ClipOff(dc);
        // The readout takes the exact value at the reading time, whereas the cursor drawn on the
        // curve uses the nearest one.
        ShowReadoutXY(dc, centreLine, atReadingTime[kX].exact, L"X", atReadingTime[kY].exact,
                      L"Y");
        return;
    }
    const bool xy = Settings().trendView == 2;
    SignalWindowProporcional& upper = xy ? xArea : gapA;
    SignalWindowProporcional& lower = xy ? yArea : gapB;
    // Rows are chosen by the same test as the areas above, so that a strip cannot be paired with
    // the other quantity's values.
    const uint32_t r0 = xy ? kX : kGapA;
    const uint32_t r1 = xy ? kY : kGapB;
    if (clickView)
        InstallTrendClickView(&upper, &lower);
    struct Strip {
        SignalWindowProporcional* area;
        uint32_t row;
        const ColorSet* style;
    };
    for (const Strip& s : {Strip{&upper, r0, &first}, Strip{&lower, r1, &second}}) {
        TrendCurve curve;
        curve.seconds = store.GetSecondsValues();
        curve.values = rows[s.row];
        curve.base = store.GetReferenceTime();
        curve.style = s.style;
        curve.unitText = yUnitText;
        curve.currentValue = atReadingTime[s.row].nearest;
        DrawTimeTrend(dc, *s.area, curve);
    }
    ShowReadoutValue(dc, upper, atReadingTime[r0].exact, xy ? L"X" : L"A");
    ShowReadoutValue(dc, lower, atReadingTime[r1].exact, xy ? L"Y" : L"B");
    // The dates are written once, under the lower strip, and serve both strips.
    DrawDateTexts(dc, lower);
}
