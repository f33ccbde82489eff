/*
 * Draws one spectrum measurement as amplitude lines, phase lines or its time block, and answers
 * the cursor, zoom and scroll keys for the view that is shown. ConfigureFromMeasurement and
 * BuildViews set up axes, units and tables for a buffer, PullNewData drops values derived from the
 * previous result, and DrawPlot derives them again when a view needs them. Curves, totals, peaks
 * and synch energies are kept between drawings. The amplitude and phase views share the buffer's
 * main window and cursor, while the time view has its own in view2, so key methods first ask which
 * view is active.
 */
#include "graphs/graph_spectrum.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include "core/app_constants.h"
#include "dsp/signal_statistics.h"
#include "graphs/plot_style.h"
#include "graphs/view.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "params/bearing_definition.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer_spec.h"
#include "storage/reference.h"
#include "storage/sample_window.h"
#include "system/gui/text_measure.h"
#include "texts/number_texts.h"
#include "texts/subtype_texts.h"
#include "texts/unit_factors.h"
#include "texts/value_formats.h"

namespace {

// Marks total, timePeak and timeRms as not yet derived. An RMS or an absolute peak is never
// negative, so no computed result can equal it.
constexpr double kNotComputed = -DBL_MAX;

// Turns a line index into the number shown on the axis: first through the axis's display
// conversion, then through its value scaling. inverse_x undoes the two steps in the opposite
// order, so a change in one needs its counterpart in the other.
double display_x(const Axe& axis, double index) {
    return axis.GetValues().ToAxisValue(axis_display_value(axis, index));
}

double inverse_x(const Axe& axis, double value) {
    // INVALID_VALUE and anything above it stand for "no value" and come back as INVALID_VALUE, so
    // a failed conversion does not turn into a line position.
    if (value >= INVALID_VALUE)
        return INVALID_VALUE;
    const Transform* chain = axis.GetDisplayChain();
    return chain != nullptr ? chain->Invert(axis.GetValues().FromAxisValue(value)) : value;
}

// Largest value of values[from .. n - 1] and its position counted from `from`.
double max_from(const double* values, int32_t n, int32_t from, int32_t& position) {
    // An empty range leaves position 0 and returns -INVALID_VALUE. Of equal maxima the first one
    // wins, because the comparison is strict. With from = 3 and the largest value at index 10 the
    // position is 7, so a caller has to add `from` again to get the line.
    position = 0;
    double best = -INVALID_VALUE;
    for (int32_t i = std::max(from, 0); i < n; ++i)
        if (values[i] > best) {
            best = values[i];
            position = i - from;
        }
    return best;
}

bool show_cursor_values() {
    return instrument_globals().showCursorValues;
}

}  // namespace

CGraphSpectrum::CGraphSpectrum()
    : total(kNotComputed), timePeak(kNotComputed), timeRms(kNotComputed) {
    heightClass = 1;
    // The grids borrow the font: the graph keeps it alive while they use it.
    gridFont_ = plot::axis_font();
    peakTable.Setup(6, 2, gridFont_.get());
    synchTable.Setup(5, 3, gridFont_.get());
    // Both tables get one column width, measured from a sample number in the grid font plus 5
    // pixels. Without a font the width is 40.
    const int32_t width =
        gridFont_ ? measure_text_with_font(gridFont_, r6600::kSpectrumSampleValue).cx + 5 : 40;
    peakTable.SetAllWidths(width);
    synchTable.SetAllWidths(width);
    // The phase axis keeps a fixed range and refuses zoom. The Y key methods match this by
    // answering false in the phase view.
    phaseArea.yAxis.SetRangeMode(Axe::kFixedRange);
    phaseArea.yAxis.EnableZoom(false);
    timeArea.xAxis.SetMaxMargin(1.0);
}

CGraphSpectrum::~CGraphSpectrum() = default;

// Null when there is no buffer or the buffer is of another type. The small getters and key methods
// test for that, while the drawing helpers rely on DrawPlot having tested it.
r6600::DataBufferSpec* CGraphSpectrum::Spec() const {
    return dynamic_cast<r6600::DataBufferSpec*>(buffer);
}

// Dereferences the buffer without a test, so a caller must know that there is one. CursorType,
// IsTimeView and IsPhaseView check it first.
const r6600::DataCellGraphSettings& CGraphSpectrum::Settings() const {
    return buffer->GetDataCell().graphSettings;
}

int32_t CGraphSpectrum::CursorType() const {
    return buffer ? Settings().spectrumCursor : 0;
}

// The trendView setting picks the view: 1 is the time block, 2 the phase, and any other value the
// amplitude spectrum.
bool CGraphSpectrum::IsTimeView() const {
    return buffer != nullptr && Settings().trendView == 1;
}

bool CGraphSpectrum::IsPhaseView() const {
    return buffer != nullptr && Settings().trendView == 2;
}

// --- Key interface ------------------------------------------------------------------------

void CGraphSpectrum::DisableCursorAtMax(bool alsoLinked) {
    // Returning when the flag is already off also keeps the linked graphs from being told again.
    if (!cursorAtMax)
        return;
    cursorAtMax = false;
    if (alsoLinked)
        DisableCursorAtMaxInLinkedGraphs();
}

bool CGraphSpectrum::CanDecreaseCursorStep() {
    if (buffer == nullptr || !buffer->IsDataValid() || !HasCursorStep() || IsTimeView())
        return false;
    const int32_t t = CursorType();
    // Only the sideband and delta cursors have a step that can shrink. It stops at 1, the same
    // floor that DecreaseCursorStep applies.
    return (t == kCursorSideband || t == kCursorDelta) && buffer->GetView().span > 1;
}

bool CGraphSpectrum::CanIncreaseCursorStep() {
    if (buffer == nullptr || !buffer->IsDataValid() || !HasCursorStep() || IsTimeView())
        return false;
    const r6600::SampleWindow& w = buffer->GetView();
    switch (CursorType()) {
        // The limits match the clamps in IncreaseCursorStep. A sideband step may grow up to the
        // highest line, while a delta span must also end within the valid lines: with highest 800
        // and the cursor at 700 it can grow to 100.
        case kCursorSideband:
            return w.span < w.highest;
        case kCursorDelta:
            return w.cursor + w.span < w.highest;
        default:
            return false;
    }
}

// Hands out the address of the time view's cursor inside the buffer. Whoever writes through it
// moves the cursor directly, without the clamping and scrolling of FitTimeWindow, and must not
// keep it longer than the buffer lives.
int32_t* CGraphSpectrum::GetBandCursorPtr() {
    r6600::DataBufferSpec* s = Spec();
    return s ? &s->view2.cursor : nullptr;
}

int32_t CGraphSpectrum::GetBandFirst() {
    r6600::DataBufferSpec* s = Spec();
    return s ? s->view2.lowest : 0;
}

int32_t CGraphSpectrum::GetBandLast() {
    r6600::DataBufferSpec* s = Spec();
    return s ? s->view2.highest : 0;
}

r6600::SampleWindow* CGraphSpectrum::GetBandWindow() {
    r6600::DataBufferSpec* s = Spec();
    return s ? &s->view2 : nullptr;
}

bool CGraphSpectrum::CanMoveCursorRight() {
    // In the time view the keys work on view2 and in the other two views on the main window
    // through the base class. The cursor, zoom and scroll queries along X all follow this split,
    // so a new one has to make the same choice.
    if (IsTimeView()) {
        r6600::DataBufferSpec* s = Spec();
        return s && s->IsDataValid() && s->view2.cursor < s->view2.highest;
    }
    return CGraphDynamic::CanMoveCursorRight();
}

bool CGraphSpectrum::CanMoveCursorLeft() {
    if (IsTimeView()) {
        r6600::DataBufferSpec* s = Spec();
        return s && s->IsDataValid() && s->view2.cursor > s->view2.lowest;
    }
    return CGraphDynamic::CanMoveCursorLeft();
}

bool CGraphSpectrum::CanZoomInX() {
    if (IsTimeView()) {
        r6600::DataBufferSpec* s = Spec();
        // The window must be longer than minZoomCount, which stops repeated zooming before it has
        // no samples left to show.
        return s && s->IsDataValid() && s->view2.last - s->view2.first > minZoomCount;
    }
    return CGraphDynamic::CanZoomInX();
}

bool CGraphSpectrum::CanZoomOutX() {
    if (IsTimeView()) {
        r6600::DataBufferSpec* s = Spec();
        return s && s->IsDataValid() &&
               (s->view2.first > s->view2.lowest || s->view2.last < s->view2.highest);
    }
    return CGraphDynamic::CanZoomOutX();
}

bool CGraphSpectrum::CanMoveXLeft() {
    if (IsTimeView()) {
        r6600::DataBufferSpec* s = Spec();
        return s && s->IsDataValid() && s->view2.first > s->view2.lowest;
    }
    return CGraphDynamic::CanMoveXLeft();
}

bool CGraphSpectrum::CanMoveXRight() {
    if (IsTimeView()) {
        r6600::DataBufferSpec* s = Spec();
        return s && s->IsDataValid() && s->view2.last < s->view2.highest;
    }
    return CGraphDynamic::CanMoveXRight();
}

namespace {

bool view_inside_full(const Axe& a) {
    // True as soon as the view differs from the full range in either limit, which is what leaves
    // something to zoom out to.
    return a.GetView() != a.GetFullRange();
}

}  // namespace

bool CGraphSpectrum::CanZoomInY() {
    // The phase view is turned away before the axis is chosen. Otherwise the choice below would
    // fall on the amplitude axis, which is not on screen then.
    if (buffer == nullptr || !buffer->IsDataValid() || IsPhaseView())
        return false;
    return (IsTimeView() ? timeArea : amplArea).yAxis.CanZoom();
}

bool CGraphSpectrum::CanZoomOutY() {
    if (buffer == nullptr || !buffer->IsDataValid() || IsPhaseView())
        return false;
    const Axe& a = (IsTimeView() ? timeArea : amplArea).yAxis;
    return a.IsZoomEnabled() && view_inside_full(a);
}

bool CGraphSpectrum::CanMoveYUp() {
    if (buffer == nullptr || !buffer->IsDataValid() || IsPhaseView())
        return false;
    const Axe& a = (IsTimeView() ? timeArea : amplArea).yAxis;
    // Moving up needs hidden range above the view, moving down hidden range below it, so a fully
    // zoomed-out axis answers false to both.
    return a.GetView().second < a.GetFullRange().second;
}

bool CGraphSpectrum::CanMoveYDown() {
    if (buffer == nullptr || !buffer->IsDataValid() || IsPhaseView())
        return false;
    const Axe& a = (IsTimeView() ? timeArea : amplArea).yAxis;
    return a.GetView().first > a.GetFullRange().first;
}

void CGraphSpectrum::MoveCursorLeft(int32_t repeat) {
    r6600::DataBufferSpec* s = Spec();
    if (!IsTimeView() || s == nullptr) {
        CGraphDynamic::MoveCursorLeft(repeat);
        return;
    }
    r6600::SampleWindow& w = s->view2;
    // The area looks for the next cursor position in the raw time block, within the valid range
    // and with the visible window at hand. FitTimeWindow then scrolls if the cursor has left that
    // window.
    w.cursor = timeArea.NextPeakLeft(s->timeBlock.data(), w.lowest, w.highest, w.cursor, w.first,
                                     w.last, repeat, instrument_globals().cursorType == 0, true);
    FitTimeWindow();
}

void CGraphSpectrum::MoveCursorRight(int32_t repeat) {
    r6600::DataBufferSpec* s = Spec();
    if (!IsTimeView() || s == nullptr) {
        CGraphDynamic::MoveCursorRight(repeat);
        return;
    }
    r6600::SampleWindow& w = s->view2;
    w.cursor = timeArea.NextPeakRight(s->timeBlock.data(), w.lowest, w.highest, w.cursor, w.first,
                                      w.last, repeat, instrument_globals().cursorType == 0, true);
    FitTimeWindow();
}

// The step grows with the key repeat count and depends on the number of visible lines, so a
// zoomed-in view can be stepped more finely. The buffer must exist, as it is read without a test.
int32_t CGraphSpectrum::StepSize(int32_t repeat) const {
    const r6600::SampleWindow& w = buffer->GetView();
    return ComputeStepFor(repeat, &amplArea, w.last - w.first);
}

void CGraphSpectrum::DecreaseCursorStep(int32_t repeat) {
    const int32_t t = CursorType();
    if (t != kCursorSideband && t != kCursorDelta)
        return;
    r6600::SampleWindow& w = buffer->GetView();
    // The span does not fall below 1: a span of 5 with a step of 20 becomes 1 and not -15. A span
    // of zero would put the sidebands on the cursor line itself.
    w.span = std::max(1, w.span - StepSize(repeat));
}

void CGraphSpectrum::IncreaseCursorStep(int32_t repeat) {
    r6600::SampleWindow& w = buffer->GetView();
    const int32_t t = CursorType();
    if (t == kCursorSideband)
        w.span = std::min(w.span + StepSize(repeat), w.highest);
    else if (t == kCursorDelta)
        w.span = std::min(w.span + StepSize(repeat), w.highest - w.cursor);
}

void CGraphSpectrum::SetTimeWindow(int32_t first, int32_t last, bool keepOnEqual) {
    r6600::DataBufferSpec* s = Spec();
    if (s == nullptr)
        return;
    r6600::SampleWindow& w = s->view2;
    // The length is taken before any shift, so that scrolling against an end keeps the zoom. With
    // a valid range of 0 to 1023, a request for -100 to 411 becomes 0 to 511, and 800 to 1311
    // becomes 512 to 1023.
    const int32_t length = last - first;
    // Moved inside the valid range keeping the length, then clipped.
    if (first < w.lowest) {
        first = w.lowest;
        last = first + length;
    }
    if (last > w.highest) {
        last = w.highest;
        first = last - length;
    }
    // This cut takes effect only when the requested window is longer than the valid range. The
    // shifts above cannot fit it in then, and the window becomes the whole range.
    first = std::max(first, w.lowest);
    last = std::min(last, w.highest);
    // With keepOnEqual an unchanged window returns early and the axis is left as it is. Zooming in
    // asks for that, the other callers set the axis again in any case.
    if (keepOnEqual && first == w.first && last == w.last)
        return;
    w.first = first;
    w.last = last;
    timeArea.xAxis.SetFixedRange(w.first, w.last);
}

void CGraphSpectrum::FitTimeWindow() {
    r6600::DataBufferSpec* s = Spec();
    if (s == nullptr)
        return;
    r6600::SampleWindow& w = s->view2;
    // The inner max keeps the upper bound from falling below the lower one when the block is
    // empty, because std::clamp requires ordered bounds.
    w.cursor = std::clamp(w.cursor, w.lowest, std::max(w.lowest, w.highest));
    const int32_t length = w.last - w.first;
    int32_t first = w.first, last = w.last;
    // A cursor outside the window pulls the window after it and ends up near its middle, with the
    // length unchanged. With a window of 0 to 511 and the cursor at 600, last becomes 600 + 255 =
    // 855 and first 344.
    if (w.cursor < w.first) {
        first = w.cursor - length / 2;
        last = first + length;
    } else if (w.cursor > w.last) {
        last = w.cursor + length / 2;
        first = last - length;
    }
    SetTimeWindow(first, last, false);
}

void CGraphSpectrum::ZoomOutX() {
    r6600::DataBufferSpec* s = Spec();
    if (!IsTimeView() || s == nullptr) {
        CGraphDynamic::ZoomOutX();
        return;
    }
    r6600::SampleWindow& w = s->view2;
    // The zoom writes the new limits into view2 directly. Passing the same limits to SetTimeWindow
    // afterwards clips them to the valid range and brings the axis into line.
    r6600::SampleWindow::ZoomOutAroundCursor(w);
    SetTimeWindow(w.first, w.last, false);
}

void CGraphSpectrum::ZoomInX() {
    r6600::DataBufferSpec* s = Spec();
    if (!IsTimeView() || s == nullptr) {
        CGraphDynamic::ZoomInX();
        return;
    }
    const r6600::SampleWindow& w = s->view2;
    const int32_t length = w.last - w.first;
    // A quarter of the length on either side of the cursor halves the window. With 0 to 1000 and
    // the cursor at 500 it becomes 250 to 750. With the cursor at 100 the request of -150 to 350
    // is shifted to 0 to 500.
    SetTimeWindow(w.cursor - length / 4, w.cursor + length / 4, true);
}

void CGraphSpectrum::ZoomInY() {
    // The time signal zooms its axis by the plain ZoomIn, while the amplitude axis is zoomed at
    // 0.0, the lower end of the data range that UpdateSeries gives it.
    if (IsTimeView())
        timeArea.yAxis.ZoomIn();
    else
        amplArea.yAxis.ZoomInAt(0.0);
}

void CGraphSpectrum::ZoomOutY() {
    if (IsTimeView())
        timeArea.yAxis.ZoomOut();
    else
        amplArea.yAxis.ZoomOutAt(0.0);
}

void CGraphSpectrum::MoveXLeft(int32_t repeat) {
    r6600::DataBufferSpec* s = Spec();
    if (!IsTimeView() || s == nullptr) {
        CGraphDynamic::MoveXLeft(repeat);
        return;
    }
    const r6600::SampleWindow& w = s->view2;
    // One key press scrolls by a fifth of the visible length, so most of the old picture stays in
    // sight: 1000 to 2000 becomes 800 to 1800. The repeat count matters only to the base class.
    // Under five samples of length the integer division gives 0 and nothing moves.
    const int32_t d = (w.last - w.first) / 5;
    SetTimeWindow(w.first - d, w.last - d, false);
}

void CGraphSpectrum::MoveXRight(int32_t repeat) {
    r6600::DataBufferSpec* s = Spec();
    if (!IsTimeView() || s == nullptr) {
        CGraphDynamic::MoveXRight(repeat);
        return;
    }
    const r6600::SampleWindow& w = s->view2;
    const int32_t d = (w.last - w.first) / 5;
    SetTimeWindow(w.first + d, w.last + d, false);
}

void CGraphSpectrum::MoveYUp(int32_t) {
    (IsTimeView() ? timeArea : amplArea).yAxis.ShiftUp();
}

void CGraphSpectrum::MoveYDown(int32_t) {
    (IsTimeView() ? timeArea : amplArea).yAxis.ShiftDown();
}

// Passes the buffer's main window on to the amplitude and phase axes together, so switching
// between them keeps the zoom. The time axis is not touched here, because it follows view2 through
// SetTimeWindow.
void CGraphSpectrum::OnXWindowChanged() {
    if (buffer == nullptr)
        return;
    const r6600::SampleWindow& w = buffer->GetView();
    amplArea.xAxis.SetFixedRange(w.first, w.last);
    phaseArea.xAxis.SetFixedRange(w.first, w.last);
}

void CGraphSpectrum::LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t) {
    amplArea.showYLabels = showYAxis;
    const gfx::Rect r(left, top, right, bottom);
    // The three areas lie on the same rectangle, since only one of them is drawn at a time.
    // Switching the view therefore needs no new layout.
    amplArea.SetArea(r, 1, true);
    timeArea.SetArea(r, 1, true);
    phaseArea.SetArea(r, 1, true);
}

// --- Configuration and data ---------------------------------------------------------------

void CGraphSpectrum::ConfigureFromMeasurement() {
    CGraphDynamic::ConfigureFromMeasurement();
    if (buffer == nullptr)
        return;
    const r6600::DataCellTypeParam& p = buffer->GetTypeParam();
    skippedLines = p.IsEnvelope() ? instrument_globals().zeroEnvLines : 0;
    orderMode = p.IsOrderSpectrum();
    // For an order spectrum this is only a first value, as the step is then in orders. PullNewData
    // replaces it once the speed of a result is known.
    hzPerLine = buffer->GetView().step;
    const double period = p.GetSamplePeriod();
    SetupTimeAxisFor(timeArea.xAxis, period, buffer->GetAcquisitionTime(), timeUnitText);
    if (r6600::DataBufferSpec* s = Spec()) {
        // A negative block length is raised to 0 before the scale is set. The x axis is set
        // afterwards because it takes its limits from the window.
        s->view2.SetScale(std::max(s->timeBlockLength, 0), period, 0.0);
        timeArea.xAxis.SetFixedRange(s->view2.first, s->view2.last);
    }
    const texts::SynchTableSection& t = texts::SynchTable();
    synchTable.SetWidth(0, 0);
    synchTable.SetCell(L"", 0, 0, false);
    synchTable.SetCell(t.SubSynch, 1, 0, true);
    synchTable.SetCell(t.Synch, 2, 0, true);
    synchTable.SetCell(t.NonSynch, 3, 0, true);
    synchTable.SetCell(t.Elect, 4, 0, true);
    synchTable.SetCell(r6600::kPercentSign, 0, 2, true);
    const r6600::Reference* ref = buffer->GetLoadedReference();
    const auto* spectrum = dynamic_cast<const r6600::ReferenceSpectrum*>(ref);
    // Points into the reference that the buffer has loaded and does not own it. A missing
    // reference, or one of another kind, gives null, and then no reference curve is drawn.
    reference = spectrum != nullptr ? &spectrum->data : nullptr;
    const double step = buffer->GetView().step;
    // The axes count the offset in lines, not in frequency: a start of -1000 with a step of 2.5
    // gives -400. A step of 0 would divide by zero, so the offset is 0 then.
    const double offset = step != 0.0 ? buffer->GetView().offset / step : 0.0;
    amplArea.xAxis.SetOffset(offset);
    phaseArea.xAxis.SetOffset(offset);
    peaks.clear();
}

// Sets units, factors and scales for the chosen settings and drops the cached curves and peaks,
// whose conversion depends on them. The next drawing builds them again.
void CGraphSpectrum::BuildViews() {
    if (buffer == nullptr)
        return;
    const r6600::DataCellTypeParam& p = buffer->GetTypeParam();
    const double step = buffer->GetView().step;
    if (orderMode) {
        xSymbol = L"ord";
        xUnitText = L"ord";
        amplArea.xAxis.SetFactor(step);
        phaseArea.xAxis.SetFactor(step);
        const r6600::DataCellGraphSettings& s = Settings();
        // Order spectra accept only the outputs 0 and 1. The changed copy goes through the
        // buffer's setter and not into the settings directly, so that the buffer can register the
        // change.
        if (s.fftOutput != 0 && s.fftOutput != 1) {
            // An order axis has no density: the settings go back to the amplitude spectrum
            // (which marks the project item changed).
            r6600::DataCellGraphSettings copy = s;
            copy.fftOutput = 0;
            buffer->SetGraphSettings(copy);
        }
    } else {
        xSymbol = L"f";
        xUnitText = FreqUnitName();
        amplArea.xAxis.SetFactor(FreqUnitFactor() * step);
        phaseArea.xAxis.SetFactor(FreqUnitFactor() * step);
    }
    // A two-sided spectrum gets scale 0 whatever the setting says, and so does a setting above 1.
    // Only 0 and 1 of a one-sided spectrum are taken over.
    const int32_t xScale = p.IsTwoSided() ? 0 : (Settings().axeX <= 1 ? Settings().axeX : 0);
    amplArea.xAxis.SetScale(xScale, false);
    phaseArea.xAxis.SetScale(xScale, false);
    amplArea.yAxis.SetupAmplitudeAxis(buffer->GetDataCell());
    amplitudeTitle = noYUnit ? std::wstring() : amplArea.yAxis.GetTitle();
    phaseArea.SetPhaseAxis();
    timeArea.yAxis.SetupSymmetricAxis(buffer->GetDataCell());
    yUnitText = noYUnit ? std::wstring() : timeArea.yAxis.GetTitle();
    // The feedback objects are given the addresses of windows and axes. The windows live in the
    // buffer, so this has to run again when the graph gets another buffer.
    spectrumFeedback.SetCursor(&buffer->GetView(), false);
    spectrumFeedback.SetAxes(&amplArea.xAxis, &phaseArea.xAxis);
    if (r6600::DataBufferSpec* s = Spec()) {
        timeFeedback.SetCursor(&s->view2, false);
        timeFeedback.SetAxes(&timeArea.xAxis);
    }
    amplFeedback.SetAxes(&amplArea.yAxis);
    phaseFeedback.SetAxes(&phaseArea.yAxis);
    timeOrdinateFeedback.SetAxes(&timeArea.yAxis);
    peaks.clear();
    amplCurve.Reset();
    minCurve.Reset();
    phaseCurve.Reset();
    refCurve.Reset();
}

void CGraphSpectrum::PullNewData() {
    // Forgets the totals and the synch energies even without a buffer or valid data. They are
    // worked out at the next drawing that needs them, so several drawings of one result share the
    // work.
    total = timePeak = timeRms = kNotComputed;
    synchComputed = false;
    if (buffer == nullptr)
        return;
    if (!buffer->IsDataValid()) {
        // Data reset for a new run: no count of the last result's averages stays in the
        // header while the new ones come in.
        averagesText.clear();
        progressText.clear();
        speedText.clear();
        statusMessage.clear();
        // The automatic ranges start over with a new run, so that a large value of the last one
        // does not keep the new curve small.
        amplArea.yAxis.ResetAutoRange();
        timeArea.yAxis.ResetAutoRange();
        amplCurve.Reset();
        minCurve.Reset();
        phaseCurve.Reset();
        refCurve.Reset();
        return;
    }
    maskChecked = false;
    BuildProgressText();
    BuildSpeedText();
    BuildStatusMessage();
    // The step of an order spectrum is in orders, so the frequency per line is the speed times the
    // step: 25 Hz with 0.1 order per line gives 2.5 Hz. The speed can differ from result to
    // result, hence the update at each pull.
    if (orderMode)
        hzPerLine = buffer->GetHeader().GetSpeed() * buffer->GetView().step;
}

// --- Drawing ------------------------------------------------------------------------------

void CGraphSpectrum::DrawPlot(gfx::DrawContext& dc) {
    // The click view of the previous drawing is dropped first. If the drawing ends early, for want
    // of a spectrum buffer or of time samples, no view remains that refers to an old window.
    view.reset();
    if (Spec() == nullptr)
        return;
    if (IsTimeView())
        DrawTimeView(dc);
    else if (IsPhaseView())
        DrawPhaseView(dc);
    else
        DrawAmplitudeView(dc);
}

double CGraphSpectrum::LineFrequency(double line) const {
    return buffer->GetView().offset + line * hzPerLine;
}

void CGraphSpectrum::UpdateSeries() {
    r6600::DataBufferSpec* s = Spec();
    // The line count and the vector's size can differ, and the smaller one bounds the reads from
    // the amplitude vector.
    const int32_t n = std::min<int32_t>(s->lineCount, int32_t(s->amplitude.size()));
    const r6600::DataRecordHeader& h = s->GetHeader();
    // The 64-bit record time is split into its low and high halves and joined by the data length.
    // This triple goes with each source pointer as the identity of the record, so a drawing of an
    // unchanged record can keep its converted curves.
    const int32_t record[3] = {int32_t(h.GetRecordTime()), int32_t(h.GetRecordTime() >> 32),
                               h.GetDataLength()};
    const AmplConversion conversion{amplArea.yAxis.GetConversionOrder(), s->GetView().offset,
                                    hzPerLine};
    auto ref_of = [&](const std::vector<double>& v, int32_t count) {
        return SpectrumDataRef{v.data(), count, {record[0], record[1], record[2]}};
    };
    const bool hasMax = !s->maxSpectrum.empty();
    // Update tells whether the curve was converted anew. Only then are the maximum, the reference
    // curve and the peak list renewed, so a redraw that merely moves the cursor skips this work.
    if (amplCurve.Update(ref_of(s->amplitude, n), conversion)) {
        // With a maximum spectrum present its peak sets the scale further down, so this search is
        // needed only for the position that cursorAtMax uses. The skipped first lines of an
        // envelope spectrum take no part in either.
        if (!hasMax || cursorAtMax)
            maxShown = max_from(amplCurve.Result(), n, skippedLines, maxPosition);
        maxReference = 0.0;
        if (reference != nullptr && !reference->empty()) {
            refCurve.Update(ref_of(*reference, int32_t(reference->size())), conversion);
            int32_t at = 0;
            maxReference =
                max_from(refCurve.Result(), int32_t(reference->size()), skippedLines, at);
        }
        peaks.clear();
    }
    if (!s->minSpectrum.empty())
        minCurve.Update(
            ref_of(s->minSpectrum, std::min<int32_t>(n, int32_t(s->minSpectrum.size()))),
            conversion);
    if (hasMax) {
        const int32_t m = std::min<int32_t>(n, int32_t(s->maxSpectrum.size()));
        if (maxCurve.Update(ref_of(s->maxSpectrum, m), conversion)) {
            int32_t at = 0;
            maxShown = max_from(maxCurve.Result(), m, skippedLines, at);
        }
    }
    // The axis covers the reference as well as the measured curve, so a reference higher than the
    // signal is not cut off.
    amplArea.yAxis.SetDataRange(0.0, std::max(maxShown, maxReference), INVALID_VALUE,
                                INVALID_VALUE);
    // The total is the root of the summed squares over the noise bandwidth of the window, which
    // makes up for the energy that a window spreads over neighbouring lines. Values 3 and 4 with a
    // bandwidth of 1.5 give sqrt(25 / 1.5), about 4.08.
    if (total == kNotComputed && amplCurve.Result() != nullptr) {
        const r6600::SampleWindow& w = s->GetView();
        double sum = 0.0;
        for (int32_t i = std::max(w.lowest, 0); i <= std::min(w.highest, n - 1); ++i)
            sum += amplCurve.Result()[i] * amplCurve.Result()[i];
        total = std::sqrt(sum / s->GetTypeParam().GetWindowNoiseBandwidth());
    }
    if (cursorAtMax && maxPosition > 0) {
        // Through the click view, as a mouse click would: the buffer's cursor moves and the
        // cursor listeners hear of it.
        if (auto* v = dynamic_cast<ViewDynamics*>(view.get()))
            v->SetCursorIndex(skippedLines + maxPosition);
        else
            s->GetView().cursor = skippedLines + maxPosition;
        NotifyCursorListeners();
    }
}

void CGraphSpectrum::UpdateMirror() {
    const r6600::SampleWindow& w = buffer->GetView();
    if (buffer->GetHeader().Get<double>(r6600::DataRecordHeader::kOffsetAbscissaStart) < 0.0) {
        zeroLine = Spec()->lineCount / 2;
        mirrorCursor = 2 * zeroLine - w.cursor;
        // A mirror outside the lines has no value to show: it counts as none.
        if (mirrorCursor < w.lowest || mirrorCursor > w.highest)
            mirrorCursor = -1;
    } else {
        zeroLine = 0;
        mirrorCursor = w.cursor;
    }
}

bool CGraphSpectrum::HasMirror() const {
    // True only for a mirror that exists and differs from the cursor. One-sided spectra set both
    // equal, and so does a cursor on the zero line, so neither gets a second marker. UpdateMirror
    // must have run for the present cursor.
    return buffer != nullptr && mirrorCursor >= 0 && mirrorCursor != buffer->GetView().cursor;
}

void CGraphSpectrum::DrawAmplitudeView(gfx::DrawContext& dc) {
    r6600::DataBufferSpec* s = Spec();
    r6600::SampleWindow& w = s->GetView();
    // The view is made before UpdateSeries, because a cursor that follows the maximum is moved
    // through it. As w is a reference, the axis limits set below already include a window that
    // moved with the cursor.
    view = std::make_unique<ViewDynamics>(&s->GetTypeParam(), &w);
    view->AddWindow(&amplArea);
    UpdateSeries();
    amplArea.xAxis.SetFixedRange(w.first, w.last);
    const InstrumentGlobals& g = instrument_globals();
    const bool minor = g.graphGrid && CursorType() == kCursorSingle;
    amplArea.DrawAxisX(dc, amplArea.plotRect);
    if (showYAxis) {
        amplArea.DrawAxisY(dc, amplArea.plotRect);
        amplArea.DrawGridX(dc, amplArea.plotRect, minor);
        amplArea.DrawGridY(dc, amplArea.plotRect, minor);
    }
    amplArea.ClipToPlot(dc);
    const bool hasMin = !s->minSpectrum.empty() && minCurve.Result() != nullptr;
    const bool hasMax = !s->maxSpectrum.empty() && maxCurve.Result() != nullptr;
    const gfx::PenPtr channelPen =
        channelColours.empty() ? plot::signal_general_style().pen : channelColours[0]->pen;
    const double* values = amplCurve.Result();
    // The visible window may reach past the lines that exist, so curves end at the last line at
    // most.
    const int32_t lastLine = std::min(w.last, s->lineCount - 1);
    drewNeedles_ = false;
    if (values != nullptr) {
        // Needles are used only for a single curve. With a minimum or maximum spectrum the values
        // are drawn as curves, the current one last so that it lies on top.
        if (Settings().graphLines == 1 && !hasMin && !hasMax) {
            amplArea.DrawNeedles(dc, channelPen, values, w.first, lastLine);
            drewNeedles_ = true;
        } else {
            if (hasMax)
                amplArea.DrawCurve(dc, plot::signal_general_style().pen, maxCurve.Result(), w.first,
                                   lastLine);
            if (hasMin)
                amplArea.DrawCurve(dc, plot::signal_general_style().pen, minCurve.Result(), w.first,
                                   lastLine);
            amplArea.DrawCurve(dc, channelPen, values, w.first, lastLine);
        }
    }
    // A reference is drawn only if it has as many lines as the spectrum. Otherwise its line
    // numbers would stand for other frequencies, and lastLine could lie beyond its end.
    if (reference != nullptr && int32_t(reference->size()) == s->lineCount &&
        refCurve.Result() != nullptr)
        amplArea.DrawCurveTop(dc, plot::reference_pen(), refCurve.Result(), w.first, lastLine);
    // Cursor, marks, tables and limits are drawn while the clip to the plot is active, so none of
    // them spills over the axes. The unit texts and the readout follow after ClipOff.
    DrawCursorAmplitude(dc);
    DrawBearingMarks(dc);
    DrawPeakTable(dc);
    const r6600::DataCellTypeParam& p = s->GetTypeParam();
    if (!p.IsTwoSided() && !clickPlacesCursor && Settings().synchTable != 0 && !p.IsEnvelope() &&
        p.GetQvmxFsPtr() == nullptr)
        DrawSynchTable(dc);
    DrawLimitLevels(dc, amplArea);
    DrawFrequencyMarks(dc, amplArea);
    amplArea.ClipOff(dc);
    dc.SelectFont(plot::axis_font());
    draw_text_bottom_right(dc, xUnitText, amplArea.plotRect);
    if (showYAxis)
        draw_text_top_left(dc, amplitudeTitle, amplArea.plotRect);
    DrawReadout(dc, amplArea);
    DrawStatusMessageBelow(dc, amplArea);
}

double CGraphSpectrum::ShownTotal(double value) const {
    if (value >= INVALID_VALUE)
        return INVALID_VALUE;
    const double v = axis_display_value(amplArea.yAxis, value);
    if (v >= INVALID_VALUE)
        return INVALID_VALUE;
    // A total belongs to a band and not to a single line, so the axis's density divisor is
    // multiplied back in. Invalid values were returned above and are not scaled.
    return v * amplArea.yAxis.GetDensityDivisor();
}

std::wstring CGraphSpectrum::NumberText(double value) const {
    return format_graph_value(value);
}

std::vector<double> CGraphSpectrum::HarmonicLines(int32_t cursorLine) const {
    std::vector<double> lines;
    if (buffer == nullptr)
        return lines;
    const int32_t lastVisible = buffer->GetView().last;
    const double d = display_x(amplArea.xAxis, cursorLine);
    const int32_t n = int32_t(default_graph_record().harmonicLines);
    for (int32_t k = 2; k <= n; ++k) {
        const double product = d >= INVALID_VALUE ? INVALID_VALUE : k * d;
        const double p = inverse_x(amplArea.xAxis, product);
        // The multiples move away from the cursor, so the first one that is invalid or outside the
        // view ends the search.
        if (p >= INVALID_VALUE || p < 0.0 || p > lastVisible)
            break;
        lines.push_back(p);
    }
    return lines;
}

std::vector<int32_t> CGraphSpectrum::SidebandLines(int32_t cursorLine, int32_t step, int32_t low,
                                                   int32_t high) const {
    std::vector<int32_t> lines;
    const int32_t n = int32_t(default_graph_record().sidebandLines);
    for (int32_t i = 1; i <= n; ++i) {
        const int64_t line = int64_t(cursorLine) + int64_t(i) * step;
        if (line < low || line > high)
            break;
        lines.push_back(int32_t(line));
    }
    for (int32_t i = 1; i <= n; ++i) {
        const int64_t line = int64_t(cursorLine) - int64_t(i) * step;
        if (line < low || line > high)
            break;
        lines.push_back(int32_t(line));
    }
    return lines;
}

void CGraphSpectrum::DrawSingleCursors(gfx::DrawContext& dc, SignalWindow2D& area,
                                       const double* values) {
    const bool label = show_cursor_values();
    const int32_t c = buffer->GetView().cursor;
    // The mirror is drawn first, so the real cursor stays on top where the two come close. Both
    // indexes must lie within the values, which the calling methods check for the cursor before
    // they get here.
    if (HasMirror())
        area.DrawPeakMarker(dc, plot::cursor_mirrored_pen(), mirrorCursor, values[mirrorCursor],
                            label, label);
    area.DrawPeakMarker(dc, plot::cursor_pen(), c, values[c], label, label);
}

void CGraphSpectrum::DrawHarmonicCursors(gfx::DrawContext& dc, SignalWindow2D& area,
                                         const double* values) {
    const bool label = show_cursor_values();
    auto draw_set = [&](int32_t line, const gfx::PenPtr& dotted, const gfx::PenPtr& solid) {
        for (double p : HarmonicLines(line))
            area.DrawMarkerXPen(dc, dotted, p);
        area.DrawPeakMarker(dc, solid, line, values[line], label, label);
    };
    if (HasMirror())
        draw_set(mirrorCursor, plot::cursor_mirrored_dotted_pen(), plot::cursor_mirrored_pen());
    draw_set(buffer->GetView().cursor, plot::cursor_dotted_pen(), plot::cursor_pen());
}

void CGraphSpectrum::DrawSidebandCursors(gfx::DrawContext& dc, SignalWindow2D& area,
                                         const double* values) {
    // The step is made valid before it is read, because the sideband positions are multiples of
    // it.
    EnsureCursorStep();
    const bool label = show_cursor_values();
    const r6600::SampleWindow& w = buffer->GetView();
    const int32_t step = w.span;
    if (zeroLine > 0 && mirrorCursor >= 0) {
        const bool above = zeroLine < mirrorCursor;
        for (int32_t line :
             SidebandLines(mirrorCursor, step, above ? zeroLine : 0, above ? w.last : zeroLine))
            area.DrawMarkerXPen(dc, plot::cursor_mirrored_dotted_pen(), line);
        area.DrawPeakMarker(dc, plot::cursor_mirrored_pen(), mirrorCursor, values[mirrorCursor],
                            label, label);
    }
    // For a one-sided spectrum zeroLine is 0, so this is false and the sidebands may lie between 0
    // and the last visible line.
    const bool below = w.cursor < zeroLine;
    for (int32_t line :
         SidebandLines(w.cursor, step, below ? 0 : zeroLine, below ? zeroLine : w.last))
        area.DrawMarkerXPen(dc, plot::cursor_dotted_pen(), line);
    area.DrawPeakMarker(dc, plot::cursor_pen(), w.cursor, values[w.cursor], label, label);
}

void CGraphSpectrum::FormatCursorReadout(const SignalWindow2D& area, const double* values,
                                         const std::wstring& label, double totalValue, double speed,
                                         bool delta, bool mirror) {
    const r6600::SampleWindow& w = buffer->GetView();
    // Pairs such as "x/y" appear only if the caller allows a mirror and one exists. Otherwise the
    // same fields carry a single value.
    const bool two = mirror && HasMirror();
    const double x = display_x(area.xAxis, w.cursor);
    std::wstring text;
    if (two)
        text = fmt::sprintf(L"%s=%s/%s; ", xSymbol, format_fixed4(x),
                            format_fixed4(display_x(area.xAxis, mirrorCursor)));
    else
        text = fmt::sprintf(L"%s=%s; ", xSymbol, format_fixed4(x));
    if (delta) {
        text += fmt::sprintf(L"d=%s; ", format_fixed4(w.span * area.xAxis.GetFactor()));
    } else if (speed != 0.0 && !orderMode) {
        // The shown x already contains the frequency unit factor, so the speed is given it too and
        // it cancels out. With a factor of 60 and a speed of 25 Hz, x = 3000 gives 3000 / 1500 =
        // order 2. An order axis skips this, as x is the order itself.
        const double unit = FreqUnitFactor() * speed;
        if (two)
            text += fmt::sprintf(L"ord=%s/%s; ", format_fixed3(x / unit),
                                 format_fixed3(display_x(area.xAxis, mirrorCursor) / unit));
        else
            text += fmt::sprintf(L"ord=%s; ", format_fixed3(x / unit));
    }
    if (two)
        text += fmt::sprintf(L"%s=%s/%s", label,
                             NumberText(axis_display_value(area.yAxis, values[w.cursor])),
                             NumberText(axis_display_value(area.yAxis, values[mirrorCursor])));
    else
        text += fmt::sprintf(L"%s=%s", label,
                             NumberText(axis_display_value(area.yAxis, values[w.cursor])));
    // The phase view passes 0.0 as the total, which leaves this part out of its readout.
    if (totalValue > 0.0)
        text += fmt::sprintf(L"; tot=%s", NumberText(ShownTotal(totalValue)));
    readoutText = text;
}

void CGraphSpectrum::DrawCursorAmplitude(gfx::DrawContext& dc) {
    r6600::SampleWindow& w = buffer->GetView();
    const double* values = amplCurve.Result();
    drewDeltaEnd_ = false;
    // These tests protect the direct reads of values[w.cursor] in the helpers below. When one
    // fails, the method returns without a marker and leaves the readout text as it was.
    if (!cursorShown || values == nullptr || w.cursor < w.lowest || w.cursor > w.highest ||
        w.cursor >= Spec()->lineCount)
        return;
    const double speed = GetSpeed();
    // Mirror and zero line are worked out anew here, after the cursor has its final place for this
    // drawing and before the helpers read them.
    UpdateMirror();
    switch (CursorType()) {
        case kCursorSingle:
            DrawSingleCursors(dc, amplArea, values);
            FormatCursorReadout(amplArea, values, L"Y", total, speed, false, true);
            break;
        case kCursorHarmonic:
            DrawHarmonicCursors(dc, amplArea, values);
            FormatCursorReadout(amplArea, values, L"Y", total, speed, false, true);
            break;
        case kCursorSideband:
            DrawSidebandCursors(dc, amplArea, values);
            FormatCursorReadout(amplArea, values, L"Y", total, speed, true, true);
            break;
        case kCursorDelta: {
            EnsureCursorStep();
            const int32_t end =
                std::min(w.cursor + w.span, std::min(w.highest, Spec()->lineCount - 1));
            double sum = 0.0;
            for (int32_t i = w.cursor; i <= end; ++i)
                sum += values[i] * values[i];
            const double b = std::sqrt(sum / Spec()->GetTypeParam().GetWindowNoiseBandwidth());
            lastBandTotal_ = b;
            // The end marker is drawn only inside the visible window. The band value still covers
            // the hidden lines.
            if (w.cursor + w.span <= w.last) {
                amplArea.DrawMarkerXPen(dc, plot::cursor_dotted_pen(), w.cursor + w.span);
                drewDeltaEnd_ = true;
            }
            const bool label = show_cursor_values();
            amplArea.DrawPeakMarker(dc, plot::cursor_pen(), w.cursor, values[w.cursor], label,
                                    label);
            const double x = display_x(amplArea.xAxis, w.cursor);
            const std::wstring d = format_fixed4(w.span * amplArea.xAxis.GetFactor());
            if (speed == 0.0 || orderMode)
                readoutText =
                    fmt::sprintf(L"%s=%s; d=%s; b=%s; tot=%s", xSymbol, format_fixed4(x), d,
                                 NumberText(ShownTotal(b)), NumberText(ShownTotal(total)));
            else
                readoutText =
                    fmt::sprintf(L"%s=%s; ord=%s; d=%s; b=%s; tot=%s", xSymbol, format_fixed4(x),
                                 format_fixed3(x / (FreqUnitFactor() * speed)), d,
                                 NumberText(ShownTotal(b)), NumberText(ShownTotal(total)));
            break;
        }
        default:
            break;
    }
}

std::vector<CGraphSpectrum::BearingMark> CGraphSpectrum::BearingMarks() const {
    std::vector<BearingMark> marks;
    // Written as a negated comparison so that a NaN is refused too. The division by hzPerLine
    // below needs a value above zero.
    if (buffer == nullptr || channelCodes.empty() || !(hzPerLine > 0.0))
        return marks;
    const r6600::ChannelBearing* record = instrument().GetChannelRecord(channelCodes[0]);
    if (record == nullptr)
        return marks;
    double s = GetSpeed();
    bool assumed = false;
    // Without a measured speed the frequency at the cursor is taken as the shaft speed, so the
    // user can try speeds by moving the cursor. The SPEED mark then shows no value, because the
    // speed is only assumed.
    if (!(s > 0.0)) {
        s = LineFrequency(buffer->GetView().cursor);
        assumed = true;
    }
    const r6600::BearingDefinition& b = record->bearing;
    const double start = buffer->GetView().offset;
    auto add = [&](const wchar_t* label, double f, bool showValue) {
        // The frequency becomes a position in lines that need not be whole: 107 Hz with a start of
        // 0 and 2.5 Hz per line lies at 42.8.
        marks.push_back({label, (f - start) / hzPerLine, showValue});
    };
    add(L"FTF", s * b.GetFtfFactor(record->IsOuterRaceRotating()), true);
    add(L"SPEED", s, !assumed);
    add(L"BSF2", 2.0 * s * b.GetBsfFactor(), true);
    add(L"BPFO", s * b.GetBpfoFactor(), true);
    add(L"BPFI", s * b.GetBpfiFactor(), true);
    return marks;
}

void CGraphSpectrum::DrawBearingMarks(gfx::DrawContext& dc) {
    if (buffer->GetTypeParam().IsTwoSided() || clickPlacesCursor)
        return;
    // The "Bearing Faults" choice; the period flags draw the period lines about the cursor.
    if (Settings().bearingFaults == 0)
        return;
    for (const BearingMark& m : BearingMarks())
        amplArea.DrawMarkerLabel(dc, m.line, m.label, m.showValue, true);
}

gfx::Rect CGraphSpectrum::TableRect() const {
    // Both tables use the plot rectangle, with room left for the axis text at the bottom and one
    // text line below the top of the title.
    gfx::Rect r = amplArea.plotRect;
    r.bottom -= plot::AxisTextHeight();
    r.top = amplArea.titleRect.top + amplArea.lineHeight + 1;
    return r;
}

void CGraphSpectrum::FillPeakTable() {
    peakTable.SetCell(xUnitText, 0, 0, false);
    peakTable.SetCell(amplitudeTitle, 0, 1, true);
    const double* values = amplCurve.Result();
    const int32_t n =
        values ? std::min<int32_t>(Spec()->lineCount, int32_t(Spec()->amplitude.size())) : 0;
    FindPeaks(values, n, peaks, 5);
    for (int32_t r = 1; r <= 5; ++r) {
        // The loop reads five entries without asking for the size, so it relies on FindPeaks to
        // leave at least that many in peaks, even for an empty spectrum.
        const SpectrumPeak& p = peaks[size_t(r - 1)];
        peakTable.SetCell(NumberText(display_x(amplArea.xAxis, p.line)), r, 0, false);
        peakTable.SetCell(NumberText(axis_display_value(amplArea.yAxis, p.value)), r, 1, false);
    }
}

void CGraphSpectrum::DrawPeakTable(gfx::DrawContext& dc) {
    if (clickPlacesCursor || Settings().peakList == 0)
        return;
    // An empty list is the sign that the peaks are out of date. UpdateSeries and BuildViews clear
    // it, and the table is filled again only then.
    if (peaks.empty())
        FillPeakTable();
    const gfx::Rect rect = TableRect();
    dc.SelectPen(plot::axes_pen());
    dc.SelectBrush(gfx::Brush::Create(plot::background_colour()));
    const int rows = peakTable.Draw(dc, rect);
    // The grid reports how many rows it drew, heading included, so r is the number of peaks shown.
    // The connecting lines belong to the single cursor only, since the other cursor types draw
    // lines of their own.
    const int r = rows - 1;
    if (r <= 0 || CursorType() != kCursorSingle)
        return;
    const gfx::Rect& drawn = peakTable.DrawnRect();
    const int32_t h = peakTable.RowHeight();
    dc.SelectPen(plot::cursor_dotted_pen());
    for (int32_t i = 1; i <= r && size_t(i) <= peaks.size(); ++i) {
        const SpectrumPeak& p = peaks[size_t(i - 1)];
        const int32_t x = amplArea.XPixelRounded(p.line);
        // A peak at or behind the table gets no line, since it would run across the numbers.
        if (x >= drawn.left)
            continue;
        // The line leaves the table at the middle of the peak's row: with top 40, row height 14
        // and i = 2 it is 40 + 28 + 7 = 75. It runs level to the peak's x and goes down only if
        // the peak lies lower than that.
        const int32_t y = drawn.top + h * i + h / 2;
        dc.MoveTo({drawn.left, y});
        dc.LineTo({x, y});
        const int32_t py = amplArea.YPixelRounded(p.value);
        if (py > y)
            dc.LineTo({x, py});
    }
}

void CGraphSpectrum::FillSynchTable() {
    // Set even if the energies turn out invalid, so a failed calculation is not repeated at each
    // drawing. PullNewData clears it for the next result.
    synchComputed = true;
    const InstrumentGlobals& g = instrument_globals();
    SynchInputs in;
    in.values = amplCurve.Result();
    in.count =
        in.values ? std::min<int32_t>(Spec()->lineCount, int32_t(Spec()->amplitude.size())) : 0;
    // The total comes from UpdateSeries, which has to run earlier in the same drawing.
    // DrawAmplitudeView keeps that order.
    in.total = total;
    in.startHz = buffer->GetView().offset;
    in.hzPerLine = hzPerLine;
    in.speedHz = GetSpeed();
    in.utilityHz = g.utilityFreq;
    in.noiseBandwidth = buffer->GetTypeParam().GetWindowNoiseBandwidth();
    in.halfBand = synch_half_band(g.bandLines, g.bandHz, hzPerLine);
    synchValid = in.values != nullptr && ComputeSynchEnergies(in, synchRows);
    for (int32_t r = 0; r < kSynchRows; ++r) {
        // Without usable inputs the cells are overwritten with the invalid text, so no numbers of
        // an earlier result stay in the table.
        if (!synchValid) {
            synchTable.SetCell(format_fixed3(INVALID_VALUE), r + 1, 1, false);
            synchTable.SetCell(format_fixed3(INVALID_VALUE), r + 1, 2, false);
            continue;
        }
        synchTable.SetCell(NumberText(ShownTotal(synchRows[r].value)), r + 1, 1, false);
        synchTable.SetCell(format_fixed2_or_invalid(synchRows[r].percent), r + 1, 2, false);
    }
    synchTable.SetCell(amplitudeTitle, 0, 1, true);
}

void CGraphSpectrum::DrawSynchTable(gfx::DrawContext& dc) {
    if (!synchComputed)
        FillSynchTable();
    dc.SelectPen(plot::axes_pen());
    dc.SelectBrush(gfx::Brush::Create(plot::background_colour()));
    synchTable.Draw(dc, TableRect());
}

void CGraphSpectrum::DrawCursorPhase(gfx::DrawContext& dc) {
    const r6600::SampleWindow& w = buffer->GetView();
    const double* values = phaseCurve.Result();
    // The phase has its own length, so the cursor is checked against the phase vector and not
    // against the line count.
    if (!cursorShown || values == nullptr || w.cursor < w.lowest || w.cursor > w.highest ||
        w.cursor >= int32_t(Spec()->phase.size()))
        return;
    const double speed = GetSpeed();
    UpdateMirror();
    // The mirror was checked only against the valid window. It is dropped here if the phase vector
    // ends before it, as the helpers read its value directly.
    if (HasMirror() && mirrorCursor >= int32_t(Spec()->phase.size()))
        mirrorCursor = -1;
    switch (CursorType()) {
        case kCursorSingle:
            DrawSingleCursors(dc, phaseArea, values);
            FormatCursorReadout(phaseArea, values, L"P", 0.0, speed, false, true);
            break;
        case kCursorHarmonic:
            DrawHarmonicCursors(dc, phaseArea, values);
            FormatCursorReadout(phaseArea, values, L"P", 0.0, speed, false, true);
            break;
        case kCursorSideband:
            DrawSidebandCursors(dc, phaseArea, values);
            FormatCursorReadout(phaseArea, values, L"P", 0.0, speed, true, true);
            break;
        case kCursorDelta: {
            EnsureCursorStep();
            if (w.cursor + w.span <= w.last)
                phaseArea.DrawMarkerXPen(dc, plot::cursor_dotted_pen(), w.cursor + w.span);
            const bool label = show_cursor_values();
            phaseArea.DrawPeakMarker(dc, plot::cursor_pen(), w.cursor, values[w.cursor], label,
                                     label);
            FormatPhaseReadout(phaseArea, values[w.cursor], L"P");
            break;
        }
        default:
            break;
    }
}

void CGraphSpectrum::DrawPhaseView(gfx::DrawContext& dc) {
    r6600::DataBufferSpec* s = Spec();
    r6600::SampleWindow& w = s->GetView();
    const int32_t n = std::min<int32_t>(s->lineCount, int32_t(s->phase.size()));
    const r6600::DataRecordHeader& h = s->GetHeader();
    PhaseConversion conversion{amplArea.yAxis.GetConversionOrder(), 0,
                               uint8_t(h.IsAgainstRotation() ? 1 : 0)};
    // The rotation direction is part of the conversion, next to the conversion order of the
    // amplitude axis. The record identity is built as in UpdateSeries.
    phaseCurve.Update(
        {s->phase.data(),
         n,
         {int32_t(h.GetRecordTime()), int32_t(h.GetRecordTime() >> 32), h.GetDataLength()}},
        conversion);
    view = std::make_unique<ViewDynamics>(&s->GetTypeParam(), &w);
    view->AddWindow(&phaseArea);
    phaseArea.xAxis.SetFixedRange(w.first, w.last);
    phaseArea.DrawAxisX(dc, phaseArea.plotRect);
    phaseArea.SetPhaseAxis();
    phaseArea.DrawAxisY(dc, phaseArea.plotRect);
    const bool minor = instrument_globals().graphGrid && CursorType() == kCursorSingle;
    phaseArea.DrawGridX(dc, phaseArea.plotRect, minor);
    phaseArea.DrawGridY(dc, phaseArea.plotRect, minor);
    phaseArea.ClipToPlot(dc);
    const gfx::PenPtr pen =
        channelColours.empty() ? plot::signal_general_style().pen : channelColours[0]->pen;
    if (phaseCurve.Result() != nullptr && n > 0)
        phaseArea.DrawCurve(dc, pen, phaseCurve.Result(), w.first, std::min(w.last, n - 1));
    DrawCursorPhase(dc);
    phaseArea.ClipOff(dc);
    dc.SelectFont(plot::axis_font());
    draw_text_bottom_right(dc, xUnitText, phaseArea.plotRect);
    draw_text_top_left(dc, PhaseSuffixText(), phaseArea.plotRect);
    DrawReadout(dc, phaseArea);
    DrawStatusMessageBelow(dc, phaseArea);
}

void CGraphSpectrum::DrawTimeView(gfx::DrawContext& dc) {
    r6600::DataBufferSpec* s = Spec();
    const int32_t n = std::min<int32_t>(s->timeBlockLength, int32_t(s->timeBlock.size()));
    // With no samples the range search below would dereference the end of the block, so the
    // drawing stops here.
    if (n <= 0)
        return;
    const double* block = s->timeBlock.data();
    const auto [lo, hi] = std::minmax_element(block, block + n);
    timeArea.yAxis.SetDataRange(*lo, *hi, INVALID_VALUE, INVALID_VALUE);
    r6600::SampleWindow& tw = s->view2;
    const double period = s->GetTypeParam().GetSamplePeriod();
    // The window takes its scale from the samples that are really there. This comes before the
    // trigger offset, the axis and the RMS, which use its limits.
    tw.SetScale(n, period, 0.0);
    ApplyTriggerOffset(timeArea, tw, tw.lowest, tw.highest);
    timeArea.xAxis.SetFixedRange(tw.first, tw.last);
    view = std::make_unique<ViewDynamics>(&s->GetTypeParam(), &tw);
    view->AddWindow(&timeArea);
    // RMS and peak cover the whole valid block and not the zoomed part, so they are found once per
    // result and kept while the user scrolls.
    if (timeRms == kNotComputed) {
        timeRms = rms_in_range(block, tw.lowest, tw.highest, n, 0.0);
        timePeak = peak_abs_in_range(block, tw.lowest, tw.highest, n, 0.0);
    }
    timeArea.DrawAxisX(dc, timeArea.plotRect);
    timeArea.DrawAxisY(dc, timeArea.plotRect);
    const bool minor = instrument_globals().graphGrid;
    timeArea.DrawGridX(dc, timeArea.plotRect, minor);
    timeArea.DrawGridY(dc, timeArea.plotRect, minor);
    timeArea.ClipToPlot(dc);
    const gfx::PenPtr pen =
        channelColours.empty() ? plot::signal_general_style().pen : channelColours[0]->pen;
    timeArea.DrawCurve(dc, pen, block, tw.first, std::min(tw.last, n - 1));
    if (HasPreTrigger()) {
        // The trigger tick is drawn only if its sample lies in the visible window, both ends
        // included.
        const int32_t k = PreTriggerSamples();
        if (k >= tw.first && k <= tw.last)
            timeArea.DrawTopTick(dc, k);
    }
    DrawWeightingWindow(dc, timeArea, s->GetTypeParam().GetWindowPtr(), tw.highest);
    // The cursor is clamped for this drawing only. The stored one may lie outside the block when a
    // new result is shorter, and it is left unchanged.
    const int32_t c = std::clamp(tw.cursor, 0, n - 1);
    const bool label = show_cursor_values();
    timeArea.DrawPeakMarker(dc, plot::cursor_pen(), c, block[c], label, label);
    timeArea.ClipOff(dc);
    dc.SelectFont(plot::axis_font());
    draw_text_bottom_right(dc, timeUnitText, timeArea.plotRect);
    draw_text_top_left(dc, yUnitText, timeArea.plotRect);
    FormatTimeReadoutTotals(timeArea, c, block[c], L"Y", timeRms, timePeak);
    DrawReadout(dc, timeArea);
    DrawStatusMessageBelow(dc, timeArea);
}
