// The key interface of CGraph: base queries and actions, the guarded Do... operations, the
// key-action objects and the settings dialog.

#include <algorithm>
#include <cmath>

#include "instrument/instrument_globals.h"
#include "core/signal_vector.h"
#include "graphs/graph.h"
#include "graphs/graph_host.h"
#include "graphs/graph_settings_dialog.h"
#include "graphs/trend_state.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer.h"
#include "storage/sample_window.h"
#include "widgets/soft_key_manager.h"

namespace {

// The global repeat level of the soft-key manager (0 on a fresh press).
int32_t repeat_level() {
    return soft_key_manager().HeldSteps();
}

// The numbers are repeated as plain literals in the BandKey instantiations at the end, so
// reordering these values would rebind those keys to other operations.
enum BandOp { kShiftDown = 0, kShiftUp = 1, kShorten = 2, kLengthen = 3 };

}  // namespace

// --- Base queries and data ---------------------------------------------------------------

bool CGraph::HasSettingsDialog() {
    // The dialog exists only once a runner has been installed; OpenSettingsDialog asks this first.
    return static_cast<bool>(graph_settings_runner());
}

// With no buffer the base queries answer null or 0, so callers may ask them at any time; the base
// move actions, by contrast, need a buffer.
const double* CGraph::GetCursorData() {
    return buffer ? buffer->GetValues() : nullptr;
}

int32_t CGraph::GetCursorLast() {
    return buffer ? buffer->GetView().highest : 0;
}

int32_t CGraph::GetCursorFirst() {
    return buffer ? buffer->GetView().lowest : 0;
}

int32_t* CGraph::GetCursorIndexPtr() {
    return buffer ? &buffer->GetView().cursor : nullptr;
}

int32_t CGraph::GetRangeFirst() {
    return buffer ? buffer->GetView().lowest : 0;
}

int32_t CGraph::GetRangeLast() {
    return buffer ? buffer->GetView().highest : 0;
}

// --- Steps ---------------------------------------------------------------------------------

int32_t CGraph::ComputeStepFor(int32_t repeat, const SignalWindow2D* area, int32_t span) {
    // Without a plot area there is no pixel scale, so the step is one sample and the repeat level
    // is ignored.
    if (area == nullptr)
        return 1;
    const int32_t w = area->plotRect.right - area->plotRect.left;
    // Samples per pixel, rounded down but at least 1, so that one step is visible when many
    // samples share a pixel: a span of 4000 over 800 pixels gives 5, a span of 300 gives 1. The
    // width test also keeps an area not yet laid out from dividing by zero.
    const int32_t k = w <= 0 ? 1 : std::max(1, span / w);
    // The step grows by one unit for each five repeat levels: with k = 5, levels 0 to 4 step 5
    // samples and level 7 steps (7 / 5 + 1) * 5 = 10.
    return (repeat / 5 + 1) * k;
}

int32_t CGraph::ComputeBandStep(int32_t repeat, const SignalWindow2D* area, int32_t span) {
    return ComputeStepFor(repeat, area, span);
}

int32_t CGraph::ComputeStep(int32_t repeat) {
    if (buffer == nullptr)
        return 1;
    const r6600::SampleWindow& w = buffer->GetView();
    // The scale comes from the visible window, not the whole record, so zooming in makes the steps
    // finer.
    return ComputeStepFor(repeat, GetCursorPlotArea(), w.last - w.first);
}

void CGraph::EnsureCursorStep() {
    // A span below 1 counts as not set and is replaced by the buffer's samples per period; a step
    // already chosen is kept.
    if (buffer != nullptr && buffer->GetView().span < 1)
        buffer->GetView().span = buffer->GetSamplesPerPeriod();
}

// --- Base actions --------------------------------------------------------------------------

void CGraph::ClampCursor() {
    if (buffer == nullptr)
        return;
    // A cursor outside the visible window scrolls the window to it, keeping the width, instead of
    // being pulled back to the edge. Window 100 .. 199 with the cursor at 90: n = 99, so first =
    // 90 - 49 = 41 and last = 140, before fitting.
    r6600::SampleWindow& w = buffer->GetView();
    const int32_t n = w.last - w.first;
    if (w.cursor < w.first) {
        w.first = w.cursor - n / 2;
        w.last = w.first + n;
        FitXWindow();
    } else if (w.cursor > w.last) {
        w.last = w.cursor + n / 2;
        w.first = w.last - n;
        FitXWindow();
    }
    // The inner max keeps the upper bound from falling below the lower one, for which std::clamp
    // is undefined; with an empty range the cursor lands on its first index.
    const int32_t cmin = GetCursorFirst();
    w.cursor = std::clamp(w.cursor, cmin, std::max(cmin, GetCursorLast()));
    // Fitting may have shifted the window again, so the cursor is finally held inside what is
    // visible.
    w.cursor = std::clamp(w.cursor, w.first, std::max(w.first, w.last));
}

void CGraph::MoveCursorLeft(int32_t repeat) {
    // Needs a buffer: Guarded has tested it before the action runs, and a direct caller must do
    // the same.
    r6600::SampleWindow& w = buffer->GetView();
    // With a plot area the search picks the new index from the curve, the index limits, the
    // visible window and the repeat level; without one the cursor goes a single sample whatever
    // the repeat.
    if (SignalWindow2D* area = GetCursorPlotArea())
        w.cursor =
            area->NextPeakLeft(GetCursorData(), GetCursorFirst(), GetCursorLast(), w.cursor,
                               w.first, w.last, repeat, instrument_globals().cursorType == 0, true);
    else
        --w.cursor;
    // Clamping comes before the notification so that listeners read the final index and window.
    ClampCursor();
    NotifyCursorListeners();
}

void CGraph::MoveCursorRight(int32_t repeat) {
    r6600::SampleWindow& w = buffer->GetView();
    if (SignalWindow2D* area = GetCursorPlotArea())
        w.cursor = area->NextPeakRight(GetCursorData(), GetCursorFirst(), GetCursorLast(), w.cursor,
                                       w.first, w.last, repeat,
                                       instrument_globals().cursorType == 0, true);
    else
        ++w.cursor;
    ClampCursor();
    NotifyCursorListeners();
}

void CGraph::ZoomInX() {
    r6600::SampleWindow& w = buffer->GetView();
    w.CentreCursor();
    // Half the inclusive sample count, rounded up, but not below minZoomCount. Window 100 .. 199
    // gives (99 + 2) / 2 = 50 samples; around cursor 150 that is 125 .. 174.
    const int32_t width = std::max(minZoomCount, (w.last - w.first + 2) / 2);
    w.first = w.cursor - width / 2;
    w.last = w.first + width - 1;
    FitXWindow();
}

void CGraph::ZoomOutX() {
    r6600::SampleWindow& w = buffer->GetView();
    w.CentreCursor();
    // Twice the inclusive count, limited to the samples there are: 125 .. 174 gives 49 * 2 + 2 =
    // 100, and around cursor 150 the window is 100 .. 199 again.
    const int32_t width = std::min(w.count, (w.last - w.first) * 2 + 2);
    w.first = w.cursor - width / 2;
    w.last = w.first + width - 1;
    // A window centred near either end can reach past the data, for instance with a negative
    // first, so it is fitted afterwards.
    FitXWindow();
}

void CGraph::MoveXLeft(int32_t repeat) {
    r6600::SampleWindow& w = buffer->GetView();
    const int32_t step = ComputeStep(repeat);
    // Both edges take the same step, so the width survives the move; the limits are left to
    // FitXWindow.
    w.first -= step;
    w.last -= step;
    FitXWindow();
}

void CGraph::MoveXRight(int32_t repeat) {
    r6600::SampleWindow& w = buffer->GetView();
    const int32_t step = ComputeStep(repeat);
    w.first += step;
    w.last += step;
    FitXWindow();
}

// --- Time-weighting windows --------------------------------------------------------------

double CGraph::BandSamplePeriod() {
    // The 0.0 without a buffer is refused by the period tests in BandQuery and BandAction.
    return buffer ? buffer->GetTypeParam().GetSamplePeriod() : 0.0;
}

// The sample index that stands for a window start of 0 ms; window lengths are counted from 0
// instead.
int32_t CGraph::BandStartBase() {
    return buffer ? buffer->GetHeader().Get<int32_t>(r6600::DataRecordHeader::kOffsetTriggerOffset)
                  : 0;
}

namespace {

// Pointers obtained from the parameter set handed to band_record, to be used only while that set
// lives. Both are null when the channel has no usable window.
struct BandRecord {
    float* start = nullptr;
    float* length = nullptr;
};

// The window record of channel 0 or 1 when it exists with mode 2 or 3.
BandRecord band_record(r6600::DataCellTypeParam& p, int32_t ch) {
    const r6600::SpecWindows* type = ch == 0 ? p.GetWindowTypePtr() : p.GetSecondWindowTypePtr();
    if (type == nullptr || (*type != r6600::WindowTransient && *type != r6600::WindowExponential))
        return {};
    BandRecord r;
    r.start = ch == 0 ? p.GetWindowShiftPtr() : p.GetSecondWindowShiftPtr();
    r.length = ch == 0 ? p.GetWindowLengthPtr() : p.GetSecondWindowLengthPtr();
    // Either both pointers are set or neither is, which is why callers test start alone.
    if (r.start == nullptr || r.length == nullptr)
        return {};
    return r;
}

}  // namespace

bool CGraph::BandQuery(int32_t ch, int which) {
    if (buffer == nullptr || !buffer->IsDataValid() || !HasBandView() ||
        trend_state().trendMode != 0)
        return false;
    r6600::SampleWindow* band = GetBandWindow();
    if (band == nullptr)
        return false;
    const double p = BandSamplePeriod();
    // Without a positive sample period no index can be computed: no key is offered.
    if (!(p > 0.0) || !std::isfinite(p))
        return false;
    // The cast only satisfies band_record, which also serves the writing path; nothing is written
    // through the pointers in this query.
    r6600::DataCellTypeParam& def = const_cast<r6600::DataCellTypeParam&>(buffer->GetTypeParam());
    // Both channels: both windows exist, and at least one of them can take the step.
    if (ch == 2)
        return band_record(def, 0).start != nullptr && band_record(def, 1).start != nullptr &&
               (BandQuery(0, which) || BandQuery(1, which));
    const BandRecord r = band_record(def, ch);
    if (r.start == nullptr)
        return false;
    // One sample in milliseconds, the unit of start and length. With p = 0.0001 s, u is 0.1 ms;
    // for a highest index of 1000 the start can step up while below 200 ms and down while above
    // -100 ms, and the length can grow while below 100 ms and shrink while above 0.1 ms.
    const double u = 1000.0 * p;
    const double last = band->highest;
    switch (which) {
        case kShiftUp:
            return *r.start < 2.0 * u * last;
        case kShiftDown:
            return *r.start > -u * last;
        case kLengthen:
            return *r.length < u * last;
        default:
            return *r.length > u;
    }
}

bool CGraph::CanShiftBandUp(int32_t ch) {
    return BandQuery(ch, kShiftUp);
}
bool CGraph::CanShiftBandDown(int32_t ch) {
    return BandQuery(ch, kShiftDown);
}
bool CGraph::CanLengthenBand(int32_t ch) {
    return BandQuery(ch, kLengthen);
}
bool CGraph::CanShortenBand(int32_t ch) {
    return BandQuery(ch, kShorten);
}

void CGraph::BandAction(int32_t repeat, int32_t ch, int which) {
    SignalWindow2D* area = GetBandPlotArea();
    r6600::SampleWindow* band = GetBandWindow();
    if (area == nullptr || band == nullptr || buffer == nullptr)
        return;
    // Each channel is a complete run of its own: the second copies the type parameters after the
    // first has set its change, so neither edit overwrites the other.
    if (ch == 2) {
        BandAction(repeat, 0, which);
        BandAction(repeat, 1, which);
        return;
    }
    const double p = BandSamplePeriod();
    if (!(p > 0.0) || !std::isfinite(p))
        return;
    // Through Guarded this lock is already held by the same thread, so GraphBufferLock has to
    // allow nesting.
    GraphBufferLock lock(*this);
    // The edit is made on a local copy and handed over by SetTypeParam, so the buffer learns of
    // the change instead of finding its parameters altered.
    r6600::DataCellTypeParam def = buffer->GetTypeParam();
    // Looked up again because the enabling query ran before the lock was taken, and the window
    // type may have changed since.
    const BandRecord r = band_record(def, ch);
    if (r.start == nullptr)
        return;
    const int32_t s = ComputeBandStep(repeat, area, band->last - band->first);
    const int32_t last = band->highest;
    switch (which) {
        case kShiftDown:
        case kShiftUp: {
            const int32_t base = BandStartBase();
            // The start goes to a sample index, moves by whole samples and goes back to
            // milliseconds with the same base. With p = 0.0001 s, base 100 and index 150 (5 ms), a
            // step up of 10 gives 160 and (160 - 100) * 0.1 = 6 ms.
            const int32_t i = r6600::ms_to_sample_index(*r.start, p, base);
            const int32_t moved = which == kShiftDown ? i - s : i + s;
            *r.start = float(double(moved - base) * p * 1000.0);
            break;
        }
        case kShorten: {
            // The length never drops below one sample: index 3 less a step of 5 is held at 1.
            const int32_t i = r6600::ms_to_sample_index(*r.length, p, 0);
            *r.length = float(double(std::max(1, i - s)) * p * 1000.0);
            break;
        }
        default: {
            // The length stops at the band window's highest index: 995 plus a step of 10, with a
            // highest index of 1000, gives 1000.
            const int32_t i = r6600::ms_to_sample_index(*r.length, p, 0);
            *r.length = float(double(std::min(last, i + s)) * p * 1000.0);
            break;
        }
    }
    // Kept data is reset by the buffer only when the acquisition (the data length) changes.
    buffer->SetTypeParam(def, true);
}

void CGraph::ShiftBandDown(int32_t repeat, int32_t ch) {
    BandAction(repeat, ch, kShiftDown);
}
void CGraph::ShiftBandUp(int32_t repeat, int32_t ch) {
    BandAction(repeat, ch, kShiftUp);
}
void CGraph::ShortenBand(int32_t repeat, int32_t ch) {
    BandAction(repeat, ch, kShorten);
}
void CGraph::LengthenBand(int32_t repeat, int32_t ch) {
    BandAction(repeat, ch, kLengthen);
}

// --- Guarded operations ------------------------------------------------------------------

bool CGraph::Guarded(bool queryInside, bool sync, bool cursorMove,
                     const std::function<bool()>& query, const std::function<void()>& action) {
    // Returns whether the action ran. queryInside puts the query under the same lock as the
    // action, sync passes the change on to linked graphs, and cursorMove marks an operation that
    // moves the cursor itself.
    if (buffer == nullptr)
        return false;
    bool ok = true;
    if (!queryInside) {
        ok = query();
        if (!ok)
            return false;
        // Done only after the query has agreed, so a refused key leaves the cursor mode as it was,
        // and before the action, so the new position is set with that mode already changed.
        if (cursorMove)
            DisableCursorAtMax(true);
    }
    {
        GraphBufferLock lock(*this);
        // Query and action share one lock here, so the answer cannot go stale before the action
        // uses it.
        if (queryInside)
            ok = query();
        if (ok) {
            action();
            if (shown)
                PullRedrawClear();
        }
    }
    // Runs after the lock's scope has closed, so the linked graphs are not updated while this call
    // holds the buffer.
    if (ok && sync)
        SyncLinkedGraphs();
    return ok;
}

bool CGraph::DoMoveCursorLeft(int32_t r) {
    // The lambdas may capture by reference because Guarded calls them before it returns and does
    // not keep them.
    return Guarded(
        false, true, true, [&] { return CanMoveCursorLeft(); }, [&] { MoveCursorLeft(r); });
}
bool CGraph::DoMoveCursorRight(int32_t r) {
    return Guarded(
        false, true, true, [&] { return CanMoveCursorRight(); }, [&] { MoveCursorRight(r); });
}
bool CGraph::DoDecreaseCursorStep(int32_t r) {
    return Guarded(
        false, true, false, [&] { return CanDecreaseCursorStep(); },
        [&] { DecreaseCursorStep(r); });
}
bool CGraph::DoIncreaseCursorStep(int32_t r) {
    return Guarded(
        false, true, false, [&] { return CanIncreaseCursorStep(); },
        [&] { IncreaseCursorStep(r); });
}
bool CGraph::DoZoomInX() {
    // X operations change the shared sample window, so they sync linked graphs; they leave
    // cursorMove false even though fitting follows.
    return Guarded(
        false, true, false, [&] { return CanZoomInX(); }, [&] { ZoomInX(); });
}
bool CGraph::DoZoomOutX() {
    return Guarded(
        false, true, false, [&] { return CanZoomOutX(); }, [&] { ZoomOutX(); });
}
bool CGraph::DoMoveXLeft(int32_t r) {
    return Guarded(
        false, true, false, [&] { return CanMoveXLeft(); }, [&] { MoveXLeft(r); });
}
bool CGraph::DoMoveXRight(int32_t r) {
    return Guarded(
        false, true, false, [&] { return CanMoveXRight(); }, [&] { MoveXRight(r); });
}
bool CGraph::DoZoomInY() {
    // Y and Z operations query under the lock and do not sync, so a change of these axes stays
    // with this graph.
    return Guarded(
        true, false, false, [&] { return CanZoomInY(); }, [&] { ZoomInY(); });
}
bool CGraph::DoZoomOutY() {
    return Guarded(
        true, false, false, [&] { return CanZoomOutY(); }, [&] { ZoomOutY(); });
}
bool CGraph::DoMoveYUp(int32_t r) {
    return Guarded(
        true, false, false, [&] { return CanMoveYUp(); }, [&] { MoveYUp(r); });
}
bool CGraph::DoMoveYDown(int32_t r) {
    return Guarded(
        true, false, false, [&] { return CanMoveYDown(); }, [&] { MoveYDown(r); });
}
bool CGraph::DoZoomInZ() {
    return Guarded(
        true, false, false, [&] { return CanZoomInZ(); }, [&] { ZoomInZ(); });
}
bool CGraph::DoZoomOutZ() {
    return Guarded(
        true, false, false, [&] { return CanZoomOutZ(); }, [&] { ZoomOutZ(); });
}
bool CGraph::DoMoveZDown() {
    return Guarded(
        true, false, false, [&] { return CanMoveZDown(); }, [&] { MoveZDown(); });
}
bool CGraph::DoMoveZUp() {
    return Guarded(
        true, false, false, [&] { return CanMoveZUp(); }, [&] { MoveZUp(); });
}
bool CGraph::DoShiftBandDown(int32_t r, int32_t ch) {
    // Band operations do not sync either; their change reaches the buffer through SetTypeParam in
    // BandAction.
    return Guarded(
        false, false, false, [&] { return CanShiftBandDown(ch); }, [&] { ShiftBandDown(r, ch); });
}
bool CGraph::DoShiftBandUp(int32_t r, int32_t ch) {
    return Guarded(
        false, false, false, [&] { return CanShiftBandUp(ch); }, [&] { ShiftBandUp(r, ch); });
}
bool CGraph::DoShortenBand(int32_t r, int32_t ch) {
    return Guarded(
        false, false, false, [&] { return CanShortenBand(ch); }, [&] { ShortenBand(r, ch); });
}
bool CGraph::DoLengthenBand(int32_t r, int32_t ch) {
    return Guarded(
        false, false, false, [&] { return CanLengthenBand(ch); }, [&] { LengthenBand(r, ch); });
}

// --- Key-action objects ----------------------------------------------------------------------

void CGraph::ZoomInXKey() {
    // The result is dropped: a refused operation simply does nothing.
    DoZoomInX();
}
void CGraph::ZoomOutXKey() {
    DoZoomOutX();
}
void CGraph::ZoomInYKey() {
    DoZoomInY();
}
void CGraph::ZoomOutYKey() {
    DoZoomOutY();
}
void CGraph::CursorLeftKey() {
    DoMoveCursorLeft(repeat_level());
}
void CGraph::CursorRightKey() {
    DoMoveCursorRight(repeat_level());
}
void CGraph::MoveXLeftKey() {
    // The repeat level is read when the key acts, so a held key speeds up through ComputeStep.
    DoMoveXLeft(repeat_level());
}
void CGraph::MoveXRightKey() {
    DoMoveXRight(repeat_level());
}
void CGraph::MoveYUpKey() {
    DoMoveYUp(repeat_level());
}
void CGraph::MoveYDownKey() {
    DoMoveYDown(repeat_level());
}
void CGraph::StepSmallerKey() {
    DoDecreaseCursorStep(repeat_level());
}
void CGraph::StepLargerKey() {
    DoIncreaseCursorStep(repeat_level());
}

// Operation and channel are template arguments so that each combination is a member function
// without parameters, like the other key actions.
template <int Which, int Ch>
void CGraph::BandKey() {
    switch (Which) {
        case kShiftDown:
            DoShiftBandDown(repeat_level(), Ch);
            break;
        case kShiftUp:
            DoShiftBandUp(repeat_level(), Ch);
            break;
        case kShorten:
            DoShortenBand(repeat_level(), Ch);
            break;
        default:
            DoLengthenBand(repeat_level(), Ch);
            break;
    }
}

// The template body is visible only in this source file, so each combination used elsewhere has to
// be instantiated here: the first number is the BandOp value, the second the channel, with 2 for
// both.
template void CGraph::BandKey<0, 0>();
template void CGraph::BandKey<1, 0>();
template void CGraph::BandKey<2, 0>();
template void CGraph::BandKey<3, 0>();
template void CGraph::BandKey<0, 1>();
template void CGraph::BandKey<1, 1>();
template void CGraph::BandKey<2, 1>();
template void CGraph::BandKey<3, 1>();
template void CGraph::BandKey<0, 2>();
template void CGraph::BandKey<1, 2>();
template void CGraph::BandKey<2, 2>();
template void CGraph::BandKey<3, 2>();

// --- Settings dialog -------------------------------------------------------------------------

bool CGraph::OpenSettingsDialog() {
    if (!HasSettingsDialog() || buffer == nullptr)
        return false;
    const GraphSettingsRunner& run = graph_settings_runner();
    if (!run)
        return false;
    // The cursor pointers gathered here are written through after the dialog closes, so the buffer
    // and what they point to must stay in place while it runs.
    int32_t* cursorPtr = GetCursorIndexPtr();
    const int32_t rangeFirst = GetRangeFirst();
    const int32_t rangeLast = GetRangeLast();
    const std::wstring xUnit = GetXUnitText();
    SignalWindow2D* axisArea = GetCursorAxisArea();
    int32_t* bandCursor = GetBandCursorPtr();
    const int32_t bandFirst = GetBandFirst();
    const int32_t bandLast = GetBandLast();
    const std::wstring* bandUnit = GetBandUnitText();
    SignalWindow2D* bandArea = GetBandPlotArea();

    GraphSettingsInput in;
    {
        // The lock covers only the filling of the input and is released before the dialog runs, so
        // an open dialog does not hold the buffer.
        GraphBufferLock lock(*this);
        const r6600::SampleWindow& w = buffer->GetView();
        const r6600::DataCellTypeParam& p = buffer->GetTypeParam();
        in.buffer = buffer;
        in.statisticsTableEditable = CanShowStatisticsTable();
        in.hasCursor = cursorPtr != nullptr;
        in.cursorIndex = cursorPtr ? *cursorPtr : 0;
        in.cursorFirst = rangeFirst;
        in.cursorLast = rangeLast;
        in.cursorStep = w.span;
        in.validSpan = w.highest - w.lowest;
        in.xUnitText = xUnit;
        // The axes are passed as pointers into this graph's plot areas, not as copies; null means
        // the graph has none.
        in.xAxis = axisArea ? &axisArea->xAxis : nullptr;
        in.xValues = GetXValues();
        in.xLabels = GetXLabels();
        in.hasBandCursor = bandCursor != nullptr;
        in.bandCursor = bandCursor ? *bandCursor : 0;
        in.bandFirst = bandFirst;
        in.bandLast = bandLast;
        in.bandUnitText = bandUnit ? *bandUnit : std::wstring();
        in.bandAxis = bandArea ? &bandArea->xAxis : nullptr;
        in.arrayPerReading = !p.IsScalarType() && !p.IsBinary();
        // The page's own view and its project's mode decide the trend rows; a graph off a
        // page has neither.
        const GraphHost* host = GetHost();
        in.trendView = host != nullptr && host->IsTrendView();
        // Filled from HasTrend, the project's mode, and not from GraphHost::KeepsHistory, which
        // answers a different question.
        in.keepsHistory = host != nullptr && host->HasTrend();
        in.cursorAtMax = IsCursorAtMax();
    }
    GraphSettingsResult out;
    // Everything the dialog returns is applied below this point, so leaving here keeps cursor,
    // step and settings as they were.
    if (!run(in, out))
        return false;
    {
        GraphBufferLock lock(*this);
        r6600::SampleWindow& w = buffer->GetView();
        // The index is written back only if the user moved it; otherwise the value read before the
        // dialog would undo a cursor change made meanwhile.
        if (cursorPtr != nullptr && out.cursorMoved) {
            DisableCursorAtMax(true);
            *cursorPtr = out.cursorIndex;
        }
        w.span = out.cursorStep;
        // The entered index may lie outside the visible window; clamping then scrolls the window
        // to it.
        ClampCursor();
        if (bandCursor != nullptr) {
            *bandCursor = out.bandCursor;
            OnBandCursorChanged();
        }
        // The settings go in before BuildViews, which can then build for the newly chosen view,
        // and the data is pulled into the finished views before the redraw.
        buffer->SetGraphSettings(out.settings);
        BuildViews();
        PullNewData();
        if (shown) {
            Redraw();
            // The redraw has just shown the current data, so the new-data mark is cleared; a
            // hidden graph leaves it set.
            buffer->ClearNewData();
        }
    }
    // As in Guarded, linked graphs follow only after the lock is released.
    SyncLinkedGraphs();
    return true;
}
