/*
 * Draws vector readings as order bars, a value panel or trend curves, and answers the cursor, zoom
 * and shift keys for whichever view is chosen. ConfigureFromMeasurement derives the kind of data
 * and the order window; BuildViews relies on that kind when it picks the view and sets up the
 * axes, so it has to come second. DrawPlot then branches into DrawValues or DrawTrends. DrawTrends
 * refreshes the axis ranges and atReadingTime, and ZoomCentre takes its values from there, so the
 * keys act on the state the last trend drawing left behind. The cursor is clamped at the start of
 * each drawing, because the bar code indexes the buffer's arrays with it unchecked.
 */
#include "graphs/graph_static_orda.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>

#include "instrument/instrument_globals.h"
#include "graphs/plot_style.h"
#include "graphs/trend_state.h"
#include "params/cell_settings.h"
#include "platform/gfx/image.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_aps.h"
#include "storage/data_buffer_orda.h"
#include "storage/trend_row_store.h"
#include "texts/number_texts.h"
#include "texts/unit_factors.h"
#include "texts/value_formats.h"
#include "texts/view_setting_texts.h"

namespace {

// Positions in atReadingTime. They must keep the order of the values array in DrawTrends, which
// fills it by position.
constexpr size_t kAmpl = 0;
constexpr size_t kPhase = 1;
constexpr size_t kSpeed = 2;
constexpr size_t kChange = 3;
constexpr size_t kReal = 4;
constexpr size_t kImag = 5;

// Rejects NaN and infinity as well as the INVALID_VALUE marker; a NaN alone would pass the
// comparison, since it is unequal to everything.
bool has_value(double x) {
    return std::isfinite(x) && x != INVALID_VALUE;
}

// An empty list gives false, so a view without axes for a direction reports that its keys have no
// effect.
bool any_of(const std::vector<Axe*>& axes, bool (*test)(const Axe&)) {
    for (const Axe* a : axes)
        if (test(*a))
            return true;
    return false;
}

// Wraps the member function, because any_of takes a pointer to a plain function.
bool can_zoom_in(const Axe& a) {
    return a.CanZoom();
}

}  // namespace

// Works in place, and the order of the steps matters. Example: 1000 .. 1020 has a tenth of 102 and
// a span of only 20, so 51 is added on both sides and the result is 949 .. 1071.
void correct_speed_range(double& minimum, double& maximum) {
    if (maximum < minimum) {
        minimum = 0.0;
        maximum = 1.0;
    }
    // Must precede the tenth: with 0 .. 0 the tenth would be 0, the span test would fail and the
    // axis would keep zero width. This way the range becomes 0 .. 1.
    if (maximum == 0.0)
        maximum = 1.0;
    const double tenth = maximum / 10.0;
    if (maximum - minimum < tenth) {
        minimum -= tenth / 2.0;
        maximum += tenth / 2.0;
    }
    // For a positive maximum the widening cannot cross zero: the minimum is then above 0.9 of the
    // maximum and loses only 0.05 of it. What is caught here is a minimum that came in negative.
    if (minimum < 0.0)
        minimum = 0.0;
}

std::wstring order_slot_text(int32_t slot) {
    return slot == 0 ? std::wstring(L"1/2") : format_int(slot);
}

// The values, marks and tops are indexed by order slot, not relative to the first visible order,
// so the values must reach at least to w.last and to the cursor when the marker is wanted.
void draw_order_bars(gfx::DrawContext& dc, SignalWindowProporcional& a, const ColorSet* style,
                     const double* values, const r6600::SampleWindow& w, const double* marks,
                     const double* tops, bool marker, const std::wstring& title) {
    // Order numbers under the bars, "1/2" under the half order's bar at 0.5.
    a.xAxis.SetTickKind(2);
    // Orders 1 .. 5 give an abscissa of 0.5 .. 5.5, which leaves room for a full bar at each end.
    // With slot 0 visible it starts at 0.0, since that bar stands at 0.5 and not at 0.
    a.xAxis.SetFixedRange(w.first == 0 ? 0.0 : w.first - 0.5, w.last + 0.5);
    a.DrawAxisX(dc, a.plotRect);
    a.DrawAxisY(dc, a.plotRect);
    a.DrawGridY(dc, a.plotRect, false);
    a.ClipToPlot(dc);
    a.DrawBars(dc, style, values, w.first, w.last, marks, tops);
    // The marker needs the same move as the bar: slot 0 is drawn at 0.5, while its value is still
    // read from index 0.
    if (marker)
        a.DrawPeakMarker(dc, plot::cursor_pen(), w.cursor == 0 ? 0.5 : w.cursor,
                         values[size_t(w.cursor)], false, false);
    // Clipping ends before the texts, so that only the bars and the marker are cut at the plot's
    // edge.
    a.ClipOff(dc);
    dc.SelectFont(plot::axis_font());
    draw_text_bottom_right(dc, L"ord", a.plotRect);
    draw_text_top_left(dc, title, a.plotRect);
}

CGraphStaticOrda::CGraphStaticOrda() {
    heightClass = 2;
}

CGraphStaticOrda::~CGraphStaticOrda() = default;

// Returns a reference, so cursor changes land in the buffer itself. The buffer is dereferenced
// without a test; callers need one to be present.
r6600::SampleWindow& CGraphStaticOrda::Orders() {
    return buffer->GetView();
}

// Writes the clamped cursor back as well as returning it, so later reads of the window in the same
// drawing see a valid slot. With orders 1 .. 8 a cursor of 0 becomes 1.
int32_t CGraphStaticOrda::OrderSlot() {
    r6600::SampleWindow& w = Orders();
    // The upper bound is raised to at least the first order, because std::clamp is undefined when
    // its lower bound exceeds the upper one.
    w.cursor = std::clamp(w.cursor, w.first, std::max(w.first, w.last));
    return w.cursor;
}

// Complex Smax has the dialog only when a trend is possible; the other types have it as soon as
// there is a buffer.
bool CGraphStaticOrda::HasSettingsDialog() {
    if (!CGraph::HasSettingsDialog())
        return false;
    return historyAllowed || timeMode ||
           (buffer != nullptr &&
            buffer->GetTypeParam().GetEffectiveType() != r6600::DataTypeComplexSmax);
}

// --- Order cursor ------------------------------------------------------------------------------

bool CGraphStaticOrda::CanMoveCursorLeft() {
    // The flag tells whether the last drawing took the order-bar path. It is tested first, so the
    // window is not touched when no buffer was drawn.
    return orderSpectrumShown && Orders().cursor > Orders().first;
}

bool CGraphStaticOrda::CanMoveCursorRight() {
    return orderSpectrumShown && Orders().cursor < Orders().last;
}

// Moves one slot per call whatever the repeat count, and stops at the first visible order.
void CGraphStaticOrda::MoveCursorLeft(int32_t) {
    Orders().cursor = std::max(Orders().first, Orders().cursor - 1);
    tableStale = true;
}

void CGraphStaticOrda::MoveCursorRight(int32_t) {
    Orders().cursor = std::min(Orders().last, Orders().cursor + 1);
    tableStale = true;
}

// --- Keys by view ------------------------------------------------------------------------------

std::vector<Axe*> CGraphStaticOrda::XActionAxes() {
    switch (viewMode) {
        case 2:
        case 3:
            return {&amplSpeed.xAxis, &phaseSpeed.xAxis, &changeSpeed.xAxis};
        case 4:
        case 5:
            return {&polarArea.xAxis, &cascadeArea.xAxis};
        default:
            return {};
    }
}

// Narrower than XActionAxes: only axes visible in the view decide whether a key is available, so a
// hidden axis cannot enable it.
std::vector<Axe*> CGraphStaticOrda::XQueryAxes() {
    switch (viewMode) {
        case 2:
            return {&amplSpeed.xAxis, &phaseSpeed.xAxis};
        case 3:
            return {&amplSpeed.xAxis, &changeSpeed.xAxis};
        case 4:
            return {&polarArea.xAxis};
        case 5:
            return {&cascadeArea.xAxis};
        default:
            return {};
    }
}

// The phase ordinates are left out on purpose of the list: in views 1 and 2 the Y keys change the
// amplitude, and in view 1 the speed too, while the phase axis keeps its scale.
std::vector<Axe*> CGraphStaticOrda::YActionAxes() {
    switch (viewMode) {
        case 0:
            return {&orderAmplitudes.yAxis};
        case 1:
            return {&amplTime.yAxis, &speedTime.yAxis};
        case 2:
            return {&amplSpeed.yAxis};
        case 3:
            return {&amplSpeed.yAxis, &changeSpeed.yAxis};
        case 4:
        case 5:
            return {&polarArea.yAxis, &cascadeArea.yAxis};
        default:
            return {};
    }
}

// Differs from the action list only in the polar views, where the action list also holds the area
// that is not on screen.
std::vector<Axe*> CGraphStaticOrda::YQueryAxes() {
    if (viewMode == 4)
        return {&polarArea.yAxis};
    if (viewMode == 5)
        return {&cascadeArea.yAxis};
    return YActionAxes();
}

// Identifies the axis by its address, so it must be handed one of this graph's own axes; one that
// matches no test gets the amplitude at the reading time.
double CGraphStaticOrda::ZoomCentre(const Axe* a) const {
    if (a == &amplSpeed.xAxis || a == &phaseSpeed.xAxis || a == &changeSpeed.xAxis ||
        a == &speedTime.yAxis)
        return atReadingTime[kSpeed].nearest;
    if (a == &polarArea.xAxis || a == &cascadeArea.xAxis)
        return atReadingTime[kReal].nearest;
    if (a == &polarArea.yAxis || a == &cascadeArea.yAxis)
        return atReadingTime[kImag].nearest;
    if (a == &changeSpeed.yAxis)
        return atReadingTime[kChange].nearest;
    // The range of the bars starts at 0, so they are zoomed about 0 and not about the value of a
    // reading.
    if (a == &orderAmplitudes.yAxis)
        return 0.0;
    return atReadingTime[kAmpl].nearest;
}

// In view 1 the abscissa is time and the base class handles it as a window over the readings. In
// the other views the value axes are asked, and only once DrawTrends has marked the view valid.
bool CGraphStaticOrda::CanZoomInX() {
    if (UsesTimeWindow())
        return CGraphStatic::CanZoomInX();
    return viewValid && any_of(XQueryAxes(), can_zoom_in);
}

bool CGraphStaticOrda::CanZoomOutX() {
    if (UsesTimeWindow())
        return CGraphStatic::CanZoomOutX();
    return viewValid && any_of(XQueryAxes(), &CGraphStatic::CanZoomOutAxis);
}

bool CGraphStaticOrda::CanMoveXLeft() {
    if (UsesTimeWindow())
        return CGraphStatic::CanMoveXLeft();
    return viewValid && any_of(XQueryAxes(), &CGraphStatic::CanShiftAxisDown);
}

bool CGraphStaticOrda::CanMoveXRight() {
    if (UsesTimeWindow())
        return CGraphStatic::CanMoveXRight();
    return viewValid && any_of(XQueryAxes(), &CGraphStatic::CanShiftAxisUp);
}

void CGraphStaticOrda::ZoomInX() {
    if (UsesTimeWindow())
        return CGraphStatic::ZoomInX();
    // Each axis is zoomed about its own quantity at the reading time, so the current reading
    // remains the point of interest on all of them.
    for (Axe* a : XActionAxes())
        a->ZoomInAt(ZoomCentre(a));
}

void CGraphStaticOrda::ZoomOutX() {
    if (UsesTimeWindow())
        return CGraphStatic::ZoomOutX();
    for (Axe* a : XActionAxes())
        a->ZoomOutAt(ZoomCentre(a));
}

// The repeat count matters only to the time window; value axes are shifted by one step per call.
void CGraphStaticOrda::MoveXLeft(int32_t repeat) {
    if (UsesTimeWindow())
        return CGraphStatic::MoveXLeft(repeat);
    for (Axe* a : XActionAxes())
        a->ShiftDown();
}

void CGraphStaticOrda::MoveXRight(int32_t repeat) {
    if (UsesTimeWindow())
        return CGraphStatic::MoveXRight(repeat);
    for (Axe* a : XActionAxes())
        a->ShiftUp();
}

// One zoomable axis is enough to enable the key. There is no time-window branch as in the X
// functions, because the ordinates hold values in every view.
bool CGraphStaticOrda::CanZoomInY() {
    return viewValid && any_of(YQueryAxes(), can_zoom_in);
}

bool CGraphStaticOrda::CanZoomOutY() {
    return viewValid && any_of(YQueryAxes(), &CGraphStatic::CanZoomOutAxis);
}

bool CGraphStaticOrda::CanMoveYUp() {
    return viewValid && any_of(YQueryAxes(), &CGraphStatic::CanShiftAxisUp);
}

bool CGraphStaticOrda::CanMoveYDown() {
    return viewValid && any_of(YQueryAxes(), &CGraphStatic::CanShiftAxisDown);
}

// Goes through the action list, so in the polar views the real-part axes are untouched and only
// the two imaginary-part ordinates change.
void CGraphStaticOrda::ZoomInY() {
    for (Axe* a : YActionAxes())
        a->ZoomInAt(ZoomCentre(a));
}

void CGraphStaticOrda::ZoomOutY() {
    for (Axe* a : YActionAxes())
        a->ZoomOutAt(ZoomCentre(a));
}

void CGraphStaticOrda::MoveYUp(int32_t) {
    for (Axe* a : YActionAxes())
        a->ShiftUp();
}

void CGraphStaticOrda::MoveYDown(int32_t) {
    for (Axe* a : YActionAxes())
        a->ShiftDown();
}

// The depth axis of the cascade follows the time window.
bool CGraphStaticOrda::HasZAxis() {
    return viewMode == 5 && viewValid && timeMode;
}

// In view 5 the X keys already belong to the real part, so the time window is reached through the
// Z keys. The base class must be named here: a plain CanZoomInX() would dispatch to the override
// and ask the real-part axis instead.
bool CGraphStaticOrda::CanZoomInZ() {
    return HasZAxis() && CGraphStatic::CanZoomInX();
}

bool CGraphStaticOrda::CanZoomOutZ() {
    return HasZAxis() && CGraphStatic::CanZoomOutX();
}

bool CGraphStaticOrda::CanMoveZDown() {
    return HasZAxis() && CGraphStatic::CanMoveXLeft();
}

bool CGraphStaticOrda::CanMoveZUp() {
    return HasZAxis() && CGraphStatic::CanMoveXRight();
}

// Makes no check of its own; CanZoomInZ tells whether the view has a depth axis.
void CGraphStaticOrda::ZoomInZ() {
    CGraphStatic::ZoomInX();
}

void CGraphStaticOrda::ZoomOutZ() {
    CGraphStatic::ZoomOutX();
}

void CGraphStaticOrda::MoveZDown() {
    CGraphStatic::MoveXLeft(0);
}

void CGraphStaticOrda::MoveZUp() {
    CGraphStatic::MoveXRight(0);
}

// --- Set-up ----------------------------------------------------------------------------------

void CGraphStaticOrda::ConfigureFromMeasurement() {
    CGraphStatic::ConfigureFromMeasurement();
    if (buffer == nullptr)
        return;
    const r6600::DataCellTypeParam& p = buffer->GetTypeParam();
    const bool smax = p.GetEffectiveType() == r6600::DataTypeComplexSmax;
    realLabel = smax ? L"X" : L"Re";
    imagLabel = smax ? L"Y" : L"Im";
    isOrderAnalysis = p.GetEffectiveType() == r6600::DataTypeOrders;
    // Types other than order analysis keep the window 0 .. 0, so the cursor is clamped to slot 0
    // for them.
    int32_t first = 0;
    int32_t last = 0;
    if (isOrderAnalysis) {
        if (const auto* s = p.GetSettings<r6600::OrdersSettings>()) {
            // Slot 0 exists only when half orders are measured. The last order is held between the
            // first one and kOrders - 1, the highest index allowed: without half orders a highest
            // order of 0 still gives the window 1 .. 1.
            first = s->orders.halfOrders ? 0 : 1;
            last = std::clamp<int32_t>(s->orders.highestOrder, first,
                                       r6600::DataBufferOrders::kOrders - 1);
        }
    }
    r6600::SampleWindow& w = Orders();
    w.lowest = w.first = first;
    w.highest = w.last = last;
    // A definition with fewer orders keeps the cursor inside them.
    w.cursor = std::clamp(w.cursor, first, last);
    tableStale = true;
}

// Translates the settings into a view and prepares the axes of all views, not only of the chosen
// one, so that the key functions can also change hidden axes.
void CGraphStaticOrda::BuildViews() {
    CGraphStatic::BuildViews();
    if (buffer == nullptr)
        return;
    const r6600::DataCellGraphSettings& s = Settings();
    viewMode = s.apsView;
    // View 0 has bars only for order analysis; the other types show their trends from view 1 on.
    if (!isOrderAnalysis && viewMode == 0)
        viewMode = 1;
    // In time mode the trend path is taken even for view 0. DrawTrends then still fills
    // atReadingTime before its default branch draws the bars.
    trendViewActive = timeMode || (historyAllowed && viewMode != 0);
    // Any scale mode other than the fixed one falls back to the default mode, so the axes see just
    // these two.
    const int32_t mode = s.scaleMode == Axe::kFixedRange ? Axe::kFixedRange : Axe::kDefaultRange;
    // The amplitude axes: the definition's unit and detection (none for complex Smax).
    for (SignalWindowProporcional* a : {&orderAmplitudes, &amplTime, &amplSpeed}) {
        a->yAxis.SetupOrderAxis(buffer->GetDataCell());
        a->yAxis.SetRangeMode(mode);
        a->yAxis.SetFixedRange(0.0, s.scaleValue);
    }
    for (Axe* a : {&polarArea.xAxis, &polarArea.yAxis, &cascadeArea.xAxis, &cascadeArea.yAxis}) {
        a->SetupOrderAxis(buffer->GetDataCell());
        a->SetRangeMode(mode);
    }
    // Has to follow SetupOrderAxis, which prepares the axis whose title is read here. The same
    // text later labels the bars, the table and the curves.
    amplitudeUnitText = orderAmplitudes.yAxis.GetTitle();
    speedTime.yAxis.SetRangeMode(Axe::kDefaultRange);
    for (Axe* a : {&speedTime.yAxis, &amplSpeed.xAxis, &phaseSpeed.xAxis, &changeSpeed.xAxis})
        a->SetFactor(SpeedUnitFactor());
    for (SignalWindowProporcional* a : {&orderPhases, &phaseTime, &phaseSpeed})
        a->SetPhaseAxis();
    // Axes showing the same quantity are joined in one feedback object: the three time abscissas
    // with the cascade's depth, then the ordinates of the time plots with their counterparts in
    // the speed plots, and the real and imaginary axes of both polar areas.
    trendFeedback.SetAxes(&amplTime.xAxis, &phaseTime.xAxis, &speedTime.xAxis, &cascadeArea.zAxis);
    ordinateFeedbacks[0].SetAxes(&amplTime.yAxis, &amplSpeed.yAxis);
    ordinateFeedbacks[1].SetAxes(&phaseTime.yAxis, &phaseSpeed.yAxis);
    ordinateFeedbacks[2].SetAxes(&polarArea.xAxis, &cascadeArea.xAxis);
    ordinateFeedbacks[3].SetAxes(&polarArea.yAxis, &cascadeArea.yAxis);
    ordinateFeedbacks[4].SetAxes(&speedTime.yAxis);
    ordinateFeedbacks[5].SetAxes(&changeSpeed.yAxis);
}

// Draws nothing: a valid reading only marks the table for refilling at the next drawing. Without
// valid data the readout is emptied and the automatic range of the bars is reset.
void CGraphStaticOrda::PullNewData() {
    RefreshReadingTexts();
    if (buffer == nullptr || !buffer->IsDataValid()) {
        readoutText.clear();
        orderAmplitudes.yAxis.ResetAutoRange();
        return;
    }
    tableStale = true;
}

// Places the areas of every view at once, so the rectangles do not depend on viewMode. Areas of
// different views may therefore overlap.
void CGraphStaticOrda::LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                                  int32_t headerHeight) {
    CGraphStatic::LayoutPlot(left, right, top, bottom, headerHeight);
    const gfx::Rect whole(left, top, right, bottom);
    polarArea.SetAreaEqualScale(whole, 1, true);
    cascadeArea.SetArea(whole, 1, true);
    if (phasesShown) {
        const int32_t middle = top + (bottom - top) / 2;
        orderAmplitudes.SetArea(gfx::Rect(left, top, right, middle), 1, true);
        orderPhases.SetArea(gfx::Rect(left, middle, right, bottom), 1, true);
    } else {
        orderAmplitudes.SetArea(whole, 1, true);
        orderPhases.SetArea(whole, 1, true);
    }
    // The plots against speed and time end at dateLine, not at the bottom. The lower half is given
    // to both phaseSpeed and changeSpeed, since view 2 draws one and view 3 the other.
    const int32_t half = top + (dateLine - top) / 2;
    amplSpeed.SetArea(gfx::Rect(left, top, right, half), 1, true);
    phaseSpeed.SetArea(gfx::Rect(left, half, right, dateLine), 1, true);
    changeSpeed.SetArea(gfx::Rect(left, half, right, dateLine), 1, true);
    // The integer division may leave a remainder, and the last strip takes it by ending at
    // dateLine: with top 20 and dateLine 321 the strips are 100, 100 and 101 high.
    const int32_t third = (dateLine - top) / 3;
    amplTime.SetArea(gfx::Rect(left, top, right, top + third), 1, true);
    phaseTime.SetArea(gfx::Rect(left, top + third, right, top + 2 * third), 1, true);
    speedTime.SetArea(gfx::Rect(left, top + 2 * third, right, dateLine), 1, true);
}

// --- Drawing ---------------------------------------------------------------------------------

void CGraphStaticOrda::DrawPlot(gfx::DrawContext& dc) {
    CGraphStatic::DrawPlot(dc);
    orderSpectrumShown = false;
    drawnRingDepth_ = INVALID_VALUE;
    if (buffer == nullptr)
        return;
    // Clamps the cursor before any drawing code indexes with it.
    const int32_t slot = OrderSlot();
    readoutPrefix = isOrderAnalysis ? fmt::sprintf(L"ord=%s;", order_slot_text(slot)) : L"";
    if (trendViewActive) {
        // Without a visible trend the drawing falls through to the plain values, even when a trend
        // view is chosen.
        if (const r6600::TrendRowStore* store = VisibleTrend()) {
            DrawTrends(dc, *store);
            return;
        }
    }
    DrawValues(dc);
}

// Draws the current reading instead of a trend. If the reading check fails, orderSpectrumShown
// stays false and the cursor keys remain off.
void CGraphStaticOrda::DrawValues(gfx::DrawContext& dc) {
    if (!CheckValueReading(dc))
        return;
    orderSpectrumShown = isOrderAnalysis;
    if (isOrderAnalysis) {
        DrawOrderSpectrum(dc);
        return;
    }
    // Amplitude and phase as single values exist only in this buffer class; with another one
    // nothing more is drawn.
    const auto* aps = dynamic_cast<const r6600::DataBufferAps*>(buffer);
    if (aps == nullptr)
        return;
    FormatAmplitudePhaseValue(amplTime, aps->amplitude, aps->phase,
                              uint32_t(buffer->GetHeader().GetStatus()), amplitudeUnitText);
    polarArea.DrawValuePanelPlain(dc, valueText, statisticsTable, INVALID_VALUE, INVALID_VALUE,
                                  true, false);
    DrawStatusMessageBelow(dc, polarArea);
}

// Uses one pass for the amplitude and phase bars, so both share window, colours and cursor. It
// relies on the cursor having been clamped by DrawPlot.
void CGraphStaticOrda::DrawOrderSpectrum(gfx::DrawContext& dc) {
    auto* b = dynamic_cast<r6600::DataBufferOrda*>(buffer);
    if (b == nullptr)
        return;
    const r6600::SampleWindow& w = Orders();
    // The range covers the largest valid amplitude among the visible orders: 2.0, invalid and 3.5
    // give 3.5. If none is valid it stays 0.
    double top = 0.0;
    for (int32_t k = w.first; k <= w.last; ++k)
        if (has_value(b->amplitude[size_t(k)]))
            top = std::max(top, b->amplitude[size_t(k)]);
    const ColorSet& style =
        channelColours.empty() ? plot::signal_general_style() : *channelColours[0];
    struct Bars {
        SignalWindowProporcional* area;
        const double* values;
        bool phase;
    };
    std::vector<Bars> bars = {{&orderAmplitudes, b->amplitude.data(), false}};
    if (phasesShown)
        bars.push_back({&orderPhases, b->phase.data(), true});
    for (const Bars& bar : bars) {
        SignalWindowProporcional& a = *bar.area;
        // Only the amplitude gets its range from the data; the phase axis was set up in
        // BuildViews.
        if (!bar.phase)
            a.yAxis.SetDataRange(0.0, top, 0.0, top);
        // The minimum and maximum marks belong to amplitudes. A null pointer leaves them out, both
        // for phase bars and for a buffer that holds no extremes.
        const double* marks = !bar.phase && !b->minimum.empty() ? b->minimum.data() : nullptr;
        const double* tops = !bar.phase && !b->maximum.empty() ? b->maximum.data() : nullptr;
        draw_order_bars(dc, a, &style, bar.values, w, marks, tops, cursorShown,
                        bar.phase ? PhaseSuffixText() : amplitudeUnitText);
        const double value = bar.values[size_t(w.cursor)];
        if (bar.phase)
            ShowReadoutPhase(dc, a, value, L"P");
        else
            ShowReadoutValue(dc, a, value, L"A");
    }
    if (Settings().ordaTable != 0) {
        // Cells are formatted and measured only after something marked the table stale, not at
        // every drawing.
        if (tableStale)
            FillOrdersTable();
        gfx::Rect r = orderAmplitudes.plotRect;
        // Lowers the table by one text line, so it does not cover the unit text at the top left of
        // the bars.
        r.top += plot::AxisTextHeight();
        ordersTable.Draw(dc, r);
    }
}

// Rebuilds the table from the visible orders: row 0 holds the headings, and each order follows
// with its number, amplitude and phase.
void CGraphStaticOrda::FillOrdersTable() {
    tableStale = false;
    auto* b = dynamic_cast<r6600::DataBufferOrda*>(buffer);
    if (b == nullptr)
        return;
    const r6600::SampleWindow& w = Orders();
    ordersTable.Setup(kTableRows, kTableColumns, plot::axis_font().get());
    // A one-pixel image supplies a drawing context just for measuring text, which is why this
    // method needs none from its caller.
    gfx::Image probe(1, 1);
    gfx::DrawContext measure(probe);
    measure.SelectFont(plot::axis_font());
    // The columns fit a sample number with many digits plus 5 of margin. The first column is then
    // narrowed, as it holds only order numbers and "1/2".
    ordersTable.SetAllWidths(measure.GetTextExtent(format_value_precision(888888.888)).cx + 5);
    ordersTable.SetWidth(0, measure.GetTextExtent(L"1/2").cx + 5);
    ordersTable.SetCell(fmt::sprintf(L"A [%s]", amplitudeUnitText), 0, 1, true);
    ordersTable.SetCell(L"P [" + PhaseSuffixText() + L"]", 0, 2, true);
    int row = 1;
    // Stops when the table is full: with 12 rows and one of them for headings, at most 11 orders
    // appear, so a window of 1 .. 20 shows orders 1 .. 11.
    for (int32_t k = w.first; k <= w.last && row < kTableRows; ++k, ++row) {
        ordersTable.SetCell(order_slot_text(k), row, 0, true);
        ordersTable.SetCell(
            format_value_precision(Displayed(orderAmplitudes.yAxis, b->amplitude[size_t(k)])), row,
            1, true);
        ordersTable.SetCell(format_phase(b->phase[size_t(k)]), row, 2, true);
    }
    // After the loop row equals the number of rows used, headings included: orders 1 .. 5 leave it
    // at 6.
    ordersTable.SetRows(row);
}

// Prepares the state for all trend views first (vector change, values at the reading time, axis
// ranges) and only then draws the chosen one. The ranges must be set before the curves, which are
// drawn through these axes.
void CGraphStaticOrda::DrawTrends(gfx::DrawContext& dc, const r6600::TrendRowStore& store) {
    // Remembered before it is overwritten, so the click view is installed only on the first
    // drawing after the view was invalid.
    const bool wasValid = viewValid;
    viewValid = true;
    const uint32_t o = uint32_t(std::max(OrderSlot(), 0));
    // Each order occupies four successive rows: slot 3 starts at row 12 and has its phase in 13,
    // real part in 14 and imaginary part in 15. The other types have one vector, in rows 0 to 3.
    const uint32_t rowBase = isOrderAnalysis ? 4 * o : 0;
    const double* ampl = store.GetRowValues(rowBase);
    const double* phase = store.GetRowValues(rowBase + 1);
    const double* re = store.GetRowValues(rowBase + 2);
    const double* im = store.GetRowValues(rowBase + 3);
    const double* speed = store.GetSpeeds();
    const double* seconds = store.GetSecondsValues();
    double speedMin = store.GetSpeedMinimum();
    double speedMax = store.GetSpeedMaximum();
    correct_speed_range(speedMin, speedMax);

    // The vector change against the reading nearest the reading time; it grows with the
    // readings and is never shrunk.
    const uint32_t n = store.GetEntryCount();
    // The vector may be longer than the store, so only its first n entries belong to the current
    // readings. Zero is the value left everywhere when no valid reference reading is found.
    if (vectorChange.size() < n)
        vectorChange.resize(n);
    std::fill(vectorChange.begin(), vectorChange.end(), 0.0);
    changeMinimum = changeMaximum = 0.0;
    const int32_t k = IndexAtReadingTime(&store);
    // The index is tested before re[k] and im[k] are read: it may be negative, and the rows may be
    // null.
    if (re != nullptr && im != nullptr && k >= 0 && uint32_t(k) < n && has_value(re[k]) &&
        has_value(im[k])) {
        bool first = true;
        for (uint32_t i = 0; i < n; ++i) {
            if (!has_value(re[i]) || !has_value(im[i])) {
                // An invalid reading is marked as a gap in the curve and does not enter the range.
                vectorChange[i] = INVALID_VALUE;
                continue;
            }
            // The distance between two vectors, not the difference of their amplitudes: against a
            // reference of (1, 0) the reading (-1, 0) gives 2 although both have amplitude 1.
            const double d = std::hypot(re[i] - re[k], im[i] - im[k]);
            vectorChange[i] = d;
            // The first valid reading starts the range. Reading k itself contributes 0, so the
            // minimum ends at 0: distances 5, 0, 2 give 0 .. 5.
            changeMinimum = first ? d : std::min(changeMinimum, d);
            changeMaximum = first ? d : std::max(changeMaximum, d);
            first = false;
        }
    }

    const double* values[6] = {ampl, phase, speed, vectorChange.data(), re, im};
    // A missing row yields INVALID_VALUE for both members. Below, nearest serves markers and zoom
    // centres, while exact goes to the readouts.
    for (size_t i = 0; i < 6; ++i)
        atReadingTime[i] = values[i] != nullptr ? ValueAtReadingTime(values[i], &store)
                                                : ReadingTimeValues{INVALID_VALUE, INVALID_VALUE};

    for (SignalWindowProporcional* a : {&amplTime, &phaseTime, &speedTime})
        ApplyTimeAxisRange(*a);
    // All speed abscissas get the corrected range, so a nearly constant speed is still drawn over
    // a usable width.
    for (SignalWindowProporcional* a : {&amplSpeed, &phaseSpeed, &changeSpeed})
        a->xAxis.SetFixedRange(speedMin, speedMax);
    cascadeArea.zAxis.SetFixedRange(ViewStartSeconds(), ViewEndSeconds());
    const double aMin = store.GetRowMinimum(rowBase);
    const double aMax = store.GetRowMaximum(rowBase);
    for (SignalWindowProporcional* a : {&amplTime, &amplSpeed})
        ApplyValueRange(*a, aMin, aMax, false, INVALID_VALUE);
    speedTime.yAxis.SetDataRange(speedMin, speedMax, INVALID_VALUE, INVALID_VALUE);
    changeSpeed.yAxis.SetDataRange(changeMinimum, changeMaximum, INVALID_VALUE, INVALID_VALUE);
    // Real and imaginary part are passed together, as the polar plot needs a common scale for
    // both; otherwise a circle would appear as an ellipse.
    CentreSquareRange(polarArea, store.GetRowMinimum(rowBase + 2), store.GetRowMaximum(rowBase + 2),
                      store.GetRowMinimum(rowBase + 3), store.GetRowMaximum(rowBase + 3));
    CentreSquareRange(cascadeArea, store.GetRowMinimum(rowBase + 2),
                      store.GetRowMaximum(rowBase + 2), store.GetRowMinimum(rowBase + 3),
                      store.GetRowMaximum(rowBase + 3));
    // Acts once after ResetView, or at the first trend drawing. Clearing the flag keeps later
    // drawings from undoing a shift made with the keys.
    if (showNearest_) {
        amplSpeed.xAxis.ShowValue(atReadingTime[kSpeed].nearest);
        amplTime.yAxis.ShowValue(atReadingTime[kAmpl].nearest);
        polarArea.xAxis.ShowValue(atReadingTime[kReal].nearest);
        polarArea.yAxis.ShowValue(atReadingTime[kImag].nearest);
        showNearest_ = false;
    }

    const ColorSet& style =
        channelColours.empty() ? plot::signal_general_style() : *channelColours[0];
    const bool clickView = timeMode && buffer->GetHistoryStore() != nullptr;
    switch (viewMode) {
        case 1: {
            if (clickView && !wasValid)
                InstallTrendClickView(&amplTime, &phaseTime, &speedTime);
            // Bundles what differs between the three strips; at is the position of the quantity in
            // atReadingTime.
            struct Strip {
                SignalWindowProporcional* area;
                const double* values;
                size_t at;
                std::wstring unit;
            };
            for (const Strip& s : {Strip{&amplTime, ampl, kAmpl, amplitudeUnitText},
                                   Strip{&phaseTime, phase, kPhase, PhaseSuffixText()},
                                   Strip{&speedTime, speed, kSpeed, SpeedUnitName()}}) {
                TrendCurve curve;
                curve.seconds = seconds;
                curve.values = s.values;
                // The seconds of the curve count from the store's reference time, so the two have
                // to come from the same store.
                curve.base = store.GetReferenceTime();
                curve.style = &style;
                curve.unitText = s.unit;
                curve.currentValue = atReadingTime[s.at].nearest;
                DrawTimeTrend(dc, *s.area, curve);
            }
            ShowReadoutValue(dc, amplTime, atReadingTime[kAmpl].exact, L"A");
            ShowReadoutPhase(dc, phaseTime, atReadingTime[kPhase].exact, L"P");
            ShowReadoutValue(dc, speedTime, atReadingTime[kSpeed].exact, L"S");
            DrawDateTexts(dc, speedTime);
            break;
        }
        case 2:
            DrawValueCurve(dc, amplSpeed, speed, ampl, style, SpeedUnitName(),
                           atReadingTime[kSpeed].nearest, amplitudeUnitText,
                           atReadingTime[kAmpl].nearest);
            DrawValueCurve(dc, phaseSpeed, speed, phase, style, SpeedUnitName(),
                           atReadingTime[kSpeed].nearest, PhaseSuffixText(),
                           atReadingTime[kPhase].nearest);
            ShowReadoutXY(dc, amplSpeed, atReadingTime[kSpeed].exact, L"S",
                          atReadingTime[kAmpl].exact, L"A");
            ShowReadoutXPhase(dc, phaseSpeed, atReadingTime[kSpeed].exact, L"S",
                              atReadingTime[kPhase].exact, L"P");
            break;
        case 3:
            if (clickView && !wasValid)
                InstallTrendClickView(&amplSpeed, &changeSpeed);
            DrawValueCurve(dc, amplSpeed, speed, ampl, style, SpeedUnitName(),
                           atReadingTime[kSpeed].nearest, amplitudeUnitText,
                           atReadingTime[kAmpl].nearest);
            // The vector change carries the amplitude's unit, being the length of a difference of
            // two such vectors.
            DrawValueCurve(dc, changeSpeed, speed, vectorChange.data(), style, SpeedUnitName(),
                           atReadingTime[kSpeed].nearest, amplitudeUnitText,
                           atReadingTime[kChange].nearest);
            ShowReadoutXY(dc, amplSpeed, atReadingTime[kSpeed].exact, L"S",
                          atReadingTime[kAmpl].exact, L"A");
            ShowReadoutXY(dc, changeSpeed, atReadingTime[kSpeed].exact, L"S",
                          atReadingTime[kChange].exact, L"D");
            break;
        case 4:
            DrawXYTrend(dc, polarArea, re, im, style, amplitudeUnitText,
                        atReadingTime[kReal].nearest, amplitudeUnitText,
                        atReadingTime[kImag].nearest);
            // The amplitude and phase areas are not visible in this view; they are passed along
            // for the amplitude and phase entries of the readout.
            ShowReadout4(dc, polarArea, atReadingTime[kReal].exact, realLabel,
                         atReadingTime[kImag].exact, imagLabel, amplTime,
                         atReadingTime[kAmpl].exact, L"A", phaseTime, atReadingTime[kPhase].exact,
                         L"P");
            break;
        case 5:
            DrawCascade(dc, store, re, im);
            break;
        default:
            // Reached by view 0 in time mode: the bars of the current reading are drawn although
            // the trend path was taken.
            DrawValues(dc);
            break;
    }
}

// Draws the vector's path with time as depth, then the rings and the cursor vector at one chosen
// depth. The axis ranges must already be set by DrawTrends.
void CGraphStaticOrda::DrawCascade(gfx::DrawContext& dc, const r6600::TrendRowStore& store,
                                   const double* re, const double* im) {
    // The time difference is in units of 100 ns, so dividing by 1e7 gives seconds: 25,000,000
    // becomes 2.5. The test of n against 0 matters because n is unsigned, and n - 1 would wrap to
    // a huge index for an empty store.
    const uint32_t n = store.GetEntryCount();
    // The reading time in time mode, else the last reading's time (seconds after the store's
    // base, as the depth axis counts).
    const double depth =
        timeMode ? double(r6600::filetime_diff(trend_state().currentReadingTime,
                                               store.GetReferenceTime())) / 1e7
                 : (n > 0 ? store.GetSeconds(n - 1) : 0.0);
    cascadeArea.DrawAxisX(dc, cascadeArea.plotRect);
    cascadeArea.DrawAxisY(dc, cascadeArea.plotRect);
    cascadeArea.DrawFrame(dc, instrument_globals().graphGrid);
    cascadeArea.ClipToPlot(dc);
    if (cursorShown) {
        cascadeArea.DrawGrid(dc, depth);
        // Recorded only when the rings are really drawn; otherwise the INVALID_VALUE set by
        // DrawPlot remains.
        drawnRingDepth_ = depth;
    }
    const ColorSet& style =
        channelColours.empty() ? plot::signal_general_style() : *channelColours[0];
    // A point needs all three coordinates, so a missing row suppresses the whole curve while axes
    // and readout still appear.
    if (re != nullptr && im != nullptr && store.GetSecondsValues() != nullptr)
        cascadeArea.DrawXYZ(dc, style, re, im, store.GetSecondsValues(), FirstVisible(),
                            LastVisible(), pointMarkers);
    // Only in time mode does depth stand for the reading time that the vector's values belong to;
    // otherwise it is the last reading's time and no vector is drawn.
    if (timeMode && cursorShown)
        cascadeArea.DrawVector3D(dc, plot::cursor_pen(), atReadingTime[kReal].nearest,
                                 atReadingTime[kImag].nearest, depth);
    // Clipping and depth are undone before the texts, which belong to the flat plot rectangle.
    cascadeArea.ClipOffAndResetDepth(dc);
    dc.SelectFont(plot::axis_font());
    draw_text_top_left(dc, amplitudeUnitText, cascadeArea.plotRect);
    ShowReadout4(dc, cascadeArea, atReadingTime[kReal].exact, realLabel, atReadingTime[kImag].exact,
                 imagLabel, amplTime, atReadingTime[kAmpl].exact, L"A", phaseTime,
                 atReadingTime[kPhase].exact, L"P");
}
