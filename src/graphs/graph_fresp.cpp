/*
 * Draws a frequency response in the eight layouts that frespView selects and routes cursor, zoom
 * and move commands to the areas of the current one. Curves pass through GroupOf and Fetch; at()
 * and clipped end indices then keep short or empty curves from being read past their end. The
 * frequency views share the buffer's main sample window, the time view has a second one, and the
 * axes must be refitted after a window changes. BuildViews sets scales and links from the
 * settings, and DrawPlot picks the drawing method, which brackets its curves between BeginArea and
 * FinishArea.
 */
#include "graphs/graph_fresp.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>

#include "instrument/instrument_globals.h"
#include "core/sampling_tables.h"
#include "core/signal_group.h"
#include "graphs/plot_style.h"
#include "graphs/view.h"
#include "params/cell_settings.h"
#include "storage/data_buffer_fresp.h"
#include "storage/display_unit_options.h"
#include "storage/sample_window.h"
#include "texts/number_texts.h"
#include "texts/value_settings.h"
#include "texts/unit_factors.h"
#include "texts/unit_texts.h"
#include "widgets/drawing_style.h"

namespace {

constexpr double kCoherenceTop = 1.2;

// A coherence axis: fixed 0 .. 1.2, not zoomable, its own ticks.
void setup_coherence_axis(Axe& a) {
    a.SetRangeMode(Axe::kFixedRange);
    a.SetFixedRange(0.0, kCoherenceTop);
    a.EnableZoom(false);
    a.SetTickKind(3);
}

// True when the view hides part of the full range at either end: a full range of 0..10 viewed as
// 0..5 can zoom out through its upper end. An axis with zoom disabled cannot, whatever its ranges.
bool can_zoom_out(const Axe& a) {
    return a.IsZoomEnabled() && (a.GetFullRange().second > a.GetView().second ||
                                 a.GetView().first > a.GetFullRange().first);
}

// Unlike can_zoom_out this ignores whether zoom is enabled; with its counterpart below it answers
// the move queries, where hidden range on one side is enough.
bool shows_less_than_top(const Axe& a) {
    return a.GetFullRange().second > a.GetView().second;
}

bool shows_less_than_bottom(const Axe& a) {
    return a.GetView().first > a.GetFullRange().first;
}

// Gives INVALID_VALUE for an index outside the curve, so cursor read-outs need no range test of
// their own. The sign is tested first, since a negative index cast to size_t would become huge.
double at(std::span<const double> v, int32_t i) {
    return i >= 0 && size_t(i) < v.size() ? v[size_t(i)] : INVALID_VALUE;
}

// The peak absolute value and the largest value of a curve over [first, last].
void extremes(std::span<const double> v, int32_t first, int32_t last, double& peak, double& max) {
    // An empty or wholly invalid stretch gives 0 for both results. Otherwise max starts from the
    // first usable value instead of 0: the values -3 and -1 give peak 3 and max -1.
    peak = 0.0;
    max = 0.0;
    bool any = false;
    // A negative first is raised to 0, and last may be -1 for an empty curve, in which case the
    // loop does not run.
    for (int32_t i = std::max(first, 0); i <= last && size_t(i) < v.size(); ++i) {
        const double x = v[size_t(i)];
        if (!std::isfinite(x) || x == INVALID_VALUE)
            continue;
        peak = std::max(peak, std::fabs(x));
        max = any ? std::max(max, x) : x;
        any = true;
    }
}

}  // namespace

CGraphFresp::CGraphFresp() {
    // This height class holds until BuildViews derives one from the view. The phase axes get their
    // mode and lose their zoom here; SetPhaseAxis is called on them later.
    heightClass = 3;
    for (Axe* a : {&phase0.yAxis, &phase4.yAxis}) {
        a->SetRangeMode(Axe::kFixedRange);
        a->EnableZoom(false);
    }
    for (Axe* a : {&coh5.yAxis, &cohOverlay3.yAxis, &cohOverlay01.yAxis, &cohOverlayImag.yAxis})
        setup_coherence_axis(*a);
}

CGraphFresp::~CGraphFresp() = default;

// The cast gives null for a null buffer as well as for a buffer of another type, so callers need
// one test for both.
r6600::DataBufferFresp* CGraphFresp::Fresp() const {
    return dynamic_cast<r6600::DataBufferFresp*>(buffer);
}

bool CGraphFresp::Complete() const {
    // Fresp is asked first, which also proves buffer non-null for the second test. A true result
    // guarantees that GetBandWindow is non-null, which the queries below rely on.
    return Fresp() != nullptr && buffer->IsDataValid();
}

int32_t CGraphFresp::View() const {
    // -1 matches none of the view cases, so without a buffer the switches fall to their default.
    return buffer != nullptr ? buffer->GetDataCell().graphSettings.frespView : -1;
}

// The single place that ties a curve to a group of the buffer. The amplitude and both spectra come
// from display groups, so drawing, unit label and value table of a curve agree when they all ask
// here. Callers must be ready for null.
r6600::SignalGroup* CGraphFresp::GroupOf(Curve curve) const {
    r6600::DataBufferFresp* f = Fresp();
    if (f == nullptr)
        return nullptr;
    switch (curve) {
        case Curve::Amplitude:
            return f->GetAmplitudeDisplay();
        case Curve::Phase:
            return f->GetPhaseView();
        case Curve::Coherence:
            return &f->GetCohGroup();
        case Curve::Real:
            return f->GetRealOutput();
        case Curve::Imag:
            return f->GetImagOutput();
        case Curve::TimeIn:
            return f->GetTimeInGroup();
        case Curve::TimeOut:
            return f->GetTimeOutGroup();
        case Curve::SpecIn:
            return f->GetAmplInDisplay();
        case Curve::SpecOut:
            return f->GetAmplOutDisplay();
    }
    return nullptr;
}

std::span<const double> CGraphFresp::Fetch(Curve curve) {
    r6600::SignalGroup* g = GroupOf(curve);
    if (g == nullptr)
        return {};
    // The span refers to the group's own vector and copies nothing, so take it afresh after the
    // group changes and do not keep it in a member.
    const std::vector<double>& v = g->RefreshAndGetSamples(0);
    return std::span<const double>(v.data(), v.size());
}

std::wstring CGraphFresp::UnitLabel(Curve curve) {
    r6600::SignalGroup* g = GroupOf(curve);
    if (g == nullptr || !g->GetUnit())
        return {};
    return signal_unit_label(*g->GetUnit());
}

// Chooses the curve that cursor steps search; buffer must not be null. Single-curve views fix it,
// the others go by primaryCursor: 2 is coherence, 1 the second curve and anything else the first,
// so kRealImag with 1 gives Imag. False means there is nothing to search.
bool CGraphFresp::CursorCurve(Curve& curve) const {
    const r6600::DataCellGraphSettings& s = buffer->GetDataCell().graphSettings;
    switch (s.frespView) {
        case kAmpl:
            curve = Curve::Amplitude;
            return true;
        case kAmplitudes:
            // The spectra view searches the response's amplitude, and only once the amplitude
            // views have shown it.
            curve = Curve::Amplitude;
            return amplitudeFetched_;
        case kPhase:
            curve = Curve::Phase;
            return true;
        case kCoh:
            curve = Curve::Coherence;
            return true;
        default:
            break;
    }
    if (s.primaryCursor == 2)
        curve = Curve::Coherence;
    else if (s.frespView == kRealImag)
        curve = s.primaryCursor == 1 ? Curve::Imag : Curve::Real;
    else
        curve = s.primaryCursor == 1 ? Curve::Phase : Curve::Amplitude;
    return true;
}

const double* CGraphFresp::GetCursorData() {
    Curve c;
    if (buffer == nullptr || !CursorCurve(c))
        return nullptr;
    std::span<const double> v = Fetch(c);
    return v.empty() ? nullptr : v.data();
}

int32_t CGraphFresp::GetCursorLast() {
    // Never beyond the searched array, whatever the window says.
    const int32_t last = CGraph::GetCursorLast();
    Curve c;
    if (buffer == nullptr || !CursorCurve(c))
        return last;
    // The size is widened and reduced by one as a signed number, so an empty curve gives -1 and
    // not a huge index. A window ending at 800 over 401 values gives 400.
    return std::min<int64_t>(last, int64_t(Fetch(c).size()) - 1);
}

// --- Band window (the time view) --------------------------------------------------------------

r6600::SampleWindow* CGraphFresp::GetBandWindow() {
    r6600::DataBufferFresp* f = Fresp();
    return f != nullptr ? &f->GetSecondView() : nullptr;
}

int32_t* CGraphFresp::GetBandCursorPtr() {
    r6600::SampleWindow* w = GetBandWindow();
    return w != nullptr ? &w->cursor : nullptr;
}

int32_t CGraphFresp::GetBandFirst() {
    r6600::SampleWindow* w = GetBandWindow();
    return w != nullptr ? w->lowest : 0;
}

int32_t CGraphFresp::GetBandLast() {
    r6600::SampleWindow* w = GetBandWindow();
    return w != nullptr ? w->highest : 0;
}

void CGraphFresp::RefitTimeAxes() {
    // Both time areas show the same stretch; the axes are handed the window's limits, so a change
    // to first or last needs this call to show up.
    if (r6600::SampleWindow* w = GetBandWindow()) {
        timeIn6.xAxis.SetFixedRange(w->first, w->last);
        timeOut6.xAxis.SetFixedRange(w->first, w->last);
    }
}

// Moves [first, last] inside the window's limits and keeps its width where possible: with limits
// 0..1000, -50..150 becomes 0..200 and 900..1100 becomes 800..1000. The 64-bit arguments let
// callers add and subtract without overflow.
void CGraphFresp::FitBand(r6600::SampleWindow& w, int64_t first, int64_t last) {
    const int64_t width = last - first;
    if (first < w.lowest) {
        first = w.lowest;
        last = first + width;
    }
    if (last > w.highest) {
        last = w.highest;
        first = last - width;
    }
    // Takes effect when the wanted width exceeds the limits: -50..1200 in 0..1000 has become
    // -250..1000 by now and is cut to 0..1000.
    w.first = int32_t(std::max<int64_t>(first, w.lowest));
    w.last = int32_t(std::min<int64_t>(last, w.highest));
}

void CGraphFresp::OnBandCursorChanged() {
    r6600::SampleWindow* w = GetBandWindow();
    if (w == nullptr)
        return;
    w->cursor = std::clamp(w->cursor, w->lowest, std::max(w->lowest, w->highest));
    const int64_t width = w->last - w->first;
    // The window follows a cursor that has left it and puts it near the middle: a cursor at 150
    // with the window 0..100 gives 100..200. A cursor still inside leaves the window where it is.
    if (w->cursor < w->first) {
        const int64_t first = w->cursor - width / 2;
        FitBand(*w, first, first + width);
    } else if (w->cursor > w->last) {
        const int64_t last = w->cursor + width / 2;
        FitBand(*w, last - width, last);
    }
    RefitTimeAxes();
}

void CGraphFresp::MoveBandCursor(int32_t repeat, bool right) {
    r6600::SampleWindow* w = GetBandWindow();
    if (w == nullptr)
        return;
    // Peaks are searched in the input signal even though the one cursor marks both signals. The
    // end is cut to the array, since the window may be longer than the samples.
    std::span<const double> v = Fetch(Curve::TimeIn);
    const int32_t last = int32_t(std::min<int64_t>(w->highest, int64_t(v.size()) - 1));
    const double* data = v.empty() ? nullptr : v.data();
    const bool plain = instrument_globals().cursorType == 0;
    if (right)
        w->cursor = timeIn6.NextPeakRight(data, w->lowest, last, w->cursor, w->first, w->last,
                                          repeat, plain, true);
    else
        w->cursor = timeIn6.NextPeakLeft(data, w->lowest, last, w->cursor, w->first, w->last,
                                         repeat, plain, true);
    OnBandCursorChanged();
}

// --- Queries ---------------------------------------------------------------------------------

bool CGraphFresp::CanMoveCursorRight() {
    if (!Complete())
        return false;
    // The time view answers from its own window and does not ask whether the graph is selected, as
    // the frequency views do.
    if (View() == kTime) {
        const r6600::SampleWindow* w = GetBandWindow();
        return w->cursor < w->highest;
    }
    return selected && buffer->GetView().cursor < GetCursorLast();
}

bool CGraphFresp::CanMoveCursorLeft() {
    if (!Complete())
        return false;
    if (View() == kTime) {
        const r6600::SampleWindow* w = GetBandWindow();
        return w->cursor > w->lowest;
    }
    return selected && buffer->GetView().cursor > GetCursorFirst();
}

bool CGraphFresp::CanZoomInX() {
    if (!Complete())
        return false;
    if (View() == kTime) {
        const r6600::SampleWindow* w = GetBandWindow();
        // Counts samples inclusively, so 10..20 holds 11, one more than the test in CGraphDynamic
        // reckons for the same window.
        return w->last - w->first + 1 > minZoomCount;
    }
    if (View() == kNyquist)
        return polar2.xAxis.CanZoom();
    const r6600::SampleWindow& w = buffer->GetView();
    return w.last - w.first + 1 > minZoomCount;
}

bool CGraphFresp::CanZoomOutX() {
    if (!Complete())
        return false;
    if (View() == kTime) {
        const r6600::SampleWindow* w = GetBandWindow();
        return w->first > w->lowest || w->last < w->highest;
    }
    if (View() == kNyquist)
        return can_zoom_out(polar2.xAxis);
    const r6600::SampleWindow& w = buffer->GetView();
    return w.first > w.lowest || w.last < w.highest;
}

// Names the axis that stands for the view in the Y queries; null marks views without Y actions.
// With two spectra it prefers the input and takes the output if that one alone can zoom.
Axe* CGraphFresp::QueryYAxis() {
    switch (View()) {
        case kNyquist:
            return &polar2.yAxis;
        case kTime:
            return &timeIn6.yAxis;
        case kAmplitudes:
            return specIn7.yAxis.CanZoom() || !specOut7.yAxis.CanZoom() ? &specIn7.yAxis
                                                                        : &specOut7.yAxis;
        case kPhase:
        case kCoh:
            return nullptr;
        case kRealImag:
            return &real1.yAxis;
        case kAmplPhase:
            return &ampl0.yAxis;
        case kAmpl:
            return &ampl3.yAxis;
        default:
            return nullptr;
    }
}

bool CGraphFresp::CanZoomInY() {
    Axe* a = Complete() ? QueryYAxis() : nullptr;
    if (a == nullptr)
        return false;
    // For the two spectra either axis suffices, as the zoom command acts on both.
    if (View() == kAmplitudes)
        return specIn7.yAxis.CanZoom() || specOut7.yAxis.CanZoom();
    return a->CanZoom();
}

bool CGraphFresp::CanZoomOutY() {
    Axe* a = Complete() ? QueryYAxis() : nullptr;
    if (a == nullptr)
        return false;
    if (View() == kAmplitudes)
        return can_zoom_out(specIn7.yAxis) || can_zoom_out(specOut7.yAxis);
    return can_zoom_out(*a);
}

bool CGraphFresp::CanMoveYUp() {
    Axe* a = Complete() ? QueryYAxis() : nullptr;
    if (a == nullptr)
        return false;
    if (View() == kAmplitudes)
        return shows_less_than_top(specIn7.yAxis) || shows_less_than_top(specOut7.yAxis);
    return shows_less_than_top(*a);
}

bool CGraphFresp::CanMoveYDown() {
    Axe* a = Complete() ? QueryYAxis() : nullptr;
    if (a == nullptr)
        return false;
    if (View() == kAmplitudes)
        return shows_less_than_bottom(specIn7.yAxis) || shows_less_than_bottom(specOut7.yAxis);
    return shows_less_than_bottom(*a);
}

bool CGraphFresp::CanMoveXLeft() {
    if (!Complete())
        return false;
    if (View() == kTime) {
        const r6600::SampleWindow* w = GetBandWindow();
        return w->first > w->lowest;
    }
    if (View() == kNyquist)
        return shows_less_than_bottom(polar2.xAxis);
    return buffer->GetView().first > buffer->GetView().lowest;
}

bool CGraphFresp::CanMoveXRight() {
    if (!Complete())
        return false;
    if (View() == kTime) {
        const r6600::SampleWindow* w = GetBandWindow();
        return w->last < w->highest;
    }
    if (View() == kNyquist)
        return shows_less_than_top(polar2.xAxis);
    return buffer->GetView().last < buffer->GetView().highest;
}

// --- Actions ---------------------------------------------------------------------------------

void CGraphFresp::MoveCursorLeft(int32_t repeat) {
    if (View() == kTime) {
        MoveBandCursor(repeat, false);
        return;
    }
    // CursorCurve fails in the spectra view until an amplitude view has been drawn; the cursor
    // then stays where it is.
    Curve c;
    if (!CursorCurve(c))
        return;
    CGraph::MoveCursorLeft(repeat);
}

void CGraphFresp::MoveCursorRight(int32_t repeat) {
    if (View() == kTime) {
        MoveBandCursor(repeat, true);
        return;
    }
    Curve c;
    if (!CursorCurve(c))
        return;
    CGraph::MoveCursorRight(repeat);
}

void CGraphFresp::ZoomInX() {
    if (View() == kNyquist) {
        // The zoom is anchored at the real part under the cursor, since that is the X value of the
        // marked point.
        polar2.xAxis.ZoomInAt(at(Fetch(Curve::Real), buffer->GetView().cursor));
        return;
    }
    if (View() != kTime) {
        CGraph::ZoomInX();
        return;
    }
    r6600::SampleWindow& w = *GetBandWindow();
    w.CentreCursor();
    const int64_t width = w.last - w.first;
    // A quarter of the width on each side halves the window: width 400 and cursor 500 give the
    // trial 400..600, against 300..700 at the old width. Below a width of 4, q is 0, both trials
    // are equal and the window keeps its limits.
    const int64_t q = width / 4;
    r6600::SampleWindow narrow = w;
    FitBand(narrow, int64_t(w.cursor) - q, int64_t(w.cursor) + q);
    r6600::SampleWindow wide = w;
    FitBand(wide, int64_t(w.cursor) - 2 * q, int64_t(w.cursor) + 2 * q);
    // A window that can no longer shrink stays as it is.
    if (!(narrow.first == wide.first && narrow.last == wide.last)) {
        w.first = narrow.first;
        w.last = narrow.last;
    }
    RefitTimeAxes();
}

void CGraphFresp::ZoomOutX() {
    if (View() == kNyquist) {
        polar2.xAxis.ZoomOutAt(at(Fetch(Curve::Real), buffer->GetView().cursor));
        return;
    }
    if (View() != kTime) {
        CGraph::ZoomOutX();
        return;
    }
    r6600::SampleWindow& w = *GetBandWindow();
    w.CentreCursor();
    r6600::SampleWindow::ZoomOutAroundCursor(w);
    RefitTimeAxes();
}

void CGraphFresp::MoveXLeft(int32_t repeat) {
    if (View() == kNyquist) {
        polar2.xAxis.ShiftDown();
        return;
    }
    if (View() != kTime) {
        CGraph::MoveXLeft(repeat);
        return;
    }
    r6600::SampleWindow& w = *GetBandWindow();
    // Steps by a fifth of the shown width: 100..600 moves to 0..500. At the limit FitBand keeps
    // the width, and below a width of 5 the step is 0. The repeat count has no effect here.
    const int64_t d = (w.last - w.first) / 5;
    FitBand(w, int64_t(w.first) - d, int64_t(w.last) - d);
    RefitTimeAxes();
}

void CGraphFresp::MoveXRight(int32_t repeat) {
    if (View() == kNyquist) {
        polar2.xAxis.ShiftUp();
        return;
    }
    if (View() != kTime) {
        CGraph::MoveXRight(repeat);
        return;
    }
    r6600::SampleWindow& w = *GetBandWindow();
    const int64_t d = (w.last - w.first) / 5;
    FitBand(w, int64_t(w.first) + d, int64_t(w.last) + d);
    RefitTimeAxes();
}

void CGraphFresp::ZoomInY() {
    const int32_t cur = buffer->GetView().cursor;
    switch (View()) {
        case kTime:
            timeIn6.yAxis.ZoomIn();
            timeOut6.yAxis.ZoomIn();
            return;
        case kNyquist: {
            std::span<const double> im = Fetch(Curve::Imag);
            if (!im.empty())
                polar2.yAxis.ZoomInAt(at(im, cur));
            return;
        }
        case kAmplitudes:
            // The spectra's data range starts at 0, so the zoom is anchored there and not at the
            // value under the cursor.
            specIn7.yAxis.ZoomInAt(0.0);
            specOut7.yAxis.ZoomInAt(0.0);
            return;
        default:
            break;
    }
    // Each axis whose curve the buffer has, at the curve's value under the cursor.
    if (std::span<const double> a = Fetch(Curve::Amplitude); !a.empty()) {
        // ampl0 and ampl3 plot the same curve in two different views, so both zoom alike,
        // whichever of them is on screen.
        ampl0.yAxis.ZoomInAt(at(a, cur));
        ampl3.yAxis.ZoomInAt(at(a, cur));
    }
    if (std::span<const double> re = Fetch(Curve::Real); !re.empty())
        real1.yAxis.ZoomInAt(at(re, cur));
    if (std::span<const double> im = Fetch(Curve::Imag); !im.empty())
        imag1.yAxis.ZoomInAt(at(im, cur));
}

void CGraphFresp::ZoomOutY() {
    const int32_t cur = buffer->GetView().cursor;
    switch (View()) {
        case kTime:
            timeIn6.yAxis.ZoomOut();
            timeOut6.yAxis.ZoomOut();
            return;
        case kNyquist: {
            std::span<const double> im = Fetch(Curve::Imag);
            if (!im.empty())
                polar2.yAxis.ZoomOutAt(at(im, cur));
            return;
        }
        case kAmplitudes:
            specIn7.yAxis.ZoomOutAt(0.0);
            specOut7.yAxis.ZoomOutAt(0.0);
            return;
        default:
            break;
    }
    if (std::span<const double> a = Fetch(Curve::Amplitude); !a.empty()) {
        ampl0.yAxis.ZoomOutAt(at(a, cur));
        ampl3.yAxis.ZoomOutAt(at(a, cur));
    }
    if (std::span<const double> re = Fetch(Curve::Real); !re.empty())
        real1.yAxis.ZoomOutAt(at(re, cur));
    if (std::span<const double> im = Fetch(Curve::Imag); !im.empty())
        imag1.yAxis.ZoomOutAt(at(im, cur));
}

// The repeat count is ignored: one call shifts by one step. Outside the Nyquist, time and spectra
// views the four axes shift together, including those not on screen.
void CGraphFresp::MoveYUp(int32_t) {
    switch (View()) {
        case kNyquist:
            polar2.yAxis.ShiftUp();
            return;
        case kTime:
            timeIn6.yAxis.ShiftUp();
            timeOut6.yAxis.ShiftUp();
            return;
        case kAmplitudes:
            specIn7.yAxis.ShiftUp();
            specOut7.yAxis.ShiftUp();
            return;
        default:
            for (Axe* a : {&ampl0.yAxis, &ampl3.yAxis, &real1.yAxis, &imag1.yAxis})
                a->ShiftUp();
    }
}

void CGraphFresp::MoveYDown(int32_t) {
    switch (View()) {
        case kNyquist:
            polar2.yAxis.ShiftDown();
            return;
        case kTime:
            timeIn6.yAxis.ShiftDown();
            timeOut6.yAxis.ShiftDown();
            return;
        case kAmplitudes:
            specIn7.yAxis.ShiftDown();
            specOut7.yAxis.ShiftDown();
            return;
        default:
            for (Axe* a : {&ampl0.yAxis, &ampl3.yAxis, &real1.yAxis, &imag1.yAxis})
                a->ShiftDown();
    }
}

// Copies the main window to the X axes of the frequency areas, the hidden ones included, so a
// change of view finds them in step. The polar area plots values and the time areas follow the
// second window, so neither belongs in this list.
void CGraphFresp::OnXWindowChanged() {
    if (buffer == nullptr)
        return;
    const r6600::SampleWindow& w = buffer->GetView();
    for (SignalWindowProporcional* a :
         {&ampl0, &phase0, &real1, &imag1, &ampl3, &phase4, &coh5, &specIn7, &specOut7,
          &cohOverlay3, &cohOverlay01, &cohOverlayImag})
        a->xAxis.SetFixedRange(w.first, w.last);
}

// --- Set-up --------------------------------------------------------------------------------

void CGraphFresp::LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t) {
    // The areas of all views are placed in one go, shown or not. Each coherence overlay gets the
    // rectangle of the curve it accompanies: the whole plot for cohOverlay3, the upper half for
    // cohOverlay01, the lower half for cohOverlayImag.
    const gfx::Rect whole(left, top, right, bottom);
    for (SignalWindowProporcional* a : {&ampl3, &phase4, &coh5, &cohOverlay3})
        a->SetArea(whole, 1, true);
    // The polar plot takes the equal-scale variant, so that real and imaginary parts are drawn to
    // one scale.
    polar2.SetAreaEqualScale(whole, 1, true);
    // The halves share their middle row.
    const int32_t middle = top + (bottom - top) / 2;
    const gfx::Rect upper(left, top, right, middle);
    const gfx::Rect lower(left, middle, right, bottom);
    for (SignalWindowProporcional* a : {&timeIn6, &specIn7, &cohOverlay01, &ampl0, &real1})
        a->SetArea(upper, 1, true);
    for (SignalWindowProporcional* a : {&timeOut6, &specOut7, &cohOverlayImag, &phase0, &imag1})
        a->SetArea(lower, 1, true);
}

void CGraphFresp::ConfigureFromMeasurement() {
    CGraphDynamic::ConfigureFromMeasurement();
    r6600::DataBufferFresp* f = Fresp();
    if (f == nullptr)
        return;
    const r6600::DataCellTypeParam& p = buffer->GetTypeParam();
    const double period = p.GetSamplePeriod();
    const auto* s = p.GetSettings<r6600::FrespSettings>();
    // The record's sample count follows from the number of spectral lines; without settings it is
    // 0, and the time axes then get no unit.
    const int32_t n = s != nullptr ? r6600::fft_samples_for_lines(s->lines) : 0;
    // n * period is the acquisition time that chooses between ms and s: 2048 samples of 0.0005 s
    // last 1.024 s, so the factor is 0.5 and the unit ms.
    for (SignalWindowProporcional* a : {&timeIn6, &timeOut6})
        SetupTimeAxisFor(a->xAxis, period, n * period, timeUnitText);
    const uint8_t* first = p.GetChannelPtr(0);
    const uint8_t* second = p.GetSecondChannelPtr();
    DrawingStyle& style = drawing_style();
    // The remainder keeps the index within 0..3. Both pointers aim into the shared drawing style
    // and are not owned; without a channel the general colours stand in.
    firstColours = first != nullptr ? &style.Markers.signal[*first % 4] : &style.Markers.general;
    secondColours = second != nullptr ? &style.Markers.signal[*second % 4] : &style.Markers.general;
    f->GetSecondView().SetScale(n, period, 0.0);
    RefitTimeAxes();
}

void CGraphFresp::BuildViews() {
    r6600::DataBufferFresp* f = Fresp();
    if (f == nullptr)
        return;
    r6600::DisplayUnitOptions options;
    options.phaseRange0To360 = instrument_globals().IsPhase0To360();
    options.displayMode = texts::spectrum_detection_mode();
    // Units are set up before the amplitude display is updated and converts below, so the fixed
    // range comes out in the unit the curve is drawn in.
    buffer->SetupDisplayUnits(options);
    const r6600::DataCellGraphSettings& s = buffer->GetDataCell().graphSettings;
    const int32_t v = s.frespView;
    // A view outside 0..7 gets 3, the single-curve views 1 and the rest 2. The test takes kAmpl to
    // kCoh as one run of values, so their order matters.
    heightClass = v < 0 || v > 7 ? 3 : (v >= kAmpl && v <= kCoh ? 1 : 2);
    xUnitText = FreqUnitName();
    // An invalid conversion (dB of a value below the floor) is ignored by SetFixedRange.
    // The display transform's parameters are computed again on its next update, so it is
    // brought up to date before it converts.
    r6600::TransformAmplDisplayUnit& display = f->ResetAmplitudeDisplay();
    display.Update();
    const double amplitudeMax = display.ConvertValue(s.scaleValue);

    const int32_t xScale = s.axeX == 1 ? Axe::kLogarithmic : Axe::kLinear;
    const double xFactor = FreqUnitFactor() * buffer->GetView().step;
    SignalWindowProporcional* frequencyAreas[] = {&ampl0,   &phase0,  &real1,       &imag1,
                                                 &ampl3,   &phase4,  &coh5,        &specIn7,
                                                 &specOut7, &cohOverlay3, &cohOverlay01,
                                                 &cohOverlayImag};
    for (SignalWindowProporcional* a : frequencyAreas) {
        a->xAxis.SetScale(xScale, false);
        a->xAxis.SetFactor(xFactor);
    }
    for (SignalWindowProporcional* a : {&ampl0, &ampl3, &specIn7, &specOut7}) {
        a->yAxis.SetScale(s.axeY, s.axeY == Axe::kDb);
        a->yAxis.SetRangeMode(s.scaleMode);
        a->yAxis.SetDbSpan(s.rangeDb);
        a->yAxis.SetFixedRange(0.0, amplitudeMax);
    }
    phase0.SetPhaseAxis();
    phase4.SetPhaseAxis();
    for (Axe* a : {&real1.yAxis, &imag1.yAxis, &polar2.xAxis, &polar2.yAxis}) {
        a->SetRangeMode(s.scaleMode);
        // Real and imaginary parts have either sign, so the range is symmetric; scaleValue goes in
        // unconverted, unlike the amplitude limit above.
        a->SetFixedRange(-s.scaleValue, s.scaleValue);
    }
    // The time axes are given no fixed limits here, as scaleValue is applied to the response, so a
    // fixed mode is replaced by the default one.
    const int32_t timeMode = s.scaleMode == Axe::kFixedRange ? Axe::kDefaultRange : s.scaleMode;
    timeIn6.yAxis.SetRangeMode(timeMode);
    timeOut6.yAxis.SetRangeMode(timeMode);

    if (v >= 0 && v <= 7) {
        // The view object must work on the window its areas are drawn from: the second one for the
        // time view, the main one otherwise.
        r6600::SampleWindow* window = v == kTime ? &f->GetSecondView() : &buffer->GetView();
        // A new object replaces the previous view, so areas registered for an earlier layout do
        // not pile up.
        view = std::make_unique<ViewDynamics>(&buffer->GetTypeParam(), window);
        switch (v) {
            case kAmplPhase:
                view->AddWindow(&ampl0);
                view->AddWindow(&phase0);
                view->AddWindow(&cohOverlay01);
                break;
            case kRealImag:
                view->AddWindow(&real1);
                view->AddWindow(&imag1);
                view->AddWindow(&cohOverlay01);
                break;
            case kNyquist:
                view->AddWindow(&polar2);
                break;
            case kAmpl:
                view->AddWindow(&ampl3);
                view->AddWindow(&cohOverlay3);
                break;
            case kPhase:
                view->AddWindow(&phase4);
                break;
            case kCoh:
                view->AddWindow(&coh5);
                break;
            case kTime:
                view->AddWindow(&timeIn6);
                view->AddWindow(&timeOut6);
                break;
            default:
                view->AddWindow(&specIn7);
                view->AddWindow(&specOut7);
                break;
        }
    }

    // The frequency areas are linked through the main window and the time areas through the
    // second, so the two kinds of cursor are kept apart.
    frequencyLink.SetCursor(&buffer->GetView(), false);
    frequencyLink.SetAxes(&specIn7.xAxis, &specOut7.xAxis, &ampl3.xAxis, &phase4.xAxis,
                          &coh5.xAxis, &ampl0.xAxis);
    frequencyLink.AddAxes(&phase0.xAxis, &real1.xAxis, &imag1.xAxis, &cohOverlay3.xAxis,
                          &cohOverlay01.xAxis, &cohOverlayImag.xAxis);
    timeLink.SetCursor(&f->GetSecondView(), false);
    timeLink.SetAxes(&timeIn6.xAxis, &timeOut6.xAxis);
    // Real parts appear on the Y axis of one view and the X axis of the polar plot, so these are
    // paired; the imaginary parts are paired likewise.
    ordinateLinks[0].SetAxes(&real1.yAxis, &polar2.xAxis);
    ordinateLinks[1].SetAxes(&imag1.yAxis, &polar2.yAxis);
    ordinateLinks[2].SetAxes(&specIn7.yAxis);
    ordinateLinks[3].SetAxes(&specOut7.yAxis);
    ordinateLinks[4].SetAxes(&timeIn6.yAxis);
    ordinateLinks[5].SetAxes(&timeOut6.yAxis);
    ordinateLinks[6].SetAxes(&ampl0.yAxis, &ampl3.yAxis);
    ordinateLinks[7].SetAxes(&phase0.yAxis, &phase4.yAxis);
    ordinateLinks[8].SetAxes(&coh5.yAxis, &cohOverlay3.yAxis, &cohOverlay01.yAxis,
                             &cohOverlayImag.yAxis);
}

void CGraphFresp::PullNewData() {
    // Cleared before the test for data, so a missing reading resets it too.
    maskChecked = false;
    if (!Complete()) {
        progressText.clear();
        speedText.clear();
        statusMessage.clear();
        return;
    }
    BuildProgressText();
    BuildSpeedText();
    BuildStatusMessage();
}

// --- Drawing ---------------------------------------------------------------------------------

void CGraphFresp::BeginArea(gfx::DrawContext& dc, SignalWindow2D& area, bool phase) {
    // Draws axes and grid and then clips to the plot. A caller's data range must be set before
    // this, since the axes are drawn here, and the clipping lasts until FinishArea.
    area.DrawAxisX(dc, area.plotRect);
    if (phase)
        area.SetPhaseAxis();
    area.DrawAxisY(dc, area.plotRect);
    const bool minor = instrument_globals().graphGrid;
    area.DrawGridX(dc, area.plotRect, minor);
    area.DrawGridY(dc, area.plotRect, minor);
    area.ClipToPlot(dc);
}

void CGraphFresp::FinishArea(gfx::DrawContext& dc, SignalWindow2D& area,
                             const std::wstring& xUnit, const std::wstring& topLeft) {
    // Clipping ends first, so the texts and the read-outs that callers add afterwards are not cut
    // off. An empty xUnit leaves drewXUnitText_ as it is.
    area.ClipOff(dc);
    dc.SelectFont(plot::axis_font());
    if (!xUnit.empty()) {
        draw_text_bottom_right(dc, xUnit, area.plotRect);
        drewXUnitText_ = true;
    }
    draw_text_top_left(dc, topLeft, area.plotRect);
}

void CGraphFresp::DrawMarker(gfx::DrawContext& dc, SignalWindow2D& area,
                             std::span<const double> values, int32_t index) {
    const double y = at(values, index);
    // Covers a cursor outside a short curve as well as a sample that is itself invalid; there is
    // no height to mark.
    if (y == INVALID_VALUE)
        return;
    const bool label = instrument_globals().showCursorValues;
    area.DrawPeakMarker(dc, plot::cursor_pen(), index, y, label, label);
}

void CGraphFresp::DrawSelectedReadout(gfx::DrawContext& dc, const SignalWindow& area) {
    if (selected)
        DrawReadout(dc, area);
}

void CGraphFresp::DrawAmplitudeArea(gfx::DrawContext& dc, SignalWindowProporcional& area,
                                    SignalWindowProporcional& overlay) {
    const r6600::SampleWindow& w = buffer->GetView();
    std::span<const double> a = Fetch(Curve::Amplitude);
    std::span<const double> coh = Fetch(Curve::Coherence);
    // Opens the cursor search for the spectra view, see CursorCurve.
    amplitudeFetched_ = true;
    // The window can reach past the curve; for an empty one last becomes -1 and extremes returns
    // zeros.
    const int32_t last = int32_t(std::min<int64_t>(w.last, int64_t(a.size()) - 1));
    double peak, max;
    extremes(a, w.first, last, peak, max);
    area.yAxis.SetDataRange(0.0, peak, 0.0, max);
    BeginArea(dc, area, false);
    const int32_t cohLast = int32_t(std::min<int64_t>(w.last, int64_t(coh.size()) - 1));
    // Drawn before the amplitude, so the response lies on top. The overlay brings its own 0..1.2
    // axis over the same rectangle.
    if (!coh.empty())
        overlay.DrawCurve(dc, plot::reference_pen(), coh.data(), w.first, cohLast);
    if (!a.empty()) {
        // Line style 1 draws needles, 0 a curve and 2 both, with the curve over the needles.
        const int32_t style = buffer->GetDataCell().graphSettings.frfGraphLines;
        if (style == 1 || style == 2)
            area.DrawNeedles(dc, plot::signal_general_style().pen, a.data(), w.first, last);
        if (style == 0 || style == 2)
            area.DrawCurveTop(dc, drawing_style().Markers.generalLight.pen, a.data(), w.first,
                              last);
    }
    // The measurement's own marks over the response: alarm levels, labelled frequencies and
    // the limit band, whose curves live in the group the band file was loaded into.
    DrawLimitLevels(dc, area);
    DrawFrequencyMarks(dc, area);
    DrawBandMask(dc, area, buffer->GetMainGroup());
    overlay.DrawLevelTick(dc, plot::reference_pen(), 1.0);
    DrawMarker(dc, area, a, w.cursor);
    FinishArea(dc, area, xUnitText, UnitLabel(Curve::Amplitude));
    FormatSpectrumCoherenceReadout(area, overlay, at(a, w.cursor), at(coh, w.cursor), L"A");
    DrawSelectedReadout(dc, area);
    DrawValueTable2(dc, area, GroupOf(Curve::Amplitude));
}

void CGraphFresp::DrawPhaseArea(gfx::DrawContext& dc, SignalWindowProporcional& area) {
    const r6600::SampleWindow& w = buffer->GetView();
    std::span<const double> ph = Fetch(Curve::Phase);
    const int32_t last = int32_t(std::min<int64_t>(w.last, int64_t(ph.size()) - 1));
    // No data range is set: the true makes BeginArea call SetPhaseAxis before the Y axis is drawn.
    BeginArea(dc, area, true);
    if (!ph.empty())
        area.DrawCurve(dc, plot::signal_general_style().pen, ph.data(), w.first, last);
    DrawMarker(dc, area, ph, w.cursor);
    FinishArea(dc, area, xUnitText, PhaseSuffixText());
    FormatPhaseReadout(area, at(ph, w.cursor), L"P");
    DrawSelectedReadout(dc, area);
    DrawValueTable2(dc, area, GroupOf(Curve::Phase));
}

void CGraphFresp::DrawRealImag(gfx::DrawContext& dc) {
    const r6600::SampleWindow& w = buffer->GetView();
    std::span<const double> re = Fetch(Curve::Real);
    std::span<const double> im = Fetch(Curve::Imag);
    std::span<const double> coh = Fetch(Curve::Coherence);
    double pr, mr, pi, mi;
    extremes(re, w.first, w.last, pr, mr);
    extremes(im, w.first, w.last, pi, mi);
    // Both halves take the larger extremes, so heights can be compared: peaks of 3 and 5 give a
    // peak range of -5..5 on both.
    const double p = std::max(pr, pi);
    const double m = std::max(mr, mi);
    struct Part {
        SignalWindowProporcional* area;
        SignalWindowProporcional* overlay;
        std::span<const double> values;
        Curve curve;
        const wchar_t* name;
    };
    // One drawing sequence serves both halves; the coherence is repeated in each, on the overlay
    // that matches its rectangle.
    for (const Part& part : {Part{&real1, &cohOverlay01, re, Curve::Real, L"Re"},
                             Part{&imag1, &cohOverlayImag, im, Curve::Imag, L"Im"}}) {
        part.area->yAxis.SetDataRange(-p, p, -m, m);
        BeginArea(dc, *part.area, false);
        const int32_t cohLast = int32_t(std::min<int64_t>(w.last, int64_t(coh.size()) - 1));
        if (!coh.empty())
            part.overlay->DrawCurve(dc, plot::reference_pen(), coh.data(), w.first, cohLast);
        const int32_t last = int32_t(std::min<int64_t>(w.last, int64_t(part.values.size()) - 1));
        if (!part.values.empty())
            part.area->DrawCurve(dc, plot::signal_general_style().pen, part.values.data(),
                                 w.first, last);
        part.overlay->DrawLevelTick(dc, plot::reference_pen(), 1.0);
        DrawMarker(dc, *part.area, part.values, w.cursor);
        FinishArea(dc, *part.area, xUnitText, UnitLabel(part.curve));
        FormatSpectrumCoherenceReadout(*part.area, *part.overlay, at(part.values, w.cursor),
                                       at(coh, w.cursor), part.name);
        DrawSelectedReadout(dc, *part.area);
        DrawValueTable2(dc, *part.area, GroupOf(part.curve));
    }
}

void CGraphFresp::DrawNyquist(gfx::DrawContext& dc) {
    const r6600::SampleWindow& w = buffer->GetView();
    std::span<const double> re = Fetch(Curve::Real);
    std::span<const double> im = Fetch(Curve::Imag);
    double pr, mr, pi, mi;
    extremes(re, w.first, w.last, pr, mr);
    extremes(im, w.first, w.last, pi, mi);
    // One range for both axes matches the equal-scale layout and keeps the origin centred.
    const double p = std::max(pr, pi);
    const double m = std::max(mr, mi);
    polar2.xAxis.SetDataRange(-p, p, -m, m);
    polar2.yAxis.SetDataRange(-p, p, -m, m);
    BeginArea(dc, polar2, false);
    // Points need a value from both curves, so the shorter one sets the end.
    const int32_t last =
        int32_t(std::min<int64_t>({int64_t(w.last), int64_t(re.size()) - 1, int64_t(im.size()) - 1}));
    if (!re.empty() && !im.empty()) {
        polar2.DrawXY(dc, plot::signal_general_style().pen, re.data(), im.data(), w.first, last);
        const double x = at(re, w.cursor);
        const double y = at(im, w.cursor);
        if (x != INVALID_VALUE && y != INVALID_VALUE)
            polar2.DrawVector(dc, plot::cursor_pen(), x, y);
    }
    // The Nyquist plot has no frequency axis: no X unit text.
    FinishArea(dc, polar2, std::wstring(), UnitLabel(Curve::Imag));
    FormatXYReadout(polar2, at(re, w.cursor), at(im, w.cursor), L"Re", L"Im");
    DrawSelectedReadout(dc, polar2);
    // The polar plot has no frequency axis of its own: the table's lines read as frequencies
    // through view 0's amplitude area, whose X axis every frequency area shares.
    DrawValueTable(dc, polar2, ampl0, GroupOf(Curve::Real), GroupOf(Curve::Imag));
}

void CGraphFresp::DrawCoherence(gfx::DrawContext& dc) {
    const r6600::SampleWindow& w = buffer->GetView();
    std::span<const double> coh = Fetch(Curve::Coherence);
    // The axis is fixed at 0..1.2, so no data range is computed.
    BeginArea(dc, coh5, false);
    const int32_t last = int32_t(std::min<int64_t>(w.last, int64_t(coh.size()) - 1));
    if (!coh.empty())
        coh5.DrawCurve(dc, plot::reference_pen(), coh.data(), w.first, last);
    DrawMarker(dc, coh5, coh, w.cursor);
    FinishArea(dc, coh5, xUnitText, std::wstring());
    FormatCoherenceReadout(coh5, at(coh, w.cursor), L"Coh");
    DrawSelectedReadout(dc, coh5);
    DrawValueTable2(dc, coh5, GroupOf(Curve::Coherence));
}

void CGraphFresp::DrawTimeView(gfx::DrawContext& dc) {
    r6600::DataBufferFresp* f = Fresp();
    r6600::SampleWindow& w = f->GetSecondView();
    std::span<const double> tin = Fetch(Curve::TimeIn);
    std::span<const double> tout = Fetch(Curve::TimeOut);
    const r6600::DataCellTypeParam& p = buffer->GetTypeParam();
    const auto* s = p.GetSettings<r6600::FrespSettings>();
    const int32_t n = s != nullptr ? r6600::fft_samples_for_lines(s->lines) : 0;
    struct Block {
        SignalWindowProporcional* area;
        std::span<const double> values;
        Curve curve;
        const ColorSet* colours;
        const r6600::TimeWindow* window;
        const wchar_t* name;
    };
    // Pairs each signal with its channel's colours and its weighting window; a null window makes
    // DrawWeightingWindow return at once.
    const Block blocks[] = {
        {&timeIn6, tin, Curve::TimeIn, firstColours, s != nullptr ? &s->window : nullptr, L"in"},
        {&timeOut6, tout, Curve::TimeOut, secondColours, s != nullptr ? &s->window2 : nullptr,
         L"out"}};
    for (const Block& b : blocks) {
        double peak, max;
        extremes(b.values, w.first, w.last, peak, max);
        // The signals swing about zero, hence symmetric limits; each block has its own, as input
        // and output may differ in unit.
        b.area->yAxis.SetDataRange(-peak, peak, -max, max);
    }
    // The limits must match the record before ApplyTriggerOffset clamps the cursor to them.
    w.SetScale(n, p.GetSamplePeriod(), 0.0);
    RefitTimeAxes();
    // The first call may move the shared cursor and notes the trigger in the window; the second
    // finds the same trigger and just sets its own axis offset.
    for (const Block& b : blocks)
        ApplyTriggerOffset(*b.area, w, w.lowest, w.highest);
    for (const Block& b : blocks) {
        BeginArea(dc, *b.area, false);
        const int32_t last = int32_t(std::min<int64_t>(w.last, int64_t(b.values.size()) - 1));
        const gfx::PenPtr pen =
            b.colours != nullptr ? b.colours->pen : plot::signal_general_style().pen;
        if (!b.values.empty())
            b.area->DrawCurve(dc, pen, b.values.data(), w.first, last);
        DrawTriggerTick(dc, *b.area);
        DrawWeightingWindow(dc, *b.area, b.window, w.highest);
        DrawMarker(dc, *b.area, b.values, w.cursor);
        FinishArea(dc, *b.area, timeUnitText, UnitLabel(b.curve));
        FormatTimeReadout(*b.area, w.cursor, at(b.values, w.cursor), b.name);
        DrawSelectedReadout(dc, *b.area);
    }
}

void CGraphFresp::DrawSpectra(gfx::DrawContext& dc) {
    const r6600::SampleWindow& w = buffer->GetView();
    // 1 selects needles, any other value a curve. The response has a separate setting,
    // frfGraphLines.
    const bool needles = buffer->GetDataCell().graphSettings.graphLines == 1;
    struct Spectrum {
        SignalWindowProporcional* area;
        Curve curve;
        const ColorSet* colours;
        const wchar_t* name;
    };
    for (const Spectrum& sp : {Spectrum{&specIn7, Curve::SpecIn, firstColours, L"in"},
                               Spectrum{&specOut7, Curve::SpecOut, secondColours, L"out"}}) {
        std::span<const double> v = Fetch(sp.curve);
        const int32_t last = int32_t(std::min<int64_t>(w.last, int64_t(v.size()) - 1));
        double peak, max;
        extremes(v, w.first, last, peak, max);
        // Input and output are scaled separately, unlike the real and imaginary parts.
        sp.area->yAxis.SetDataRange(0.0, peak, 0.0, max);
        BeginArea(dc, *sp.area, false);
        const gfx::PenPtr pen =
            sp.colours != nullptr ? sp.colours->pen : plot::signal_general_style().pen;
        if (!v.empty()) {
            if (needles)
                sp.area->DrawNeedles(dc, pen, v.data(), w.first, last);
            else
                sp.area->DrawCurve(dc, pen, v.data(), w.first, last);
        }
        DrawMarker(dc, *sp.area, v, w.cursor);
        FinishArea(dc, *sp.area, xUnitText, UnitLabel(sp.curve));
        FormatSpectrumReadout(*sp.area, at(v, w.cursor), sp.name);
        DrawSelectedReadout(dc, *sp.area);
        DrawValueTable2(dc, *sp.area, GroupOf(sp.curve));
    }
}

void CGraphFresp::DrawPlot(gfx::DrawContext& dc) {
    // Reset for each drawing; FinishArea sets it when an area writes an X unit, so after a Nyquist
    // view it stays false.
    drewXUnitText_ = false;
    if (Fresp() == nullptr)
        return;
    switch (View()) {
        case kAmplPhase:
            DrawAmplitudeArea(dc, ampl0, cohOverlay01);
            DrawPhaseArea(dc, phase0);
            break;
        case kRealImag:
            DrawRealImag(dc);
            break;
        case kNyquist:
            DrawNyquist(dc);
            break;
        case kAmpl:
            DrawAmplitudeArea(dc, ampl3, cohOverlay3);
            break;
        case kPhase:
            DrawPhaseArea(dc, phase4);
            break;
        case kCoh:
            DrawCoherence(dc);
            break;
        case kTime:
            DrawTimeView(dc);
            break;
        case kAmplitudes:
            DrawSpectra(dc);
            break;
        // An unknown view draws no area, but the status message is still drawn.
        default:
            break;
    }
    // View 0's amplitude area lies over the upper half in every view.
    DrawStatusMessageBelow(dc, ampl0);
}
