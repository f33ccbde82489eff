/*
 * Turns one reading's order amplitudes and phases into a closed shaft curve, or shows them as
 * bars, and handles the cursor, zoom and shift keys for whichever view is selected. Configuration
 * sets the visible orders and probe geometry, a new reading sets the axis offsets, and both mark
 * the curve stale; the next paint of the orbit view then recomputes it. Painting also stores the
 * cursor point that later zoom calls use as their anchor. OrbitView picks the branch in both key
 * handling and painting, so the two must agree on its values. Code that casts the buffer to the
 * filtered orbit type while painting relies on HasReading having passed first.
 */
#include "graphs/graph_static_forbit.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "instrument/instrument_globals.h"
#include "graphs/axis_rounding.h"
#include "graphs/graph_static_orda.h"
#include "graphs/plot_style.h"
#include "graphs/view.h"
#include "params/cell_settings.h"
#include "storage/data_buffer_forbit.h"
#include "storage/sample_window.h"
#include "system/orbit_converter.h"
#include "texts/number_texts.h"
#include "texts/status_texts.h"
#include "texts/value_formats.h"
#include "widgets/drawing_style.h"

namespace {

// The orbit has 1024 points, so 512 per revolution gives exactly two revolutions. The half order
// needs both of them to complete one cycle and close the curve.
constexpr int32_t kPointsPerRevolution = 512;

// Rejects NaN and infinities as well as the INVALID_VALUE marker, so neither can enter the sums or
// the axis range.
bool has_value(double x) {
    return std::isfinite(x) && x != INVALID_VALUE;
}

}  // namespace

bool synthesise_filtered_orbit(const FilteredOrbitInput& in, const ProbeGeometry& geometry,
                               const OrbitConverter& converter, std::vector<double>& xs,
                               std::vector<double>& ys, std::vector<uint8_t>& starts, double& dt) {
    // Outputs are emptied before the speed is checked, because the caller recognises a failed
    // synthesis by its empty lists and must not find the previous reading's curve there.
    xs.clear();
    ys.clear();
    starts.clear();
    dt = 0.0;
    const double f = in.speedHz;
    // Written as a negated comparison so that a NaN speed fails too; f <= 0.0 would let it
    // through.
    if (!(f > 0.0) || !std::isfinite(f))
        return false;
    constexpr int32_t n = r6600::DataBufferOrders::kOrders;
    double ax[n] = {}, ay[n] = {}, px[n] = {}, py[n] = {};
    for (int32_t k = 0; k < n; ++k) {
        // A null enabled list means that every order takes part. An order lacking any one of its
        // four values is dropped for both probes, since half a pair would distort the shape; its
        // slots stay at zero and add nothing to the sums.
        const bool on = in.enabled == nullptr || in.enabled[k] != 0;
        if (!on || !has_value(in.amplitudeA[k]) || !has_value(in.phaseA[k]) ||
            !has_value(in.amplitudeB[k]) || !has_value(in.phaseB[k]))
            continue;
        ax[k] = in.amplitudeA[k] * std::numbers::sqrt2;
        ay[k] = in.amplitudeB[k] * std::numbers::sqrt2;
        px[k] = in.phaseA[k] * std::numbers::pi / 180.0;
        py[k] = in.phaseB[k] * std::numbers::pi / 180.0;
    }
    // At 50 Hz a revolution lasts 20 ms, so dt is about 39 microseconds and the 1024 points span
    // 40 ms.
    dt = (1.0 / f) / kPointsPerRevolution;
    // For a shaft turning against the rotation the phase angles change sign while time still runs
    // forward, which reverses the phase relation between the two probes and with it the direction
    // in which the curve is traced.
    const double sign = in.againstRotation ? -1.0 : 1.0;
    // Clamping keeps the slots inside the local arrays whatever window the caller passes. If last
    // ends up below first, the inner loop does not run and the probe sums stay zero.
    const int32_t first = std::max(in.firstOrder, 0);
    const int32_t last = std::min(in.lastOrder, n - 1);
    const bool valid = geometry.IsValid();
    xs.reserve(CGraphStaticFOrbit::kOrbitPoints);
    ys.reserve(CGraphStaticFOrbit::kOrbitPoints);
    starts.reserve(CGraphStaticFOrbit::kOrbitPoints);
    for (int32_t i = 0; i < CGraphStaticFOrbit::kOrbitPoints; ++i) {
        const double t = i * dt;
        double X = 0.0;
        double Y = 0.0;
        // Through the last visible order, as the bars include it.
        for (int32_t k = first; k <= last; ++k) {
            // Slot 0 holds the half order, so its multiplier is 0.5 rather than 0; the other slots
            // are their own multiplier.
            const double m = k == 0 ? 0.5 : double(k);
            const double w = 2.0 * std::numbers::pi * f * m * t;
            X += ax[k] * std::cos(w + sign * px[k]);
            Y += ay[k] * std::cos(w + sign * py[k]);
        }
        // With an invalid geometry the points are still pushed, as INVALID_VALUE, so the lists
        // keep their full length and the drawing does not mistake this case for a missing speed.
        double x = INVALID_VALUE;
        double y = INVALID_VALUE;
        if (valid)
            converter.ConvertPoint(X, Y, x, y);
        xs.push_back(x);
        ys.push_back(y);
        // Flags points 0 and 512, the start of the two revolutions.
        starts.push_back(i % kPointsPerRevolution == 0 ? 1 : 0);
    }
    return true;
}

CGraphStaticFOrbit::CGraphStaticFOrbit() {
    heightClass = 2;
}

CGraphStaticFOrbit::~CGraphStaticFOrbit() = default;

// Without a buffer the result is -1, which matches neither view, so the key handlers that test for
// 0 and 1 do nothing.
int32_t CGraphStaticFOrbit::OrbitView() const {
    return buffer != nullptr ? Settings().fOrbitView : -1;
}

// The type test matters as much as the validity test: Samples and the drawing methods use an
// unchecked static_cast to the filtered orbit buffer.
bool CGraphStaticFOrbit::HasReading() const {
    return buffer != nullptr && buffer->IsDataValid() &&
           dynamic_cast<const r6600::DataBufferFOrbit*>(buffer) != nullptr;
}

r6600::SampleWindow& CGraphStaticFOrbit::Orders() {
    return buffer->GetView();
}

r6600::SampleWindow& CGraphStaticFOrbit::Samples() {
    return static_cast<r6600::DataBufferFOrbit*>(buffer)->view2;
}

// --- Cursor ----------------------------------------------------------------------------------

bool CGraphStaticFOrbit::CanMoveCursorLeft() {
    if (!HasReading())
        return false;
    if (OrbitView() == 0)
        return Samples().cursor > Samples().first;
    if (OrbitView() == 1)
        return Orders().cursor > Orders().first;
    return false;
}

bool CGraphStaticFOrbit::CanMoveCursorRight() {
    if (!HasReading())
        return false;
    if (OrbitView() == 0)
        return Samples().cursor < Samples().last;
    if (OrbitView() == 1)
        return Orders().cursor < Orders().last;
    return false;
}

void CGraphStaticFOrbit::MoveCursorLeft(int32_t repeat) {
    if (OrbitView() == 0) {
        r6600::SampleWindow& w = Samples();
        // A held key speeds up through integer division: repeat 0 to 4 moves one point, repeat 12
        // moves 12 / 5 + 1 = 3 points. The order cursor below moves one slot whatever the repeat
        // count.
        w.cursor = std::max(0, w.cursor - (repeat / 5 + 1));
    } else if (OrbitView() == 1) {
        Orders().cursor = std::max(Orders().first, Orders().cursor - 1);
    }
}

void CGraphStaticFOrbit::MoveCursorRight(int32_t repeat) {
    if (OrbitView() == 0) {
        r6600::SampleWindow& w = Samples();
        w.cursor = std::min(kOrbitPoints - 1, w.cursor + (repeat / 5 + 1));
    } else if (OrbitView() == 1) {
        Orders().cursor = std::min(Orders().last, Orders().cursor + 1);
    }
}

// --- Zoom and move: the orbit's axes, or the amplitude ordinates of the bars ------------------

bool CGraphStaticFOrbit::CanZoomInX() {
    // Horizontal zoom and shift exist only for the orbit, whose abscissa is a displacement; the
    // abscissa of the bars is the order number.
    return viewValid && OrbitView() == 0 && orbitArea.xAxis.CanZoom();
}

bool CGraphStaticFOrbit::CanZoomOutX() {
    return viewValid && OrbitView() == 0 && CanZoomOutAxis(orbitArea.xAxis);
}

bool CGraphStaticFOrbit::CanMoveXLeft() {
    return viewValid && OrbitView() == 0 && CanShiftAxisDown(orbitArea.xAxis);
}

bool CGraphStaticFOrbit::CanMoveXRight() {
    return viewValid && OrbitView() == 0 && CanShiftAxisUp(orbitArea.xAxis);
}

void CGraphStaticFOrbit::ZoomInX() {
    // The anchor is the x of the cursor point as stored by the last DrawOrbit, so zooming follows
    // the cursor on the curve.
    orbitArea.xAxis.ZoomInAt(currentX);
}

void CGraphStaticFOrbit::ZoomOutX() {
    orbitArea.xAxis.ZoomOutAt(currentX);
}

void CGraphStaticFOrbit::MoveXLeft(int32_t) {
    orbitArea.xAxis.ShiftDown();
}

void CGraphStaticFOrbit::MoveXRight(int32_t) {
    orbitArea.xAxis.ShiftUp();
}

bool CGraphStaticFOrbit::CanZoomInY() {
    if (!viewValid)
        return false;
    if (OrbitView() == 0)
        return orbitArea.yAxis.CanZoom();
    // One zoomable probe axis is enough to enable the key, while the action itself is applied to
    // both probes.
    return OrbitView() == 1 && (amplitudeA.yAxis.CanZoom() || amplitudeB.yAxis.CanZoom());
}

bool CGraphStaticFOrbit::CanZoomOutY() {
    if (!viewValid)
        return false;
    if (OrbitView() == 0)
        return CanZoomOutAxis(orbitArea.yAxis);
    return OrbitView() == 1 &&
           (CanZoomOutAxis(amplitudeA.yAxis) || CanZoomOutAxis(amplitudeB.yAxis));
}

bool CGraphStaticFOrbit::CanMoveYUp() {
    if (!viewValid)
        return false;
    if (OrbitView() == 0)
        return CanShiftAxisUp(orbitArea.yAxis);
    return OrbitView() == 1 &&
           (CanShiftAxisUp(amplitudeA.yAxis) || CanShiftAxisUp(amplitudeB.yAxis));
}

bool CGraphStaticFOrbit::CanMoveYDown() {
    if (!viewValid)
        return false;
    if (OrbitView() == 0)
        return CanShiftAxisDown(orbitArea.yAxis);
    return OrbitView() == 1 &&
           (CanShiftAxisDown(amplitudeA.yAxis) || CanShiftAxisDown(amplitudeB.yAxis));
}

void CGraphStaticFOrbit::ZoomInY() {
    if (OrbitView() == 0) {
        orbitArea.yAxis.ZoomInAt(currentY);
        return;
    }
    // The amplitude range starts at zero, so the bars are zoomed about their base line instead of
    // a cursor value.
    amplitudeA.yAxis.ZoomInAt(0.0);
    amplitudeB.yAxis.ZoomInAt(0.0);
}

void CGraphStaticFOrbit::ZoomOutY() {
    if (OrbitView() == 0) {
        orbitArea.yAxis.ZoomOutAt(currentY);
        return;
    }
    amplitudeA.yAxis.ZoomOutAt(0.0);
    amplitudeB.yAxis.ZoomOutAt(0.0);
}

void CGraphStaticFOrbit::MoveYUp(int32_t) {
    if (OrbitView() == 0) {
        orbitArea.yAxis.ShiftUp();
        return;
    }
    amplitudeA.yAxis.ShiftUp();
    amplitudeB.yAxis.ShiftUp();
}

void CGraphStaticFOrbit::MoveYDown(int32_t) {
    if (OrbitView() == 0) {
        orbitArea.yAxis.ShiftDown();
        return;
    }
    amplitudeA.yAxis.ShiftDown();
    amplitudeB.yAxis.ShiftDown();
}

// --- Set-up ----------------------------------------------------------------------------------

void CGraphStaticFOrbit::ConfigureFromMeasurement() {
    CGraphStatic::ConfigureFromMeasurement();
    if (buffer == nullptr)
        return;
    int32_t first = 1;
    int32_t last = 10;
    if (const auto* s = buffer->GetTypeParam().GetSettings<r6600::FilteredOrbitSettings>()) {
        first = s->orders.halfOrders ? 0 : 1;
        // The lower bound of the clamp is first, so a highest order of 0 without half orders still
        // gives the one-slot window 1 to 1. The upper bound is the last slot the buffer type
        // provides.
        last = std::clamp<int32_t>(s->orders.highestOrder, first,
                                   r6600::DataBufferOrders::kOrders - 1);
    }
    r6600::SampleWindow& w = Orders();
    w.lowest = w.first = first;
    w.highest = w.last = last;
    // A cursor already inside the new range keeps its place; otherwise it moves to the nearer end.
    w.cursor = std::clamp(w.cursor, first, last);
    configure_probe_markers(*buffer, channelCodes, channelColours, probeA, probeB, geometry);
    orbitStale = true;
}

void CGraphStaticFOrbit::BuildViews() {
    CGraphStatic::BuildViews();
    // Set after the base call so that it overrides whatever the base class chose.
    trendViewActive = false;
    if (buffer == nullptr)
        return;
    const r6600::DataCellGraphSettings& s = Settings();
    // Amplitudes cannot be negative, so their fixed range starts at zero, while the orbit axes
    // further down are symmetric. A scale value of 50 gives 0 to 50 for the bars and -50 to 50 for
    // the orbit.
    for (Axe* a : {&amplitudeA.yAxis, &amplitudeB.yAxis}) {
        a->SetupOrderAxis(buffer->GetDataCell());
        a->SetRangeMode(s.scaleMode);
        a->SetFixedRange(0.0, s.scaleValue);
    }
    // Read only after SetupOrderAxis has prepared the axis; the orbit view and the amplitude bars
    // both print this text.
    amplitudeUnitText = amplitudeA.yAxis.GetTitle();
    phaseA.SetPhaseAxis();
    phaseB.SetPhaseAxis();
    for (Axe* a : {&orbitArea.xAxis, &orbitArea.yAxis}) {
        a->SetRangeMode(s.scaleMode);
        a->SetFixedRange(-s.scaleValue, s.scaleValue);
    }
    orderFeedback.SetCursor(&buffer->GetView(), false);
    orderFeedback.SetAxes(&amplitudeA.xAxis, &amplitudeB.xAxis, &phaseA.xAxis, &phaseB.xAxis);
    Axe* ordinates[6] = {&amplitudeA.yAxis, &amplitudeB.yAxis, &phaseA.yAxis,
                         &phaseB.yAxis,     &orbitArea.xAxis,  &orbitArea.yAxis};
    for (size_t i = 0; i < ordinateFeedbacks.size(); ++i)
        ordinateFeedbacks[i].SetAxes(ordinates[i]);
}

void CGraphStaticFOrbit::PullNewData() {
    if (!HasReading()) {
        RefreshReadingTexts();
        for (Axe* a : {&amplitudeA.yAxis, &amplitudeB.yAxis, &phaseA.yAxis, &phaseB.yAxis,
                       &orbitArea.xAxis, &orbitArea.yAxis})
            a->ResetAutoRange();
        return;
    }
    RefreshReadingTexts();
    orbitStale = true;
    // The orbit's axes sit on the static shaft position of the probes' DC values.
    double x0 = INVALID_VALUE;
    double y0 = INVALID_VALUE;
    const r6600::DataRecordHeader& h = buffer->GetHeader();
    const float dA = h.Get<float>(r6600::DataRecordHeader::kOffsetDc1);
    const float dB = h.Get<float>(r6600::DataRecordHeader::kOffsetDc2);
    // Both DC values and a successful Centre are needed. Otherwise both coordinates go back to
    // INVALID_VALUE, so that one axis never keeps an offset without the other.
    if (r6600::is_invalid(dA) || r6600::is_invalid(dB) || !geometry.Centre(dA, dB, x0, y0)) {
        x0 = INVALID_VALUE;
        y0 = INVALID_VALUE;
    }
    orbitArea.xAxis.SetOffset(x0);
    orbitArea.yAxis.SetOffset(y0);
}

void CGraphStaticFOrbit::LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                                    int32_t headerHeight) {
    CGraphStatic::LayoutPlot(left, right, top, bottom, headerHeight);
    // Integer division leaves up to three pixels unused at the bottom: a height of 403 gives four
    // strips of 100. The orbit takes the whole rectangle as well, since only one of the two views
    // is painted at a time.
    const int32_t h = (bottom - top) / 4;
    SignalWindowProporcional* rows[4] = {&amplitudeA, &amplitudeB, &phaseA, &phaseB};
    for (int32_t i = 0; i < 4; ++i)
        rows[i]->SetArea(gfx::Rect(left, top + i * h, right, top + (i + 1) * h), 1, true);
    orbitArea.SetAreaEqualScale(gfx::Rect(left, top, right, bottom), 1, true);
    place_probe_markers(orbitArea, probeA, probeB);
}

// --- Drawing ---------------------------------------------------------------------------------

void CGraphStaticFOrbit::RebuildOrbit() {
    const auto* b = static_cast<const r6600::DataBufferFOrbit*>(buffer);
    FilteredOrbitInput in;
    in.amplitudeA = b->amplitude1.data();
    in.phaseA = b->phase1.data();
    in.amplitudeB = b->amplitude2.data();
    in.phaseB = b->phase2.data();
    in.enabled = Settings().orderFlags.data();
    in.firstOrder = buffer->GetView().first;
    in.lastOrder = buffer->GetView().last;
    in.speedHz = buffer->GetHeader().GetSpeed();
    in.againstRotation = buffer->GetHeader().IsAgainstRotation();
    OrbitConverter converter;
    converter.Setup(geometry.AngleA(), geometry.AngleB());
    double dt = 0.0;
    // Cleared even if the synthesis fails. DrawPlot also tests for an empty list, so a reading
    // without speed is tried again at each paint, which costs little because the synthesis returns
    // early.
    orbitStale = false;
    if (!synthesise_filtered_orbit(in, geometry, converter, xs_, ys_, starts_, dt))
        return;
    double lo = INVALID_VALUE;
    double hi = -INVALID_VALUE;
    for (size_t i = 0; i < xs_.size(); ++i)
        for (double v : {xs_[i], ys_[i]})
            if (has_value(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
    if (lo <= hi) {
        expand_and_round_range(lo, hi);
        // Both axes get the same range, symmetric about zero, so that the shape is not distorted.
        // If lo is -3 and hi is 4 after rounding, h is 4 and both axes run from -4 to 4.
        const double h = std::max(std::fabs(lo), std::fabs(hi));
        orbitArea.xAxis.SetDataRange(-h, h, -h, h);
        orbitArea.yAxis.SetDataRange(-h, h, -h, h);
    }
    Samples().SetScale(kOrbitPoints, dt, 0.0);
}

void CGraphStaticFOrbit::DrawPlot(gfx::DrawContext& dc) {
    CGraphStatic::DrawPlot(dc);
    emptyText_.clear();
    if (buffer == nullptr)
        return;
    viewValid = true;
    r6600::SampleWindow& orders = Orders();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. DrawOrderBars indexes the value arrays with this cursor, so the clamp has to come
    // first.
    orders.cursor = std::clamp(orders.cursor, orders.first, std::max(orders.first, orders.last));
    readoutPrefix = fmt::sprintf(L"ord=%s;", order_slot_text(orders.cursor));
    if (!HasReading()) {
        DrawNoData(dc);
        return;
    }
    if (OrbitView() == 1) {
        DrawOrderBars(dc);
    } else if (OrbitView() == 0) {
        if (orbitStale || xs_.empty())
            RebuildOrbit();
        DrawOrbit(dc);
    }
}

void CGraphStaticFOrbit::DrawOrbit(gfx::DrawContext& dc) {
    if (xs_.empty()) {
        // Without a positive speed there is no time step: the empty state says why.
        emptyText_ = texts::Error().NoSpeed;
        orbitArea.DrawTitle(dc, emptyText_, L"");
        return;
    }
    view = std::make_unique<ViewDynamics>(&buffer->GetTypeParam(), &Samples());
    view->AddWindow(&orbitArea);
    const int32_t n = int32_t(xs_.size());
    // A cursor outside the list is drawn as point 0, without changing the stored cursor.
    const int32_t cur = Samples().cursor >= 0 && Samples().cursor < n ? Samples().cursor : 0;
    // Kept in members because the zoom keys use them between paints.
    currentX = xs_[size_t(cur)];
    currentY = ys_[size_t(cur)];
    orbitArea.DrawAxisX(dc, orbitArea.plotRect);
    orbitArea.DrawAxisY(dc, orbitArea.plotRect);
    const bool minor = instrument_globals().graphGrid;
    orbitArea.DrawGridX(dc, orbitArea.plotRect, minor);
    orbitArea.DrawGridY(dc, orbitArea.plotRect, minor);
    // Curve, cursor vector and probe pictures are confined to the plot rectangle; ClipOff must
    // follow before the texts are written.
    orbitArea.ClipToPlot(dc);
    orbitArea.DrawXY(dc, plot::signal_general_style().pen, xs_.data(), ys_.data(), 0, n - 1);
    orbitArea.DrawDirectionTicks(dc, plot::tacho_pen(), xs_.data(), ys_.data(), starts_.data(), 0,
                                 n - 1);
    if (has_value(currentX) && has_value(currentY))
        orbitArea.DrawVector(dc, plot::cursor_pen(), currentX, currentY);
    probeA.Draw(dc);
    probeB.Draw(dc);
    probeA.DrawArcsTo(dc, probeB);
    // Point 0 carries the dot that marks where the trace starts, and it is INVALID_VALUE when the
    // geometry is not valid.
    if (has_value(xs_[0]) && has_value(ys_[0])) {
        orbitArea.DrawDot(dc, xs_[0], ys_[0], 3, plot::orbit_arrow_pen(),
                          gfx::Brush::Create(plot::orbit_arrow_colour()));
        const int32_t arrow =
            plot_style().Metrics.fontNormalHeight > 0 ? plot_style().Metrics.fontNormalHeight : 30;
        orbitArea.DrawOrbitArrow(dc, xs_.data(), ys_.data(), n, orbitArea.xAxis.GetView().first,
                                 orbitArea.xAxis.GetView().second, arrow, plot::orbit_arrow_pen());
    }
    orbitArea.ClipOff(dc);
    dc.SelectFont(plot::axis_font());
    draw_text_bottom_right(dc, amplitudeUnitText, orbitArea.plotRect);
    draw_text_top_left(dc, amplitudeUnitText, orbitArea.plotRect);
    readoutText = fmt::sprintf(L"X=%s;Y=%s", format_graph_value(Displayed(orbitArea.xAxis, currentX)),
                               format_graph_value(Displayed(orbitArea.yAxis, currentY)));
    DrawReadout(dc, orbitArea);
}

void CGraphStaticFOrbit::DrawOrderBars(gfx::DrawContext& dc) {
    const auto* b = static_cast<const r6600::DataBufferFOrbit*>(buffer);
    const r6600::SampleWindow& w = buffer->GetView();
    const bool marker = cursorShown;
    const ColorSet& general = plot::signal_general_style();
    // Falls back to the general style for a probe without a channel colour. A probe's amplitude
    // and phase strips share one style.
    const ColorSet* styles[2] = {channelColours.size() > 0 ? channelColours[0] : &general,
                                 channelColours.size() > 1 ? channelColours[1] : &general};
    struct Bars {
        SignalWindowProporcional* area;
        const double* values;
        const ColorSet* style;
        const wchar_t* probe;
        bool phase;
    };
    const Bars bars[] = {{&amplitudeA, b->amplitude1.data(), styles[0], L"A: ", false},
                         {&amplitudeB, b->amplitude2.data(), styles[1], L"B: ", false},
                         {&phaseA, b->phase1.data(), styles[0], L"A: ", true},
                         {&phaseB, b->phase2.data(), styles[1], L"B: ", true}};
    // Both amplitude strips share one maximum, so bar heights can be compared between the probes.
    // The phase strips keep the range given by SetPhaseAxis.
    const double top = std::max(b->scaleMaximum, 0.0);
    for (const Bars& bar : bars) {
        SignalWindowProporcional& a = *bar.area;
        if (!bar.phase)
            a.yAxis.SetDataRange(0.0, top, 0.0, top);
        draw_order_bars(dc, a, bar.style, bar.values, w, nullptr, nullptr, marker,
                        bar.phase ? PhaseSuffixText() : amplitudeUnitText);
        const double value = bar.values[w.cursor];
        if (bar.phase)
            ShowReadoutPhase(dc, a, value, L"P", bar.probe);
        else
            ShowReadoutValue(dc, a, value, L"A", bar.probe);
    }
}
