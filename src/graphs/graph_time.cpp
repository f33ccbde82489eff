/*
 * Draws waveforms with their time cursors: CGraphTime shows one signal along a line or around a
 * circle, CGraphOrbit shows two signals as stacked time plots or one against the other. Both take
 * the cursor logic from CGraphDynamicTimeOrbit and work on the buffer's SampleWindow, whose
 * cursor, span, first and last are sample indices. BuildViews sets range modes, tick creators and
 * axis links for the chosen view; PullNewData drops the old totals and sets data ranges and
 * offsets. Totals are calculated only when a drawing needs them and are then kept until the next
 * pull.
 */
#include "graphs/graph_time.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include "core/app_constants.h"
#include "core/dc_sensor_settings.h"
#include "dsp/signal_statistics.h"
#include "graphs/axe_values_creator_degrees.h"
#include "graphs/axis_rounding.h"
#include "graphs/plot_style.h"
#include "graphs/view.h"
#include "graphs/waveform_angles.h"
#include "instrument/instrument_globals.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_orbit.h"
#include "storage/sample_window.h"
#include "texts/number_texts.h"
#include "texts/unit_factors.h"
#include "texts/value_formats.h"

namespace {

// Lies below zero because ComputeTotals and ComputeTotal recognise a missing total by the test <
// 0.0.
constexpr double kNotComputed = -DBL_MAX;

// The time of an index: degrees within the revolution with a tick generator, else the
// index through the axis (time after the trigger).
double time_of(const Axe& axis, double index) {
    return axis.GetValues().ToAxisValue(axis_display_value(axis, index));
}

// Needs a buffer; the methods here test for null before they get to this call.
const r6600::DataCellGraphSettings& settings_of(const r6600::DataBuffer* b) {
    return b->GetDataCell().graphSettings;
}

}  // namespace

// --- CGraphDynamicTimeOrbit ---------------------------------------------------------------

int32_t CGraphDynamicTimeOrbit::TimeCursorType() const {
    // 0, which is also the answer without a buffer, is the type under which the time plots allow
    // the minor grid.
    return buffer ? settings_of(buffer).timeCursor : 0;
}

bool CGraphDynamicTimeOrbit::CanDecreaseCursorStep() {
    if (buffer == nullptr || !buffer->IsDataValid() || !HasCursorStep())
        return false;
    const int32_t t = TimeCursorType();
    // Only the periodic and the delta cursor have a step, and it may not shrink below one sample.
    return (t == kTimeCursorPeriodic || t == kTimeCursorDelta) && buffer->GetView().span > 1;
}

bool CGraphDynamicTimeOrbit::CanIncreaseCursorStep() {
    if (buffer == nullptr || !buffer->IsDataValid() || !HasCursorStep())
        return false;
    const r6600::SampleWindow& w = buffer->GetView();
    switch (TimeCursorType()) {
        case kTimeCursorPeriodic:
            // The periodic step is limited on its own, the delta step together with the cursor,
            // because the second delta line stands at cursor + span. With highest = 1023, cursor =
            // 1000 and span = 23 the periodic step can still grow, the delta step cannot.
            return w.span < w.highest;
        case kTimeCursorDelta:
            return w.cursor + w.span < w.highest;
        default:
            return false;
    }
}

int32_t CGraphDynamicTimeOrbit::RepeatStep(int32_t repeat) {
    const r6600::SampleWindow& w = buffer->GetView();
    // Passes on the visible width, not the length of the record, so the step is worked out from
    // what the plot shows at the current zoom.
    return ComputeStepFor(repeat, GetCursorPlotArea(), w.last - w.first);
}

void CGraphDynamicTimeOrbit::DecreaseCursorStep(int32_t repeat) {
    const int32_t t = TimeCursorType();
    if (t != kTimeCursorPeriodic && t != kTimeCursorDelta)
        return;
    r6600::SampleWindow& w = buffer->GetView();
    // A step larger than the remaining span stops at 1: span 5 less 8 gives 1, never zero or a
    // negative distance.
    w.span = std::max(1, w.span - RepeatStep(repeat));
}

// Requires a buffer, as CanIncreaseCursorStep establishes. The limits match that method's: for the
// delta cursor with highest = 1023, cursor = 1000, span = 20 and a step of 10 the result is
// min(30, 23) = 23.
void CGraphDynamicTimeOrbit::IncreaseCursorStep(int32_t repeat) {
    r6600::SampleWindow& w = buffer->GetView();
    const int32_t t = TimeCursorType();
    if (t == kTimeCursorPeriodic)
        w.span = std::min(w.span + RepeatStep(repeat), w.highest);
    else if (t == kTimeCursorDelta)
        w.span = std::min(w.span + RepeatStep(repeat), w.highest - w.cursor);
}

// Draws the cursor in one of three forms and leaves its text in readoutText; the caller paints
// that text afterwards. s is indexed with the cursor directly, so it must hold the samples the
// window describes. The totals are only formatted here and have to be calculated beforehand.
void CGraphDynamicTimeOrbit::DrawTimeCursor(gfx::DrawContext& dc, SignalWindow2D& area,
                                            const double* s, double totalRms, double total0P,
                                            const std::wstring& name) {
    if (buffer == nullptr || s == nullptr)
        return;
    r6600::SampleWindow& w = buffer->GetView();
    const int32_t cur = w.cursor;
    if (cur < w.lowest || cur > w.highest)
        return;
    const bool label = instrument_globals().showCursorValues;
    const Axe& y = area.yAxis;
    const std::wstring t = format_fixed4(time_of(area.xAxis, cur));
    const std::wstring value = format_graph_value(axis_display_value(y, s[cur]));
    const int32_t type = TimeCursorType();
    // The plain cursor has no span, so it shows one marker and the totals of the record.
    if (type != kTimeCursorPeriodic && type != kTimeCursorDelta) {
        area.DrawPeakMarker(dc, plot::cursor_pen(), cur, s[cur], label, label);
        FormatTimeReadoutTotals(area, cur, s[cur], name, totalRms, total0P);
        return;
    }
    // A span not yet set starts at one period. It is written into the buffer's window, so later
    // passes and the step commands continue from it.
    if (w.span < 1)
        w.span = buffer->GetSamplesPerPeriod();
    const int32_t k = w.span;
    const std::wstring d = format_fixed4(k * area.xAxis.GetFactor());
    // The frequency belonging to the distance: 100 samples of 0.0001 s are 0.01 s, hence 100 Hz.
    // The test on k covers a period length of 0, for which the invalid value is formatted instead
    // of dividing by zero.
    const double hz = k > 0 && w.step > 0.0 ? 1.0 / (k * w.step) : INVALID_VALUE;
    const std::wstring f = format_frequency(hz, instrument_globals().precisionGraph, true);
    if (type == kTimeCursorPeriodic) {
        area.DrawHarmonics(dc, plot::cursor_dotted_pen(), cur, k,
                           int32_t(default_graph_record().periodicLines));
        // Drawn after the harmonic lines so that the solid cursor lies on top of the dotted ones.
        area.DrawPeakMarker(dc, plot::cursor_pen(), cur, s[cur], label, label);
        readoutText =
            fmt::sprintf(L"t=%s; d=%s; f=%s%s; %s=%s; totRMS=%s; tot0P=%s", t, d, f, FreqUnitName(),
                         name, value, format_graph_value(axis_display_value(y, totalRms)),
                         format_graph_value(axis_display_value(y, total0P)));
        return;
    }
    const int32_t n = w.count;
    const int32_t e = cur + k;
    // RMS and peak cover only the samples between the two delta lines and use no offset, unlike
    // the totals of the record.
    const double rms = rms_in_range(s, cur, e, n, 0.0);
    const double peak = peak_abs_in_range(s, cur, e, n, 0.0);
    area.DrawLevelPen(dc, plot::cursor_dotted_pen(), rms);
    // The second line may lie beyond the visible window when zoomed in. It is then left out, while
    // RMS and peak still cover the whole span.
    if (e <= w.last)
        area.DrawMarkerXPen(dc, plot::cursor_dotted_pen(), e);
    area.DrawPeakMarker(dc, plot::cursor_pen(), cur, s[cur], label, label);
    readoutText = fmt::sprintf(L"t=%s; d=%s; f=%s%s; %s=%s; RMS=%s; 0P=%s", t, d, f, FreqUnitName(),
                               name, value, format_graph_value(axis_display_value(y, rms)),
                               format_graph_value(axis_display_value(y, peak)));
}

// --- CGraphTime ---------------------------------------------------------------------------

CGraphTime::CGraphTime() : totalRms(kNotComputed), total0P(kNotComputed) {
    heightClass = 1;
    linearArea.xAxis.SetMaxMargin(1.0);
}

CGraphTime::~CGraphTime() = default;

// While this is true the Y predicates answer false and the Y zoom and shift commands do nothing,
// because they act on the linear plot's axis alone.
bool CGraphTime::IsCircular() const {
    return buffer != nullptr && settings_of(buffer).timeView == 1;
}

bool CGraphTime::CanZoomInY() {
    return buffer && buffer->IsDataValid() && !IsCircular() && linearArea.yAxis.CanZoom();
}

bool CGraphTime::CanZoomOutY() {
    const Axe& a = linearArea.yAxis;
    // One hidden side is enough: with a full range of -10 to 10 and a view of -10 to 5 the upper
    // side is cut off, so zooming out is possible.
    return buffer && !IsCircular() && a.IsZoomEnabled() &&
           (a.GetFullRange().second > a.GetView().second ||
            a.GetView().first > a.GetFullRange().first);
}

bool CGraphTime::CanMoveYUp() {
    const Axe& a = linearArea.yAxis;
    return buffer && !IsCircular() && a.GetFullRange().second > a.GetView().second;
}

bool CGraphTime::CanMoveYDown() {
    const Axe& a = linearArea.yAxis;
    return buffer && !IsCircular() && a.GetView().first > a.GetFullRange().first;
}

void CGraphTime::ZoomInY() {
    const double* s = buffer ? buffer->GetValues() : nullptr;
    // Zooms about the sample value under the cursor; without values there is no such point and
    // nothing happens.
    if (!IsCircular() && s != nullptr)
        linearArea.yAxis.ZoomInAt(s[buffer->GetView().cursor]);
}

void CGraphTime::ZoomOutY() {
    const double* s = buffer ? buffer->GetValues() : nullptr;
    if (!IsCircular() && s != nullptr)
        linearArea.yAxis.ZoomOutAt(s[buffer->GetView().cursor]);
}

// One shift per call; the repeat count is not used.
void CGraphTime::MoveYUp(int32_t) {
    if (!IsCircular())
        linearArea.yAxis.ShiftUp();
}

void CGraphTime::MoveYDown(int32_t) {
    if (!IsCircular())
        linearArea.yAxis.ShiftDown();
}

void CGraphTime::OnXWindowChanged() {
    if (buffer == nullptr)
        return;
    const r6600::SampleWindow& w = buffer->GetView();
    // The end of the axis is rounded only while the whole record of a revolution-based reading is
    // visible. A zoomed part must end exactly at w.last, or the axis would show more than the
    // chosen window.
    linearArea.xAxis.SetRoundFixedMax(buffer->GetTypeParam().IsRevolutionBased() &&
                                      w.first == w.lowest && w.last == w.highest);
    linearArea.xAxis.SetFixedRange(w.first, w.last);
}

void CGraphTime::ConfigureFromMeasurement() {
    // A first setting from the kind of reading alone; OnXWindowChanged refines it once the visible
    // window is known.
    if (buffer != nullptr)
        linearArea.xAxis.SetRoundFixedMax(buffer->GetTypeParam().IsRevolutionBased());
    CGraphDynamicTimeOrbit::ConfigureFromMeasurement();
    SetupTimeAxis(linearArea);
}

// Run again when the view or the axis unit changes, since the window list and the tick creator
// depend on them.
void CGraphTime::BuildViews() {
    anglesStale = true;
    if (buffer == nullptr)
        return;
    const r6600::DataCellGraphSettings& s = settings_of(buffer);
    // Both plots get the mode, although only the one on display is added to the view below.
    linearArea.yAxis.SetRangeMode(s.scaleMode);
    circularArea.yAxis.SetRangeMode(s.scaleMode);
    view = std::make_unique<ViewDynamics>(&buffer->GetTypeParam(), &buffer->GetView());
    if (IsCircular())
        view->AddWindow(&circularArea);
    else
        view->AddWindow(&linearArea);
    if (s.timeAxeUnit == 1) {
        auto creator = std::make_unique<AxeValuesCreatorDegrees>(buffer->GetFlagArray(),
                                                                 &buffer->GetView(), buffer);
        // The axis owns the creator; degrees is a borrowed pointer that lets PullNewData ask for
        // new ticks.
        degrees = creator.get();
        linearArea.xAxis.GetValues().SetCreator(std::move(creator));
    } else {
        linearArea.xAxis.GetValues().SetCreator(nullptr);
        // Must be cleared together with the creator, otherwise PullNewData would call into a
        // destroyed object.
        degrees = nullptr;
    }
    abscissaLink.SetCursor(&buffer->GetView(), buffer->GetTypeParam().IsRevolutionBased());
    abscissaLink.SetAxes(&linearArea.xAxis);
    ordinateLink.SetAxes(&linearArea.yAxis);
}

// Takes over a new reading. The sample window is updated first, because the ranges, the trigger
// offset and the later drawing all use its count and limits.
void CGraphTime::PullNewData() {
    anglesStale = true;
    totalRms = total0P = kNotComputed;
    if (buffer == nullptr)
        return;
    if (!buffer->IsDataValid()) {
        // Without valid data the texts and the automatic range of the old reading are dropped, so
        // the next valid one starts afresh.
        ForceSampleWindowRebuild();
        progressText.clear();
        speedText.clear();
        statusMessage.clear();
        linearArea.yAxis.ResetAutoRange();
        return;
    }
    if (degrees != nullptr)
        degrees->MarkForRebuild();
    UpdateSampleWindow();
    BuildSpeedText();
    BuildProgressText();
    BuildStatusMessage();
    r6600::SampleWindow& w = buffer->GetView();
    if (w.count <= 0)
        return;
    const double lo = buffer->GetRangeMin(), hi = buffer->GetRangeMax();
    linearArea.yAxis.SetDataRange(lo, hi, INVALID_VALUE, INVALID_VALUE);
    circularArea.yAxis.SetDataRange(lo, hi, INVALID_VALUE, INVALID_VALUE);
    const double m = settings_of(buffer).scaleValue;
    // A signal without negative values gets a range from zero, another a symmetric one: with m =
    // 10, lo = -0.2 gives -10 to 10 and lo = 0 gives 0 to 10.
    linearArea.yAxis.SetFixedRange(lo < 0.0 ? -m : 0.0, m);
    circularArea.yAxis.SetFixedRange(lo < 0.0 ? -m : 0.0, m);
    ApplyTriggerOffset(linearArea, w, w.lowest, w.highest);
    // Kept in a member because ComputeTotals needs the same offset as the axis.
    valueOffset = buffer->GetHeader().Get<float>(r6600::DataRecordHeader::kOffsetDc1);
    linearArea.yAxis.SetOffset(valueOffset);
}

// Fills one angle per sample for the circular view from the revolution marks, the speed and the
// sample step; DrawPlot compares the size of the result with the sample count.
void CGraphTime::ComputeAngles() {
    if (buffer == nullptr)
        return;
    const r6600::SampleWindow& w = buffer->GetView();
    compute_waveform_angles(buffer->GetFlagArray(), w.count, buffer->GetHeader().GetSpeed(), w.step,
                            angles);
}

// Covers lowest to highest, not the visible part, so zooming leaves the totals unchanged. It is
// called on every drawing but calculates only after PullNewData has reset the values.
void CGraphTime::ComputeTotals() {
    const double* s = buffer->GetValues();
    const r6600::SampleWindow& w = buffer->GetView();
    if (s == nullptr || w.count <= 0)
        return;
    const double o = valueOffset;
    // The offset goes into the calculation and comes off the result, since the read-out formats
    // the total through an axis that carries the same offset.
    if (totalRms < 0.0)
        totalRms = rms_in_range(s, w.lowest, w.highest, w.count, o) - o;
    if (total0P < 0.0)
        total0P = peak_abs_in_range(s, w.lowest, w.highest, w.count, o) - o;
}

void CGraphTime::LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t) {
    const gfx::Rect r(left, top, right, bottom);
    // Both plots share one rectangle, so changing between the linear and the circular view needs
    // no new layout.
    linearArea.SetArea(r, 1, true);
    circularArea.SetArea(r, 1, true);
}

void CGraphTime::DrawPlot(gfx::DrawContext& dc) {
    if (buffer == nullptr)
        return;
    const double* s = buffer->GetValues();
    r6600::SampleWindow& w = buffer->GetView();
    if (s == nullptr || w.count <= 0)
        return;
    ComputeTotals();
    // The window's end can lie past the last sample; the curve must not read beyond count - 1.
    const int32_t last = std::min(w.last, w.count - 1);
    const gfx::PenPtr pen =
        channelColours.empty() ? plot::signal_general_style().pen : channelColours[0]->pen;
    const uint8_t* marks = buffer->GetFlagArray();
    if (!IsCircular()) {
        linearArea.xAxis.SetFixedRange(w.first, w.last);
        if (showXAxis)
            linearArea.DrawAxisX(dc, linearArea.plotRect);
        if (showYAxis)
            linearArea.DrawAxisY(dc, linearArea.plotRect);
        if (showXAxis && showYAxis) {
            const bool minor = instrument_globals().graphGrid && TimeCursorType() == 0;
            linearArea.DrawGridX(dc, linearArea.plotRect, minor);
            linearArea.DrawGridY(dc, linearArea.plotRect, minor);
        }
        // Curve, marks and cursor are clipped to the plot. Unit labels and read-out follow after
        // ClipOff so that they are not cut.
        linearArea.ClipToPlot(dc);
        linearArea.DrawCurve(dc, pen, s, w.first, last);
        DrawTriggerTick(dc, linearArea);
        if (cursorShown) {
            DrawSpeedPeriodMarks(dc, linearArea);
            DrawBearingPeriodMarks(dc, linearArea);
            DrawTimeCursor(dc, linearArea, s, totalRms, total0P, L"Y");
        }
        if (marks != nullptr)
            linearArea.DrawFlagTicks(dc, plot::tacho_pen(), marks, w.first, last);
        linearArea.ClipOff(dc);
        dc.SelectFont(plot::axis_font());
        if (showXAxis)
            draw_text_bottom_right(
                dc, settings_of(buffer).timeAxeUnit == 1 ? PhaseSuffixText() : xUnitText,
                linearArea.plotRect);
        if (showYAxis) {
            // Over the revolution marks at the plot's top, on the plot's ground like the
            // read-out: a mark runs on below the label, never through it.
            gfx::SavedState saved(dc);
            dc.SetBkMode(gfx::BkMode::Opaque);
            dc.SetBkColor(plot::background_colour());
            draw_text_top_left(dc, yUnitText, linearArea.plotRect);
        }
        DrawReadout(dc, linearArea);
    } else {
        // Recalculated only when a new reading or view made the angles stale or the number of
        // samples changed, not on each cursor move.
        if (anglesStale || int32_t(angles.size()) != w.count)
            ComputeAngles();
        circularArea.ClipToPlot(dc);
        circularArea.DrawGrid(dc);
        circularArea.DrawPolarCurve(dc, pen, s, angles.data(), w.first, last);
        if (marks != nullptr)
            circularArea.DrawRadialTicks(dc, plot::tacho_pen(), marks, angles.data(), w.first,
                                         last);
        // Clamped because the cursor indexes both the samples and the angles.
        const int32_t c = std::clamp(w.cursor, 0, w.count - 1);
        circularArea.DrawRadius(dc, plot::cursor_pen(), s[c], angles[size_t(c)]);
        circularArea.ClipOff(dc);
        // The text uses the linear plot's axes even here: its X axis turns the index into a time
        // and its Y axis carries the offset. Only the painting goes to the circular plot.
        FormatTimeReadoutTotals(linearArea, c, s[c], L"Y", totalRms, total0P);
        DrawReadout(dc, circularArea);
    }
    DrawStatusMessageBelow(dc, linearArea);
    anglesStale = false;
}

// --- CGraphOrbit --------------------------------------------------------------------------

CGraphOrbit::CGraphOrbit() {
    heightClass = 2;
    xUnitText = r6600::kSecondsSuffix;
    // Rounding by the axes is off because PullNewData already rounds the common range with
    // expand_and_round_range.
    upperArea.yAxis.SetRoundRange(false);
    lowerArea.yAxis.SetRoundRange(false);
    upperArea.xAxis.SetMaxMargin(1.0);
    lowerArea.xAxis.SetMaxMargin(1.0);
    orbitArea.xAxis.SetRoundRange(false);
    orbitArea.yAxis.SetRoundRange(false);
    // Entries 0 to 3 hold the RMS of the four signals, 4 to 7 their peaks, both in the index order
    // of Signal.
    std::fill(std::begin(totals), std::end(totals), kNotComputed);
}

CGraphOrbit::~CGraphOrbit() = default;

// 0 is the orbit, 1 the two channels over time, 2 the X and Y signals over time.
int32_t CGraphOrbit::OrbitView() const {
    return buffer ? settings_of(buffer).orbitView : 0;
}

// Index 0 and 1 are the measured channels, 2 and 3 the orbit's X and Y; k must stay in that range.
// A buffer of another type and an empty signal both give null, which callers have to test. The
// pointer refers to the buffer's own vector and lasts only until that changes.
const double* CGraphOrbit::Signal(int k) const {
    const auto* b = dynamic_cast<const r6600::DataBufferOrbit*>(buffer);
    if (b == nullptr)
        return nullptr;
    const std::vector<double>* v[4] = {&b->channel1, &b->channel2, &b->orbitX, &b->orbitY};
    return v[k]->empty() ? nullptr : v[k]->data();
}

// Uses the same index as Signal: the gaps for the channels, the centre for X and Y.
double CGraphOrbit::SignalOffset(int k) const {
    const double o[4] = {gapA, gapB, centreX, centreY};
    return o[k];
}

const double* CGraphOrbit::GetCursorData() {
    // The primary cursor setting picks the second signal of the pair on display, channel or orbit
    // component.
    const bool second = buffer && settings_of(buffer).primaryCursor == 1;
    if (OrbitView() == 1)
        return Signal(second ? 1 : 0);
    return Signal(second ? 3 : 2);
}

// In the time views the upper axis answers for both plots, since zooming and shifting in Y are
// applied to the pair.
const Axe& CGraphOrbit::CursorYAxis() const {
    return OrbitView() == 0 ? orbitArea.yAxis : upperArea.yAxis;
}

Axe& CGraphOrbit::CursorYAxis() {
    return OrbitView() == 0 ? orbitArea.yAxis : upperArea.yAxis;
}

// In the time views X is time, and the base class changes the sample window. In the orbit view X
// is an amplitude, so the orbit's own axis is zoomed; the other X methods split the same way.
bool CGraphOrbit::CanZoomInX() {
    if (buffer == nullptr || !buffer->IsDataValid())
        return false;
    if (OrbitView() != 0)
        return CGraphDynamic::CanZoomInX();
    return orbitArea.xAxis.CanZoom();
}

bool CGraphOrbit::CanZoomOutX() {
    if (buffer == nullptr || !buffer->IsDataValid())
        return false;
    if (OrbitView() != 0)
        return CGraphDynamic::CanZoomOutX();
    const Axe& a = orbitArea.xAxis;
    return a.IsZoomEnabled() && a.GetView() != a.GetFullRange();
}

bool CGraphOrbit::CanZoomInY() {
    return buffer && buffer->IsDataValid() && CursorYAxis().CanZoom();
}

bool CGraphOrbit::CanZoomOutY() {
    const Axe& a = CursorYAxis();
    return buffer && buffer->IsDataValid() && a.IsZoomEnabled() && a.GetView() != a.GetFullRange();
}

bool CGraphOrbit::CanMoveXLeft() {
    if (buffer == nullptr || !buffer->IsDataValid())
        return false;
    if (OrbitView() != 0)
        return CGraphDynamic::CanMoveXLeft();
    return orbitArea.xAxis.GetView().first > orbitArea.xAxis.GetFullRange().first;
}

bool CGraphOrbit::CanMoveXRight() {
    if (buffer == nullptr || !buffer->IsDataValid())
        return false;
    if (OrbitView() != 0)
        return CGraphDynamic::CanMoveXRight();
    return orbitArea.xAxis.GetFullRange().second > orbitArea.xAxis.GetView().second;
}

bool CGraphOrbit::CanMoveYUp() {
    const Axe& a = CursorYAxis();
    return buffer && buffer->IsDataValid() && a.GetFullRange().second > a.GetView().second;
}

bool CGraphOrbit::CanMoveYDown() {
    const Axe& a = CursorYAxis();
    return buffer && buffer->IsDataValid() && a.GetView().first > a.GetFullRange().first;
}

void CGraphOrbit::ZoomInX() {
    if (OrbitView() != 0) {
        CGraphDynamic::ZoomInX();
    } else if (const double* x = Signal(2)) {
        // Zooms about the X component under the cursor, which keeps that orbit point as the
        // reference.
        orbitArea.xAxis.ZoomInAt(x[buffer->GetView().cursor]);
    }
}

void CGraphOrbit::ZoomOutX() {
    if (OrbitView() != 0) {
        CGraphDynamic::ZoomOutX();
    } else if (const double* x = Signal(2)) {
        orbitArea.xAxis.ZoomOutAt(x[buffer->GetView().cursor]);
    }
}

// Requires a buffer, as CanZoomInY establishes. In the time views each plot zooms about its own
// signal's value at the cursor, and a plot without a signal is skipped.
void CGraphOrbit::ZoomInY() {
    const int32_t cur = buffer->GetView().cursor;
    if (OrbitView() == 0) {
        if (const double* y = Signal(3))
            orbitArea.yAxis.ZoomInAt(y[cur]);
        return;
    }
    const bool ab = OrbitView() == 1;
    if (const double* u = Signal(ab ? 0 : 2))
        upperArea.yAxis.ZoomInAt(u[cur]);
    if (const double* l = Signal(ab ? 1 : 3))
        lowerArea.yAxis.ZoomInAt(l[cur]);
}

void CGraphOrbit::ZoomOutY() {
    const int32_t cur = buffer->GetView().cursor;
    if (OrbitView() == 0) {
        if (const double* y = Signal(3))
            orbitArea.yAxis.ZoomOutAt(y[cur]);
        return;
    }
    const bool ab = OrbitView() == 1;
    if (const double* u = Signal(ab ? 0 : 2))
        upperArea.yAxis.ZoomOutAt(u[cur]);
    if (const double* l = Signal(ab ? 1 : 3))
        lowerArea.yAxis.ZoomOutAt(l[cur]);
}

// In the orbit view one call is one shift of the axis, whatever the repeat count.
void CGraphOrbit::MoveXLeft(int32_t repeat) {
    if (OrbitView() != 0)
        CGraphDynamic::MoveXLeft(repeat);
    else
        orbitArea.xAxis.ShiftDown();
}

void CGraphOrbit::MoveXRight(int32_t repeat) {
    if (OrbitView() != 0)
        CGraphDynamic::MoveXRight(repeat);
    else
        orbitArea.xAxis.ShiftUp();
}

void CGraphOrbit::MoveYUp(int32_t) {
    if (OrbitView() == 0) {
        orbitArea.yAxis.ShiftUp();
    } else {
        upperArea.yAxis.ShiftUp();
        lowerArea.yAxis.ShiftUp();
    }
}

void CGraphOrbit::MoveYDown(int32_t) {
    if (OrbitView() == 0) {
        orbitArea.yAxis.ShiftDown();
    } else {
        upperArea.yAxis.ShiftDown();
        lowerArea.yAxis.ShiftDown();
    }
}

void CGraphOrbit::OnXWindowChanged() {
    if (buffer == nullptr)
        return;
    const r6600::SampleWindow& w = buffer->GetView();
    const bool whole =
        buffer->GetTypeParam().IsRevolutionBased() && w.first == w.lowest && w.last == w.highest;
    // Both time plots get the same window and rounding, so equal instants stay above each other.
    for (SignalWindowProporcional* a : {&upperArea, &lowerArea}) {
        a->xAxis.SetRoundFixedMax(whole);
        a->xAxis.SetFixedRange(w.first, w.last);
    }
}

void CGraphOrbit::LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t) {
    // Equal scales on both axes keep a circular orbit round on a plot that is not square.
    orbitArea.SetAreaEqualScale(gfx::Rect(left, top, right, bottom), 1, true);
    // An odd height gives the spare pixel to the lower plot: top 20 and bottom 121 give a middle
    // of 70, so 50 above and 51 below.
    const int32_t middle = top + (bottom - top) / 2;
    upperArea.SetArea(gfx::Rect(left, top, right, middle), 1, true);
    lowerArea.SetArea(gfx::Rect(left, middle, right, bottom), 1, true);
    // Comes after the orbit's area is set, because the markers are placed relative to it.
    place_probe_markers(orbitArea, probeA, probeB);
}

// The markers and the geometry must get the same angles, or the drawn probes would not fit the
// calculated centre.
void CGraphOrbit::SetProbeLabels() {
    const float a = buffer->GetDcSensor(0).positionAngle;
    const float b = buffer->GetDcSensor(1).positionAngle;
    probeA.SetAngle(a);
    probeB.SetAngle(b);
    geometry.Set(a, b);
}

void CGraphOrbit::ConfigureFromMeasurement() {
    if (buffer == nullptr)
        return;
    const bool rev = buffer->GetTypeParam().IsRevolutionBased();
    upperArea.xAxis.SetRoundFixedMax(rev);
    lowerArea.xAxis.SetRoundFixedMax(rev);
    CGraphDynamicTimeOrbit::ConfigureFromMeasurement();
    SetupTimeAxis(upperArea);
    SetupTimeAxis(lowerArea);
    configure_probe_markers(*buffer, channelCodes, channelColours, probeA, probeB, geometry);
}

void CGraphOrbit::BuildViews() {
    if (buffer == nullptr)
        return;
    const r6600::DataCellGraphSettings& s = settings_of(buffer);
    for (Axe* a : {&upperArea.yAxis, &lowerArea.yAxis, &orbitArea.xAxis, &orbitArea.yAxis}) {
        a->SetRangeMode(s.scaleMode);
        // Symmetric about zero for X as well, so the orbit's origin stays in the middle at a fixed
        // scale.
        a->SetFixedRange(-s.scaleValue, s.scaleValue);
    }
    const int32_t v = OrbitView();
    if (v == 0) {
        view = std::make_unique<ViewDynamics>(&buffer->GetTypeParam(), &buffer->GetView());
        view->AddWindow(&orbitArea);
    } else if (v == 1 || v == 2) {
        view = std::make_unique<ViewDynamics>(&buffer->GetTypeParam(), &buffer->GetView());
        view->AddWindow(&upperArea);
        view->AddWindow(&lowerArea);
    }
    // slots[i] is the borrowed pointer to the creator owned by the X axis of areas[i]. Both are
    // set and cleared together, as a pointer left behind would dangle in PullNewData.
    AxeValuesCreatorDegrees** slots[2] = {&upperDegrees, &lowerDegrees};
    SignalWindowProporcional* areas[2] = {&upperArea, &lowerArea};
    for (int i = 0; i < 2; ++i) {
        if (s.timeAxeUnit == 1) {
            auto c = std::make_unique<AxeValuesCreatorDegrees>(buffer->GetFlagArray(),
                                                               &buffer->GetView(), buffer);
            *slots[i] = c.get();
            areas[i]->xAxis.GetValues().SetCreator(std::move(c));
        } else {
            areas[i]->xAxis.GetValues().SetCreator(nullptr);
            *slots[i] = nullptr;
        }
    }
    abscissaLink.SetCursor(&buffer->GetView(), buffer->GetTypeParam().IsRevolutionBased());
    abscissaLink.SetAxes(&upperArea.xAxis, &lowerArea.xAxis);
    // Couples the axes that show the same quantity in different views: the upper plot's Y axis is
    // the orbit's X, the lower one's is the orbit's Y.
    ordinateLinkX.SetAxes(&upperArea.yAxis, &orbitArea.xAxis);
    ordinateLinkY.SetAxes(&lowerArea.yAxis, &orbitArea.yAxis);
}

void CGraphOrbit::PullNewData() {
    std::fill(std::begin(totals), std::end(totals), kNotComputed);
    if (buffer == nullptr)
        return;
    if (!buffer->IsDataValid()) {
        ForceSampleWindowRebuild();
        progressText.clear();
        speedText.clear();
        statusMessage.clear();
        for (Axe* a : {&upperArea.yAxis, &lowerArea.yAxis, &orbitArea.xAxis, &orbitArea.yAxis})
            a->ResetAutoRange();
        return;
    }
    if (upperDegrees != nullptr)
        upperDegrees->MarkForRebuild();
    if (lowerDegrees != nullptr)
        lowerDegrees->MarkForRebuild();
    // From here on the window describes the new reading; the trigger offsets below depend on its
    // limits.
    UpdateSampleWindow();
    BuildProgressText();
    BuildSpeedText();
    BuildStatusMessage();
    r6600::SampleWindow& w = buffer->GetView();
    if (w.count <= 0)
        return;
    double lo = buffer->GetRangeMin(), hi = buffer->GetRangeMax();
    // One rounded range serves both time plots, so their amplitudes can be compared directly.
    expand_and_round_range(lo, hi);
    upperArea.yAxis.SetDataRange(lo, hi, INVALID_VALUE, INVALID_VALUE);
    lowerArea.yAxis.SetDataRange(lo, hi, INVALID_VALUE, INVALID_VALUE);
    ApplyTriggerOffset(upperArea, w, w.lowest, w.highest);
    ApplyTriggerOffset(lowerArea, w, w.lowest, w.highest);
    // The larger side is used for both directions: lo = -30 and hi = 20 give -30 to 30 on both
    // axes, with the origin in the centre.
    const double l = std::max(hi, -lo);
    orbitArea.xAxis.SetDataRange(-l, l, INVALID_VALUE, INVALID_VALUE);
    orbitArea.yAxis.SetDataRange(-l, l, INVALID_VALUE, INVALID_VALUE);
    // Has to come before geometry.Centre below, which works with the probe angles set here.
    SetProbeLabels();
    const r6600::DataRecordHeader& h = buffer->GetHeader();
    gapA = h.Get<float>(r6600::DataRecordHeader::kOffsetDc1);
    gapB = h.Get<float>(r6600::DataRecordHeader::kOffsetDc2);
    // The channel view shows each gap as the offset of its own plot and needs no centre, hence the
    // early return.
    if (OrbitView() == 1) {
        upperArea.yAxis.SetOffset(gapA);
        lowerArea.yAxis.SetOffset(gapB);
        return;
    }
    const bool gapsValid = !r6600::is_invalid(h.Get<float>(r6600::DataRecordHeader::kOffsetDc1)) &&
                           !r6600::is_invalid(h.Get<float>(r6600::DataRecordHeader::kOffsetDc2));
    // When a gap is invalid or the geometry yields no centre, both coordinates are marked invalid,
    // so the centre of an earlier reading does not remain.
    if (!gapsValid || !geometry.Centre(gapA, gapB, centreX, centreY)) {
        r6600::set_invalid(centreX);
        r6600::set_invalid(centreY);
    }
    // The centre goes to the axes of the view on display: the two time plots for view 2, otherwise
    // the orbit's own axes.
    Axe& ax = OrbitView() == 2 ? upperArea.yAxis : orbitArea.xAxis;
    Axe& ay = OrbitView() == 2 ? lowerArea.yAxis : orbitArea.yAxis;
    ax.SetOffset(centreX);
    ay.SetOffset(centreY);
}

// Calculates RMS and peak of signal k over the whole record, once per reading, with the offset
// treated as in CGraphTime::ComputeTotals. DrawTimeViews calls it for the two signals on display
// only.
void CGraphOrbit::ComputeTotal(int k) {
    const double* s = Signal(k);
    const r6600::SampleWindow& w = buffer->GetView();
    if (s == nullptr || w.count <= 0)
        return;
    const double o = SignalOffset(k);
    if (totals[k] < 0.0)
        totals[k] = rms_in_range(s, w.lowest, w.highest, w.count, o) - o;
    if (totals[4 + k] < 0.0)
        totals[4 + k] = peak_abs_in_range(s, w.lowest, w.highest, w.count, o) - o;
}

void CGraphOrbit::DrawPlot(gfx::DrawContext& dc) {
    if (buffer == nullptr || buffer->GetView().count <= 0)
        return;
    const int32_t v = OrbitView();
    // Any view number other than 1 and 2 is drawn as the orbit.
    if (v == 1 || v == 2)
        DrawTimeViews(dc);
    else
        DrawOrbitView(dc);
    DrawStatusMessageBelow(dc, upperArea);
}

void CGraphOrbit::DrawTimeViews(gfx::DrawContext& dc) {
    const bool ab = OrbitView() == 1;
    r6600::SampleWindow& w = buffer->GetView();
    const int32_t last = std::min(w.last, w.count - 1);
    const bool minor = instrument_globals().graphGrid && TimeCursorType() == 0;
    const uint8_t* marks = buffer->GetFlagArray();
    for (int i = 0; i < 2; ++i) {
        SignalWindowProporcional& area = i == 0 ? upperArea : lowerArea;
        // The channel view shows signals 0 and 1, the other time view 2 and 3; the same k selects
        // totals and name.
        const int k = ab ? i : 2 + i;
        const double* s = Signal(k);
        // A missing signal leaves its half empty while the other is still drawn.
        if (s == nullptr)
            continue;
        ComputeTotal(k);
        area.xAxis.SetFixedRange(w.first, w.last);
        area.DrawAxisX(dc, area.plotRect);
        area.DrawAxisY(dc, area.plotRect);
        area.DrawGridX(dc, area.plotRect, minor);
        area.DrawGridY(dc, area.plotRect, minor);
        area.ClipToPlot(dc);
        gfx::PenPtr pen = plot::signal_general_style().pen;
        // Only the measured channels have colours of their own; X and Y use the general signal
        // pen.
        if (ab && channelColours.size() > size_t(i))
            pen = channelColours[size_t(i)]->pen;
        area.DrawCurve(dc, pen, s, w.first, last);
        DrawTriggerTick(dc, area);
        if (marks != nullptr)
            area.DrawFlagTicks(dc, plot::tacho_pen(), marks, w.first, last);
        DrawSpeedPeriodMarks(dc, area);
        static const wchar_t* kNames[4] = {L"A", L"B", L"X", L"Y"};
        DrawTimeCursor(dc, area, s, totals[k], totals[4 + k], kNames[k]);
        area.ClipOff(dc);
        dc.SelectFont(plot::axis_font());
        draw_text_bottom_right(dc,
                               settings_of(buffer).timeAxeUnit == 1 ? PhaseSuffixText() : xUnitText,
                               area.plotRect);
        draw_text_top_left(dc, yUnitText, area.plotRect);
        // Must happen inside the loop, because DrawTimeCursor overwrites readoutText for the
        // second plot.
        if (selected)
            DrawReadout(dc, area);
    }
}

void CGraphOrbit::DrawOrbitView(gfx::DrawContext& dc) {
    const double* x = Signal(2);
    const double* y = Signal(3);
    if (x == nullptr || y == nullptr)
        return;
    r6600::SampleWindow& w = buffer->GetView();
    const int32_t last = std::min(w.last, w.count - 1);
    // The cursor indexes x and y directly below, so it is held within the samples.
    const int32_t cur = std::clamp(w.cursor, 0, w.count - 1);
    orbitArea.DrawAxisX(dc, orbitArea.plotRect);
    orbitArea.DrawAxisY(dc, orbitArea.plotRect);
    const bool minor = instrument_globals().graphGrid;
    orbitArea.DrawGridX(dc, orbitArea.plotRect, minor);
    orbitArea.DrawGridY(dc, orbitArea.plotRect, minor);
    orbitArea.ClipToPlot(dc);
    orbitArea.DrawXY(dc, plot::signal_general_style().pen, x, y, w.first, last);
    if (const uint8_t* marks = buffer->GetFlagArray())
        orbitArea.DrawDirectionTicks(dc, plot::tacho_pen(), x, y, marks, w.first, last);
    orbitArea.DrawVector(dc, plot::cursor_pen(), x[cur], y[cur]);
    probeA.Draw(dc);
    probeB.Draw(dc);
    probeA.DrawArcsTo(dc, probeB);
    // Marks the first sample of the record, even when the visible window starts later.
    orbitArea.DrawDot(dc, x[0], y[0], 3, plot::orbit_arrow_pen(),
                      gfx::Brush::Create(plot::orbit_arrow_colour()));
    // The arrow's size follows the normal font's height, with 30 as a fallback while that height
    // is not set.
    const int32_t arrow =
        plot_style().Metrics.fontNormalHeight > 0 ? plot_style().Metrics.fontNormalHeight : 30;
    orbitArea.DrawOrbitArrow(dc, x, y, w.count, buffer->GetRangeMin(), buffer->GetRangeMax(), arrow,
                             plot::orbit_arrow_pen());
    orbitArea.ClipOff(dc);
    dc.SelectFont(plot::axis_font());
    draw_text_bottom_right(dc, yUnitText, orbitArea.plotRect);
    draw_text_top_left(dc, yUnitText, orbitArea.plotRect);
    const std::wstring unit = settings_of(buffer).timeAxeUnit == 1 ? PhaseSuffixText() : xUnitText;
    // The time comes from the upper plot's X axis, although that plot is not visible here, because
    // the orbit's X axis shows an amplitude. The upper axis therefore has to be set up in the
    // orbit view too.
    readoutText =
        fmt::sprintf(L"t=%s%s;X=%s;Y=%s", format_fixed4(time_of(upperArea.xAxis, cur)), unit,
                     format_graph_value(axis_display_value(orbitArea.xAxis, x[cur])),
                     format_graph_value(axis_display_value(orbitArea.yAxis, y[cur])));
    DrawReadout(dc, orbitArea);
}
