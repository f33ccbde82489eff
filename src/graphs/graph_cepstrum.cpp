/*
 * Draws one curve of buffer values over the sample index with a single, periodic or delta cursor,
 * and handles Y zoom, Y shift and the cursor step. BuildViews ties the axes and the view to the
 * buffer's sample window, PullNewData refreshes that window, the texts and the Y range, and
 * DrawPlot paints from them. The cursor position and its step (span) live in the buffer's window,
 * not in the graph, so the step commands and DrawCursor work on the same numbers.
 */
#include "graphs/graph_cepstrum.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>

#include "instrument/instrument_globals.h"
#include "graphs/plot_style.h"
#include "graphs/view.h"
#include "storage/data_buffer_ceps.h"
#include "storage/sample_window.h"
#include "texts/number_texts.h"
#include "texts/unit_factors.h"

namespace {

// The frequency of a quefrency of n samples of dt seconds; infinite for n = 0, which the
// formatter shows as its missing-value text.
std::wstring frequency_text(double samples, double dt) {
    // 50 samples of 0.0002 s make a quefrency of 0.01 s, so 1 / 0.01 = 100 goes to the formatter.
    return format_frequency(1.0 / (samples * dt), instrument_globals().precisionGraph, true) +
           FreqUnitName();
}

}  // namespace

// The result is not sorted: the right-hand lines come first, then the left-hand ones, each going
// away from the cursor. With cur = 100, k = 30, n = 3, first = 20 and last = 200 it is 130, 160,
// 190, 70, 40; the next one, 10, lies before first and ends the second loop.
std::vector<int64_t> periodic_cursor_lines(int32_t cur, int32_t k, int32_t n, int32_t first,
                                           int32_t last) {
    std::vector<int64_t> lines;
    // A step of 0 would put all n lines on the cursor itself, and a negative one would swap the
    // two sides and defeat their stop tests.
    if (k < 1)
        return lines;
    // In 64 bits: a large step times the line number must not wrap.
    for (int64_t i = 1; i <= n; ++i) {
        const int64_t x = int64_t(cur) + i * k;
        if (x > last)
            break;
        lines.push_back(x);
    }
    for (int64_t i = 1; i <= n; ++i) {
        const int64_t x = int64_t(cur) - i * k;
        if (x < first)
            break;
        lines.push_back(x);
    }
    return lines;
}

CGraphCepstrum::CGraphCepstrum() {
    heightClass = 1;
    area.xAxis.SetMaxMargin(1.0);
}

CGraphCepstrum::~CGraphCepstrum() = default;

// Without a buffer the type is 0, so the step commands return before they touch the buffer.
int32_t CGraphCepstrum::CursorType() const {
    return buffer != nullptr ? buffer->GetDataCell().graphSettings.timeCursor : 0;
}

bool CGraphCepstrum::CanDecreaseCursorStep() {
    if (buffer == nullptr || !buffer->IsDataValid())
        return false;
    const int32_t t = CursorType();
    // The step stays at 1 or more, because DrawCursor takes a span below 1 as unset and replaces
    // it.
    return (t == 1 || t == 2) && buffer->GetView().span > 1;
}

bool CGraphCepstrum::CanIncreaseCursorStep() {
    if (buffer == nullptr || !buffer->IsDataValid())
        return false;
    const int32_t t = CursorType();
    const r6600::SampleWindow& w = buffer->GetView();
    return (t == 1 || t == 2) && w.span < w.highest;
}

void CGraphCepstrum::DecreaseCursorStep(int32_t repeat) {
    const int32_t t = CursorType();
    if (t != 1 && t != 2)
        return;
    r6600::SampleWindow& w = buffer->GetView();
    // The step size depends on the key repeat and on the width of the visible window.
    const int32_t step = ComputeStepFor(repeat, &area, w.last - w.first);
    w.span = std::max(1, w.span - step);
}

void CGraphCepstrum::IncreaseCursorStep(int32_t repeat) {
    const int32_t t = CursorType();
    if (t != 1 && t != 2)
        return;
    r6600::SampleWindow& w = buffer->GetView();
    // Span 95 with step 10 and highest 100 ends at 100; the sum is made in 64 bits so that it
    // cannot wrap before the limit is applied.
    const int32_t step = ComputeStepFor(repeat, &area, w.last - w.first);
    // The delta cursor too stops at the highest index, wherever the cursor stands.
    w.span = int32_t(std::min<int64_t>(int64_t(w.span) + step, w.highest));
}

bool CGraphCepstrum::CanZoomInY() {
    return buffer != nullptr && buffer->IsDataValid() && area.yAxis.CanZoom();
}

bool CGraphCepstrum::CanZoomOutY() {
    const Axe& a = area.yAxis;
    // Zooming out makes sense while the view is narrower than the full range at either end.
    return buffer != nullptr && buffer->IsDataValid() && a.IsZoomEnabled() &&
           (a.GetFullRange().second > a.GetView().second ||
            a.GetView().first > a.GetFullRange().first);
}

bool CGraphCepstrum::CanMoveYUp() {
    const Axe& a = area.yAxis;
    return buffer != nullptr && buffer->IsDataValid() &&
           a.GetFullRange().second > a.GetView().second;
}

bool CGraphCepstrum::CanMoveYDown() {
    const Axe& a = area.yAxis;
    return buffer != nullptr && buffer->IsDataValid() && a.GetView().first > a.GetFullRange().first;
}

void CGraphCepstrum::ZoomInY() {
    area.yAxis.ZoomInAt(0.0);
}

void CGraphCepstrum::ZoomOutY() {
    area.yAxis.ZoomOutAt(0.0);
}

void CGraphCepstrum::MoveYUp(int32_t) {
    area.yAxis.ShiftUp();
}

void CGraphCepstrum::MoveYDown(int32_t) {
    area.yAxis.ShiftDown();
}

void CGraphCepstrum::OnXWindowChanged() {
    if (buffer == nullptr)
        return;
    const r6600::SampleWindow& w = buffer->GetView();
    // The buffer's window is the master; the X axis merely follows it.
    area.xAxis.SetFixedRange(w.first, w.last);
}

void CGraphCepstrum::LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t) {
    area.SetArea(gfx::Rect(left, top, right, bottom), 1, true);
}

void CGraphCepstrum::ConfigureFromMeasurement() {
    CGraphDynamic::ConfigureFromMeasurement();
    SetupTimeAxis(area);
}

void CGraphCepstrum::BuildViews() {
    if (buffer == nullptr)
        return;
    const r6600::DataCellGraphSettings& s = buffer->GetDataCell().graphSettings;
    area.yAxis.SetRangeMode(s.scaleMode);
    area.yAxis.SetFixedRange(0.0, s.scaleValue);
    // The view and the links receive addresses inside the buffer, so this has to run again when
    // the graph gets another buffer.
    view = std::make_unique<ViewDynamics>(&buffer->GetTypeParam(), &buffer->GetView());
    view->AddWindow(&area);
    abscissaLink.SetCursor(&buffer->GetView(), false);
    abscissaLink.SetAxes(&area.xAxis);
    ordinateLink.SetAxes(&area.yAxis);
}

void CGraphCepstrum::PullNewData() {
    if (buffer == nullptr)
        return;
    if (!buffer->IsDataValid()) {
        // Invalid data drops everything derived from the old record, including the automatic Y
        // range, so the next valid one does not start from old extremes.
        ForceSampleWindowRebuild();
        progressText.clear();
        speedText.clear();
        statusMessage.clear();
        area.yAxis.ResetAutoRange();
        return;
    }
    // Runs before the count test below, which reads the same window.
    UpdateSampleWindow();
    BuildSpeedText();
    BuildProgressText();
    BuildStatusMessage();
    const auto* ceps = dynamic_cast<const r6600::DataBufferCeps*>(buffer);
    if (ceps != nullptr && buffer->GetView().count > 0)
        area.yAxis.SetDataRange(ceps->minimum, ceps->maximum, INVALID_VALUE, INVALID_VALUE);
}

void CGraphCepstrum::DrawPlot(gfx::DrawContext& dc) {
    // Cleared before the early returns, so DrawnPeriodicLines never reports lines of an earlier
    // drawing.
    drawnLines_.clear();
    if (buffer == nullptr)
        return;
    const double* s = buffer->GetValues();
    const r6600::SampleWindow& w = buffer->GetView();
    if (s == nullptr || w.count <= 0)
        return;
    // The window may reach beyond the samples present: with w.last = 511 and count = 400 the curve
    // ends at 399.
    const int32_t last = std::min(w.last, w.count - 1);
    area.DrawAxisX(dc, area.plotRect);
    area.DrawAxisY(dc, area.plotRect);
    const bool minor = instrument_globals().graphGrid && CursorType() == 0;
    area.DrawGridX(dc, area.plotRect, minor);
    area.DrawGridY(dc, area.plotRect, minor);
    area.ClipToPlot(dc);
    const gfx::PenPtr pen =
        channelColours.empty() ? plot::signal_general_style().pen : channelColours[0]->pen;
    area.DrawCurve(dc, pen, s, w.first, last);
    DrawSpeedPeriodMarks(dc, area);
    DrawBearingPeriodMarks(dc, area);
    // Drawn while the clip is on, and before DrawReadout, since DrawCursor sets readoutText.
    if (cursorShown)
        DrawCursor(dc, s);
    area.ClipOff(dc);
    dc.SelectFont(plot::axis_font());
    draw_text_bottom_right(dc, xUnitText, area.plotRect);
    draw_text_top_left(dc, yUnitText, area.plotRect);
    DrawReadout(dc, area);
    DrawStatusMessageBelow(dc, area);
}

void CGraphCepstrum::DrawCursor(gfx::DrawContext& dc, const double* s) {
    r6600::SampleWindow& w = buffer->GetView();
    const int32_t cur = w.cursor;
    // The check against count protects the reads of s[cur] below.
    if (cur < w.lowest || cur > w.highest || cur >= w.count || cur < 0)
        return;
    const bool label = instrument_globals().showCursorValues;
    const double dt = w.step;
    const std::wstring q = format_fixed4(axis_display_value(area.xAxis, cur));
    const std::wstring a = format_graph_value(axis_display_value(area.yAxis, s[cur]));
    const int32_t type = CursorType();
    if (type != 1 && type != 2) {
        area.DrawPeakMarker(dc, plot::cursor_pen(), cur, s[cur], label, label);
        readoutText = fmt::sprintf(L"q=%s (f=%s);A=%s", q, frequency_text(cur, dt), a);
        return;
    }
    // An unset step starts at one period. It is stored in the buffer's window, so later step
    // commands go on from it.
    if (w.span < 1)
        w.span = buffer->GetSamplesPerPeriod();
    const int32_t k = w.span;
    // A distance, not a position, so it is scaled by the axis factor alone.
    const std::wstring d = format_graph_value(k * area.xAxis.GetFactor());
    const std::wstring f = frequency_text(k, dt);
    const gfx::PenPtr old = dc.SelectPen(plot::cursor_dotted_pen());
    if (type == 1) {
        drawnLines_ = periodic_cursor_lines(cur, k, int32_t(default_graph_record().periodicLines),
                                            w.first, w.last);
        for (int64_t x : drawnLines_)
            area.DrawMarkerX(dc, double(x));
    } else if (int64_t(cur) + k <= w.last) {
        // The second line is drawn only inside the window: cursor 480 with step 50 and last 511
        // would be at 530 and is left out, though the readout still gives d and f.
        area.DrawMarkerX(dc, double(cur) + k);
    }
    dc.SelectPen(old);
    area.DrawPeakMarker(dc, plot::cursor_pen(), cur, s[cur], label, label);
    if (type == 1)
        readoutText = fmt::sprintf(L"q=%s;d=%s;f=%s;A=%s", q, d, f, a);
    else
        readoutText = fmt::sprintf(L"q=%s;A=%s;d=%s;f=%s", q, a, d, f);
}
