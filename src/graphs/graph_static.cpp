/*
 * Lays the readings of a trend store out against time and supplies subclasses with view, value,
 * range and drawing helpers. Configuration prepares the history store and the view, and BuildViews
 * decides whether the trend is shown. On a draw, DrawPlot first clears the per-draw state, then
 * VisibleTrend picks the store and fills the view seconds and the first and last visible index.
 * The axis, range and curve helpers read those shared fields, so they have to run after it. Zoom,
 * move and SetTimeRange change only the view in FILETIME; the seconds follow at the next range
 * update.
 */
#include "graphs/graph_static.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "instrument/instrument_globals.h"
#include "core/definitions.h"
#include "core/text_utils.h"
#include "graphs/axis_rounding.h"
#include "graphs/graph_page.h"
#include "graphs/plot_style.h"
#include "graphs/trend_state.h"
#include "graphs/view.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer.h"
#include "storage/trend_row_store.h"
#include "texts/datetime_texts.h"
#include "texts/value_formats.h"
#include "texts/view_setting_texts.h"
#include "widgets/drawing_style.h"

namespace {

// Shorter views cannot be zoomed in further: 1 s.
constexpr uint64_t kShortestView = 10000000;
// Index into GraphColors for the fill of the marked readings.
constexpr size_t kReferenceColour = 14;

// NaN and infinity fail this test as well, because a comparison with NaN is false. The range
// helpers rely on that to leave an axis untouched.
bool within_float(double v) {
    return std::fabs(v) <= FLT_MAX;
}

// NaN is tested separately from INVALID_VALUE, so a gap of either kind counts as no value.
bool has_value(double v) {
    return !r6600::is_invalid(v) && !std::isnan(v);
}

// The value of entry i, or INVALID_VALUE outside the entries.
double value_at(const double* values, int32_t i, uint32_t count) {
    if (values == nullptr || i < 0 || uint32_t(i) >= count)
        return INVALID_VALUE;
    return values[i];
}

// Of the readings before and after t (indices into the store), the nearer one; the later on
// a tie.
int32_t nearer_of(const r6600::TrendRowStore& store, int32_t before, int32_t after,
                  r6600::FILETIME t) {
    // The differences are unsigned, so t must lie between the two times. With before at 10, after
    // at 14 and t at 12 both distances are 2 and after wins; a t of 9 would wrap toBefore to a
    // huge number.
    const uint64_t toBefore = t - store.GetTime(uint32_t(before));
    const uint64_t toAfter = store.GetTime(uint32_t(after)) - t;
    return toBefore < toAfter ? before : after;
}

// The grids of both axes (minor lines by the setting), then the clip to the plot.
void draw_grids_and_clip(gfx::DrawContext& dc, SignalWindow2D& plot) {
    // The clip is set last, so the axes and grids are drawn before it and the curves that follow
    // stay inside the plot.
    const bool minor = instrument_globals().graphGrid;
    plot.DrawGridX(dc, plot.plotRect, minor);
    plot.DrawGridY(dc, plot.plotRect, minor);
    plot.ClipToPlot(dc);
}

// Unclipped, the abscissa title at the bottom right and the ordinate title at the top left.
void draw_titles(gfx::DrawContext& dc, SignalWindow2D& plot, const std::wstring& abscissa,
                 const std::wstring& ordinate) {
    // The clip set by draw_grids_and_clip has to go first, which makes this the closing step of a
    // trend or curve drawing. Anything drawn afterwards is no longer held to the plot.
    plot.ClipOff(dc);
    const gfx::FontPtr oldFont = dc.SelectFont(plot::axis_font());
    draw_text_bottom_right(dc, abscissa, plot.plotRect);
    draw_text_top_left(dc, ordinate, plot.plotRect);
    dc.SelectFont(oldFont);
}

}  // namespace

// The mode is read from the trend state once, here. A later change of trendMode does not reach an
// existing graph, and pointMarkers starts out equal to timeMode.
CGraphStatic::CGraphStatic()
    : timeMode(trend_state().trendMode == 1),
      pointMarkers(trend_state().trendMode == 1),
      // A new graph starts on the default view, also over a buffer whose history store an
      // earlier graph made.
      viewStart(trend_state().viewStart),
      viewEnd(trend_state().viewEnd) {
    trendFeedback.SetGraph(this);
}

CGraphStatic::~CGraphStatic() = default;

int CGraphStatic::OnCreate() {
    const int result = CGraph::OnCreate();
    const CGraphWnd* page = GetPage();
    // The page may be null, in which case only the time mode allows the history.
    historyAllowed = trend_state().trendMode == 1 || (page != nullptr && page->KeepsHistory());
    return result;
}

// Needs a buffer: it is dereferenced without a test, so callers check for null first.
const r6600::DataCellGraphSettings& CGraphStatic::Settings() const {
    return buffer->GetDataCell().graphSettings;
}

const r6600::TrendRowStore* CGraphStatic::ShownStore() const {
    if (buffer == nullptr)
        return nullptr;
    return timeMode ? buffer->GetHistoryStore() : buffer->GetTrendStore();
}

bool CGraphStatic::CanZoomOutAxis(const Axe& a) {
    return a.IsZoomEnabled() && (CanShiftAxisUp(a) || CanShiftAxisDown(a));
}

// Room above means that the full range ends beyond the view. A full range of 0 to 10 with a view
// of 2 to 10 has no room above but room below.
bool CGraphStatic::CanShiftAxisUp(const Axe& a) {
    return a.GetFullRange().second > a.GetView().second;
}

bool CGraphStatic::CanShiftAxisDown(const Axe& a) {
    return a.GetView().first > a.GetFullRange().first;
}

void CGraphStatic::RefreshReadingTexts() {
    // Cleared before the validity test, so the texts of an earlier reading do not stay in the
    // header when the new one is missing or incomplete.
    progressText.clear();
    speedText.clear();
    statusMessage.clear();
    if (buffer == nullptr || !buffer->IsDataValid())
        return;
    BuildProgressText();
    BuildSpeedText();
    BuildStatusMessage();
}

const r6600::TrendRowStore* CGraphStatic::VisibleTrend() {
    const r6600::TrendRowStore* store = ShownStore();
    // The range is updated only while the trend view is active. Otherwise the short circuit leaves
    // the view and the visible indices as they were.
    return trendViewActive && UpdateVisibleRange(store) ? store : nullptr;
}

bool CGraphStatic::CheckValueReading(gfx::DrawContext& dc) {
    if (buffer != nullptr && buffer->IsDataValid())
        return true;
    // The no-data drawing is already done when this returns false, so a caller only has to return.
    DrawNoData(dc);
    return false;
}

double CGraphStatic::Displayed(const Axe& axis, double value) {
    // An axis without a display chain shows the raw value.
    const Transform* chain = axis.GetDisplayChain();
    return chain != nullptr ? chain->Apply(value) : value;
}

// --- View queries and actions -------------------------------------------------------------

bool CGraphStatic::CanZoomInX() {
    // A view of exactly 1 s can no longer be zoomed in. The viewValid test comes first here and in
    // the other view queries, so they answer no after DrawPlot until the flag is set again.
    return viewValid && timeMode && r6600::filetime_sub(viewEnd, viewStart) > kShortestView;
}

bool CGraphStatic::CanZoomOutX() {
    const TrendState& t = trend_state();
    // Compares for difference, not for size: with a default view of 0 to 100 s, a view of 10 to 90
    // s and one of 20 to 120 s both answer yes.
    return viewValid && timeMode && (viewStart != t.viewStart || viewEnd != t.viewEnd);
}

bool CGraphStatic::CanMoveXLeft() {
    // The limit is the start of the default view, not trendStart.
    return viewValid && timeMode && viewStart > trend_state().viewStart;
}

bool CGraphStatic::CanMoveXRight() {
    return viewValid && timeMode && viewEnd < trend_state().viewEnd;
}

void CGraphStatic::ZoomInX() {
    ZoomInTimeWindow(viewStart, viewEnd);
}

void CGraphStatic::ZoomOutX() {
    ZoomOutTimeWindow(viewStart, viewEnd);
}

// The repeat count is ignored, so each call asks for one move however long the key is held.
// MoveXRight does the same.
void CGraphStatic::MoveXLeft(int32_t) {
    MoveTimeWindowLeft(viewStart, viewEnd);
}

void CGraphStatic::MoveXRight(int32_t) {
    MoveTimeWindowRight(viewStart, viewEnd);
}

void CGraphStatic::SetTimeRange(double startSeconds, double endSeconds) {
    const r6600::FILETIME base = trend_state().trendStart;
    // Both ends are offsets from trendStart, the base that UpdateVisibleRange uses to turn the
    // view back into seconds.
    viewStart = r6600::filetime_add_seconds(startSeconds, base);
    viewEnd = r6600::filetime_add_seconds(endSeconds, base);
    if (buffer != nullptr) {
        // The lock ends with this block, so SyncLinkedGraphs runs after its release, and also when
        // there is no buffer.
        GraphBufferLock lock(*this);
        PullRedrawClear();
    }
    SyncLinkedGraphs();
}

// --- Configuration ------------------------------------------------------------------------

void CGraphStatic::ConfigureFromMeasurement() {
    CGraph::ConfigureFromMeasurement();
    if (!timeMode || buffer == nullptr)
        return;
    const TrendState& t = trend_state();
    // Only a missing store resets the view. When the buffer already has one, the user's zoom and
    // position survive a new configuration.
    if (buffer->GetHistoryStore() == nullptr) {
        buffer->CreateHistoryStore(t.trendStart);
        viewStart = t.viewStart;
        viewEnd = t.viewEnd;
    }
    // Runs after a possible reset to the default view, because the reset would undo the move to
    // the reading time.
    KeepReadingTimeVisible(viewStart, viewEnd);
    centreOnReadingTime = false;
}

void CGraphStatic::BuildViews() {
    trendViewActive =
        timeMode || (historyAllowed && buffer != nullptr && Settings().apsView == 1);
}

// Subclasses call this before they draw. The click view is dropped here and has to be installed
// again on each draw, and this class itself does not set viewValid back to true.
void CGraphStatic::DrawPlot(gfx::DrawContext&) {
    view.reset();
    viewValid = false;
    abscissaSet = false;
}

void CGraphStatic::LayoutPlot(int32_t, int32_t, int32_t, int32_t bottom, int32_t) {
    // DrawDateTexts reads this line, so the layout has to be done before the date texts are drawn.
    dateLine = bottom - plot::AxisTextHeight();
}

// --- Window range ---------------------------------------------------------------------------

bool CGraphStatic::UpdateVisibleRange(const r6600::TrendRowStore* store) {
    if (store == nullptr || store->GetEntryCount() == 0)
        return false;
    if (!timeMode) {
        // The window is held by reference and shared, so it is brought up to date first and the
        // graph's own view is copied from it. Any view set before is overwritten in this mode.
        HistoryWindow& w = SharedHistoryWindow();
        // The buffer is not tested here: a store obtained through ShownStore implies that there is
        // one.
        buffer->UpdateTrendWindow(w.start, w.end, w.startSeconds, w.endSeconds,
                                  int64_t(w.length));
        viewStart = w.start;
        viewEnd = w.end;
        viewStartSeconds = w.startSeconds;
        viewEndSeconds = w.endSeconds;
        firstVisible = 0;
        lastVisible = int32_t(store->GetEntryCount()) - 1;
        return lastVisible >= 0 && viewEnd > viewStart;
    }
    const TrendState& t = trend_state();
    // The fit comes before the seconds and the index search, which both have to describe the
    // fitted view.
    FitTimeWindowToRange(viewStart, viewEnd);
    viewStartSeconds = r6600::filetime_seconds_between(viewStart, t.trendStart);
    viewEndSeconds = r6600::filetime_seconds_between(viewEnd, t.trendStart);
    const int32_t last = int32_t(store->GetEntryCount()) - 1;
    int32_t first = 0;
    // Takes the entries as sorted by time. With readings at 0, 10, 20, 30 and 40 s and a view of
    // 12 to 28 s, first stops at index 2 and end at 2; the widening below makes that 1 to 3. The
    // bounds of both loops keep the indices inside the store even when the view misses all
    // readings.
    while (first < last && store->GetTime(uint32_t(first)) < viewStart)
        ++first;
    int32_t end = last;
    while (end > 0 && store->GetTime(uint32_t(end)) > viewEnd)
        --end;
    // One reading more on each side, so that the curve runs to the plot's edges.
    firstVisible = first > 0 ? first - 1 : first;
    // Also covers a view that falls between two readings: for 12 to 18 s first is 2 and end is 1,
    // and the widening gives 1 to 2, the segment that crosses the plot.
    lastVisible = end < last ? end + 1 : end;
    return viewEnd > viewStart;
}

void CGraphStatic::ApplyTimeAxisRange(SignalWindow2D& plot) {
    // Uses the seconds left by the last successful UpdateVisibleRange, so that has to run first.
    plot.xAxis.SetFixedRange(viewStartSeconds, viewEndSeconds);
    abscissaSet = true;
}

// --- Values at the reading time -------------------------------------------------------------

ReadingTimeValues CGraphStatic::ValueAtReadingTime(const double* values,
                                                   const r6600::TrendRowStore* store) const {
    // Both values start as invalid, and the early returns below rely on it.
    ReadingTimeValues out{INVALID_VALUE, INVALID_VALUE};
    if (values == nullptr || store == nullptr || store->GetEntryCount() == 0 || buffer == nullptr)
        return out;
    const uint32_t count = store->GetEntryCount();
    if (!timeMode) {
        // The store is known not to be empty here, so count - 1 cannot wrap.
        out.exact = out.nearest = values[count - 1];
        return out;
    }
    int32_t exact = -1;
    int32_t before = -1;
    int32_t after = -1;
    if (buffer->GetRecordPosition(exact, before, after)) {
        out.exact = out.nearest = value_at(values, exact, count);
        return out;
    }
    // Unlike IndexAtReadingTime, this does not fall back to the single neighbour at either end of
    // the store. A reading time before the first or after the last entry gives no value.
    if (before < 0 || after < 0 || uint32_t(before) >= count || uint32_t(after) >= count)
        return out;
    const double b = values[before];
    const double a = values[after];
    if (!has_value(b) || !has_value(a))
        return out;
    // Only nearest is filled, and exact stays invalid, which tells a caller that no reading lies
    // on the reading time.
    out.nearest = nearer_of(*store, before, after, trend_state().currentReadingTime) == before ? b : a;
    return out;
}

int32_t CGraphStatic::IndexAtReadingTime(const r6600::TrendRowStore* store) const {
    if (store == nullptr || buffer == nullptr)
        return -1;
    const int32_t count = int32_t(store->GetEntryCount());
    // An empty store gives -1 here.
    if (!timeMode)
        return count - 1;
    int32_t exact = -1;
    int32_t before = -1;
    int32_t after = -1;
    if (buffer->GetRecordPosition(exact, before, after))
        return exact;
    // Tested before the end cases, so a missing later neighbour has to arrive as an index of count
    // or more. With 5 entries, before 4 and after 5 give 4, while before 4 and after -1 give -1.
    if (after < before)
        return -1;
    if (before < 0)
        return 0;
    if (after >= count)
        return count - 1;
    return nearer_of(*store, before, after, trend_state().currentReadingTime);
}

// The fallback of 0 centres an axis on zero when no reading holds a value; a count of zero or less
// gives the same.
double CGraphStatic::FirstValidValue(const double* values, int32_t count) {
    if (values == nullptr)
        return 0.0;
    for (int32_t i = 0; i < count; ++i)
        if (has_value(values[i]))
            return values[i];
    return 0.0;
}

// --- Read-outs -------------------------------------------------------------------------------

void CGraphStatic::ShowReadout(gfx::DrawContext& dc, SignalWindow2D& plot, std::wstring text) {
    // The text is stored before the call because DrawReadout takes no text argument.
    readoutText = std::move(text);
    DrawReadout(dc, plot);
}

// The extra text goes in front of the prefix and gets no separator, so the caller has to include
// one. The value passes through the display chain of the ordinate before it is formatted.
void CGraphStatic::ShowReadoutValue(gfx::DrawContext& dc, SignalWindow2D& plot, double value,
                                    const std::wstring& label, const std::wstring& extra) {
    ShowReadout(dc, plot,
                extra + fmt::sprintf(L"%s%s=%s", readoutPrefix, label,
                                     format_value_precision(Displayed(plot.yAxis, value))));
}

void CGraphStatic::ShowReadoutPhase(gfx::DrawContext& dc, SignalWindow2D& plot, double value,
                                    const std::wstring& label, const std::wstring& extra) {
    ShowReadout(dc, plot,
                extra + fmt::sprintf(L"%s%s=%s", readoutPrefix, label,
                                     format_phase(Displayed(plot.yAxis, value))));
}

void CGraphStatic::ShowReadoutXY(gfx::DrawContext& dc, SignalWindow2D& plot, double x,
                                 const std::wstring& xLabel, double y, const std::wstring& yLabel) {
    ShowReadout(dc, plot,
                fmt::sprintf(L"%s%s=%s;%s=%s", readoutPrefix, xLabel,
                             format_value_precision(Displayed(plot.xAxis, x)), yLabel,
                             format_value_precision(Displayed(plot.yAxis, y))));
}

void CGraphStatic::ShowReadoutXPhase(gfx::DrawContext& dc, SignalWindow2D& plot, double x,
                                     const std::wstring& xLabel, double y,
                                     const std::wstring& yLabel) {
    ShowReadout(dc, plot,
                fmt::sprintf(L"%s%s=%s;%s=%s", readoutPrefix, xLabel,
                             format_value_precision(Displayed(plot.xAxis, x)), yLabel,
                             format_phase(Displayed(plot.yAxis, y))));
}

// Each value goes through the axis of its own plot, as the display chains may differ. The text is
// drawn in the first plot only.
void CGraphStatic::ShowReadout4(gfx::DrawContext& dc, SignalWindow2D& first, double x,
                                const std::wstring& xLabel, double y, const std::wstring& yLabel,
                                SignalWindow2D& second, double y2, const std::wstring& label2,
                                SignalWindow2D& third, double phase,
                                const std::wstring& label3) {
    ShowReadout(dc, first,
                fmt::sprintf(L"%s%s=%s;%s=%s;%s=%s;%s=%s", readoutPrefix, xLabel,
                             format_value_precision(Displayed(first.xAxis, x)), yLabel,
                             format_value_precision(Displayed(first.yAxis, y)), label2,
                             format_value_precision(Displayed(second.yAxis, y2)), label3,
                             format_phase(Displayed(third.yAxis, phase))));
}

// --- Drawing ---------------------------------------------------------------------------------

void CGraphStatic::DrawTimeTrend(gfx::DrawContext& dc, SignalWindow2D& plot,
                                 const TrendCurve& curve) {
    const TrendState& t = trend_state();
    const gfx::Rect& r = plot.plotRect;
    plot.DrawAxisY(dc, r);
    if (t.relativeTime)
        plot.DrawAxisXElapsed(dc, r);
    else
        plot.DrawAxisXDateTime(dc, r, curve.base);
    draw_grids_and_clip(dc, plot);
    const ColorSet& style = curve.style != nullptr ? *curve.style : plot::signal_general_style();
    // The two bits of drawingOptions are independent: 1 draws the curve alone, 2 the marks alone
    // and 3 both. The note depends on the marks array, not on bit 1.
    if ((drawingOptions & 1) != 0)
        plot.DrawTrajectory(dc, style, curve.seconds, curve.values, firstVisible, lastVisible,
                            pointMarkers, curve.limits, nullptr);
    // Marks come after the curve so that they lie on top of it.
    if (curve.marks != nullptr) {
        const gfx::Colour markColour = plot_style().GraphColors[kReferenceColour];
        if ((drawingOptions & 2) != 0)
            plot.DrawXYMarked(dc, gfx::Brush::Create(markColour), plot::reference_pen(),
                              curve.seconds, curve.values, curve.marks, firstVisible, lastVisible);
        if (!curve.note.empty()) {
            const gfx::FontPtr oldFont = dc.SelectFont(plot::title_font());
            const gfx::Colour oldColour = dc.SetTextColor(plot::text_selected_colour());
            // Opaque mode fills the background behind the note, which keeps it readable over the
            // curve. The four settings are put back in reverse order, so the drawings that follow
            // keep their own font and colours.
            const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::Opaque);
            const gfx::Colour oldBk = dc.SetBkColor(plot::background_colour());
            dc.DrawText(r6600::from_utf8(curve.note), r,
                        gfx::DT_SINGLELINE | gfx::DT_BOTTOM | gfx::DT_RIGHT);
            dc.SetBkColor(oldBk);
            dc.SetBkMode(oldMode);
            dc.SetTextColor(oldColour);
            dc.SelectFont(oldFont);
        }
    }
    if (curve.hasReference)
        plot.DrawLevelPen2(dc, plot::reference_pen(), curve.referenceValue);
    // In index mode the newest reading is the current one, so no cursor lines are drawn.
    if (timeMode && cursorShown) {
        plot.DrawMarkerXPen(dc, plot::cursor_pen(),
                            r6600::filetime_seconds_between(t.currentReadingTime, t.trendStart));
        if (has_value(curve.currentValue))
            plot.DrawLevelPen(dc, plot::cursor_dotted_pen(), curve.currentValue);
    }
    draw_titles(dc, plot, L"", curve.unitText);
}

void CGraphStatic::DrawValueCurve(gfx::DrawContext& dc, SignalWindow2D& plot, const double* xs,
                                  const double* values, const ColorSet& style,
                                  const std::wstring& abscissaTitle, double markerX,
                                  const std::wstring& ordinateTitle, double markerY) {
    plot.DrawAxisY(dc, plot.plotRect);
    plot.DrawAxisX(dc, plot.plotRect);
    draw_grids_and_clip(dc, plot);
    plot.DrawTrajectory(dc, style, xs, values, firstVisible, lastVisible, pointMarkers, nullptr,
                        nullptr);
    if (timeMode && cursorShown) {
        // Each marker line is tested alone, so one of them still appears when the other value is
        // missing.
        if (has_value(markerX))
            plot.DrawMarkerXPen(dc, plot::cursor_dotted_pen(), markerX);
        if (has_value(markerY))
            plot.DrawLevelPen(dc, plot::cursor_pen(), markerY);
    }
    draw_titles(dc, plot, abscissaTitle, ordinateTitle);
}

// The titles are in a different order from DrawValueCurve: here the ordinate title comes before
// markerX and the abscissa title before markerY. Both are strings, so a swap compiles without an
// error.
void CGraphStatic::DrawXYTrend(gfx::DrawContext& dc, SignalWindow2D& plot, const double* xs,
                               const double* ys, const ColorSet& style,
                               const std::wstring& ordinateTitle, double markerX,
                               const std::wstring& abscissaTitle, double markerY) {
    plot.DrawAxisX(dc, plot.plotRect);
    plot.DrawAxisY(dc, plot.plotRect);
    draw_grids_and_clip(dc, plot);
    plot.DrawXYWithMarkers(dc, style, xs, ys, firstVisible, lastVisible, true);
    // The vector needs both coordinates, so a single invalid one suppresses it.
    if (timeMode && cursorShown && has_value(markerX) && has_value(markerY))
        plot.DrawVector(dc, plot::cursor_pen(), markerX, markerY);
    draw_titles(dc, plot, abscissaTitle, ordinateTitle);
}

void CGraphStatic::DrawDateTexts(gfx::DrawContext& dc, const SignalWindow& plot) {
    if (timeMode)
        DrawEdgeTexts(dc, plot, dateLine, format_filetime(viewStart), format_filetime(viewEnd));
}

void CGraphStatic::InstallTrendClickView(SignalWindow* a, SignalWindow* b, SignalWindow* c) {
    // Takes the history store in either mode, not the shown one. Without it the method leaves the
    // view as it is, which is null after DrawPlot.
    const r6600::TrendRowStore* store = buffer != nullptr ? buffer->GetHistoryStore() : nullptr;
    if (store == nullptr)
        return;
    view = std::make_unique<ViewTrends>(this, store);
    for (SignalWindow* area : {a, b, c})
        if (area != nullptr)
            view->AddWindow(area);
}

// --- Ranges ----------------------------------------------------------------------------------

namespace {

// Both axes get the same half width, which keeps the range square. The fixed range is set next to
// the data range whatever the scale mode.
void centre_square(Axe& x, Axe& y, double cx, double cy, double half, double fixed) {
    // All readings on one point (a single reading) give no span: the point is shown in the
    // settings' range about it, not in an empty one.
    if (!(half > 0.0))
        half = fixed > 0.0 ? fixed : 1.0;
    x.SetRoundRange(false);
    y.SetRoundRange(false);
    x.SetDataRange(cx - half, cx + half, INVALID_VALUE, INVALID_VALUE);
    y.SetDataRange(cy - half, cy + half, INVALID_VALUE, INVALID_VALUE);
    x.SetFixedRange(cx - fixed, cx + fixed);
    y.SetFixedRange(cy - fixed, cy + fixed);
}

}  // namespace

void CGraphStatic::CentreSquareRange(SignalWindow2D& plot, double x0, double x1, double y0,
                                     double y1) {
    if (!within_float(x0) || !within_float(x1) || !within_float(y0) || !within_float(y1))
        return;
    // The whole larger span is used each way, not half of it. For x from 0 to 4 and y from 1 to 3
    // the centre is (2, 2) and the distance is 4 before rounding, so both axes reach at least from
    // -2 to 6.
    const double half =
        round_up_to_step(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)), kStepTableA);
    centre_square(plot.xAxis, plot.yAxis, (x0 + x1) / 2, (y0 + y1) / 2, half,
                  buffer != nullptr ? Settings().scaleValue : 1.0);
}

void CGraphStatic::CentreSquareRangeOnFirst(SignalWindow2D& plot, const double* xs,
                                            const double* ys, double x0, double x1, double y0,
                                            double y1) {
    if (!within_float(x0) || !within_float(x1) || !within_float(y0) || !within_float(y1))
        return;
    // The search for the centre runs from index 0, not from firstVisible, up to lastVisible.
    // Moving the start of the view therefore does not shift the centre.
    const int32_t n = lastVisible + 1;
    const double cx = FirstValidValue(xs, n);
    const double cy = FirstValidValue(ys, n);
    // The farthest bound from the centre sets the distance: with cx at 1 and x from 0 to 4 it is
    // 3, unless y asks for more.
    const double far = std::max({std::fabs(x0 - cx), std::fabs(x1 - cx), std::fabs(y0 - cy),
                                 std::fabs(y1 - cy)});
    centre_square(plot.xAxis, plot.yAxis, cx, cy, round_up_to_step(far, kStepTableA),
                  buffer != nullptr ? Settings().scaleValue : 1.0);
}

namespace {

// max widened up to the level, or else min down to it, when asked and the level holds one.
void include_level(double& min, double& max, bool include, double level) {
    if (!include || !within_float(level))
        return;
    // At most one end moves. For 2 to 5 a level of 8 gives 2 to 8, a level of 1 gives 1 to 5, and
    // a level of 3 changes nothing.
    if (max < level)
        max = level;
    else if (level < min)
        min = level;
}

}  // namespace

void CGraphStatic::ApplyValueRange(SignalWindow2D& plot, double min, double max, bool include,
                                   double level) {
    if (!within_float(min) || !within_float(max))
        return;
    // Comes before the choice of side below, so the level counts there too: data of 2 to 5 with a
    // level of -1 becomes -1 to 5 and gets the range on both sides of zero.
    include_level(min, max, include, level);
    Axe& y = plot.yAxis;
    y.SetDataRange(min, max, INVALID_VALUE, INVALID_VALUE);
    if (buffer == nullptr || Settings().scaleMode != Axe::kFixedRange)
        return;
    const double v = Settings().scaleValue;
    // Data that is zero throughout meets this first test and is shown from -v to 0. Data from 0 to
    // 5 fails it and gets 0 to v.
    if (min <= 0.0 && max <= 0.0)
        y.SetFixedRange(-v, 0.0);
    else if (min >= 0.0 && max >= 0.0)
        y.SetFixedRange(0.0, v);
    else
        y.SetFixedRange(-v, v);
}

void CGraphStatic::CentreValueRange(SignalWindow2D& plot, const double* values, double min,
                                    double max, bool include, double level) {
    if (!within_float(min) || !within_float(max))
        return;
    include_level(min, max, include, level);
    const double m = FirstValidValue(values, lastVisible + 1);
    // The larger distance is used both ways so that the centre value stays in the middle. With m
    // at 3 and a range of 1 to 4 the distances are 2 and 1, so 2 is rounded up.
    const double half = round_up_to_step(std::max(std::fabs(max - m), std::fabs(min - m)),
                                         kStepTableA);
    plot.yAxis.SetDataRange(m - half, m + half, INVALID_VALUE, INVALID_VALUE);
    const double v = buffer != nullptr ? Settings().scaleValue : 1.0;
    // Set without a look at scaleMode, unlike in ApplyValueRange, and with 1 each way when there
    // is no buffer.
    plot.yAxis.SetFixedRange(m - v, m + v);
}
