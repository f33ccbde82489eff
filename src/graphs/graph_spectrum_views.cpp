/*
 * Draws stored spectra of a measurement as a cascade or a spectrograph and leaves the amplitude
 * and phase views to the base class. ConfigureFromMeasurement sets the time window, a draw then
 * has BuildCascadeList read a thinned set of records from that window, and OrderCascadeList gives
 * each entry its depth as time, speed or record position. The depth zoom and move methods alter
 * either the time window, which makes the next draw read the file again, or just the depth view
 * over the list already loaded. cascadeList, depthValues and sliceValues are parallel, so index i
 * means the same spectrum in all three.
 */
#include "graphs/graph_spectrum_views.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include "instrument/instrument_globals.h"
#include "core/definitions.h"
#include "dsp/spectral_units.h"
#include "graphs/axis_rounding.h"
#include "graphs/plot_style.h"
#include "graphs/trend_state.h"
#include "graphs/view.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer_spec.h"
#include "texts/unit_factors.h"

namespace {

// Start value of the maximum search, so low that the first valid level found replaces it, negative
// dB levels included.
constexpr double kNoMaximum = -DBL_MAX;
// The list's size bound: at most 2N - 1 records are read whatever the window holds.
constexpr int32_t kDefaultCascadeSpectra = 32;
// Caps the setting at 1024, which keeps a list to 2047 entries at most.
constexpr int32_t kMostCascadeSpectra = 1024;
// The scheme colour of the current spectrum in the cascade.
constexpr size_t kCascadeSelectedColour = 17;

int32_t cascade_spectra() {
    const int32_t n = instrument_globals().cascadeSpectra;
    // 0 (which the settings file allows) would divide by zero.
    if (n <= 0)
        return kDefaultCascadeSpectra;
    return std::min(n, kMostCascadeSpectra);
}

// The first record at or after t and the last at or before t; the index's own searches are
// strict, so they look one 100-ns unit beside t (all times are whole units).
int32_t first_at_or_after(const r6600::DataRecordIndex& index, r6600::FILETIME t) {
    if (index.GetCount() == 0)
        return -1;
    // At t = 0 the subtraction would wrap round to the largest unsigned time, so the first record
    // is returned directly.
    return t == 0 ? 0 : index.FirstAfter(t - 1);
}

int32_t last_at_or_before(const r6600::DataRecordIndex& index, r6600::FILETIME t) {
    if (index.GetCount() == 0)
        return -1;
    // The mirror case: adding 1 to the largest time would wrap to 0, so the last record is
    // returned directly.
    return t == ~r6600::FILETIME(0) ? index.GetCount() - 1 : index.LastBefore(t + 1);
}

double seconds_after_trend_start(r6600::FILETIME t) {
    return r6600::filetime_seconds_between(t, trend_state().trendStart);
}

}  // namespace

CGraphSpectrumViews::CGraphSpectrumViews() {
    heightClass = 2;
    trendFeedback.SetGraph(this);
}

CGraphSpectrumViews::~CGraphSpectrumViews() = default;

// Without a buffer the settings are not consulted and the code is 0, the amplitude view, so
// callers need no null test of their own.
int32_t CGraphSpectrumViews::ViewCode() const {
    return buffer != nullptr ? Settings().trendView : 0;
}

int32_t CGraphSpectrumViews::DepthSetting() const {
    return buffer != nullptr ? Settings().axeZ : 0;
}

bool CGraphSpectrumViews::IsPhaseView() const {
    return ViewCode() == kViewPhase;
}

bool CGraphSpectrumViews::HasCursorStep() {
    return ViewCode() == kViewAmplitude;
}

// --- Key interface ------------------------------------------------------------------------

bool CGraphSpectrumViews::HasZAxis() {
    return cascadeActive && ViewCode() == kViewCascade;
}

// In the spectrograph the vertical axis is the depth axis, so the Y queries and Y keys act on the
// depth there. Two entries are the least that can span a depth range. The phase view refuses Y
// zoom and Y moves.
bool CGraphSpectrumViews::CanZoomInY() {
    if (!cascadeActive)
        return false;
    if (ViewCode() == kViewSpectrograph)
        return cascadeList.size() >= 2;
    return !IsPhaseView() && amplArea.yAxis.CanZoom();
}

bool CGraphSpectrumViews::CanZoomOutY() {
    if (!cascadeActive)
        return false;
    if (ViewCode() == kViewSpectrograph)
        return IsDepthZoomed();
    // Zooming out is possible as soon as the view is short of the full range at either end.
    const Axe& a = amplArea.yAxis;
    return !IsPhaseView() && a.IsZoomEnabled() &&
           (a.GetFullRange().second > a.GetView().second ||
            a.GetView().first > a.GetFullRange().first);
}

bool CGraphSpectrumViews::CanMoveYUp() {
    if (!cascadeActive)
        return false;
    if (ViewCode() == kViewSpectrograph)
        return HasDepthAbove();
    const Axe& a = amplArea.yAxis;
    return !IsPhaseView() && a.GetFullRange().second > a.GetView().second;
}

bool CGraphSpectrumViews::CanMoveYDown() {
    if (!cascadeActive)
        return false;
    if (ViewCode() == kViewSpectrograph)
        return HasDepthBelow();
    const Axe& a = amplArea.yAxis;
    return !IsPhaseView() && a.GetView().first > a.GetFullRange().first;
}

bool CGraphSpectrumViews::CanZoomInZ() {
    return cascadeActive && ViewCode() == kViewCascade && cascadeList.size() >= 2;
}

bool CGraphSpectrumViews::CanZoomOutZ() {
    return cascadeActive && ViewCode() == kViewCascade && IsDepthZoomed();
}

bool CGraphSpectrumViews::CanMoveZDown() {
    return cascadeActive && ViewCode() == kViewCascade && HasDepthBelow();
}

bool CGraphSpectrumViews::CanMoveZUp() {
    return cascadeActive && ViewCode() == kViewCascade && HasDepthAbove();
}

// The amplitude axis and the cascade's own amplitude axis are changed together here and in the
// next three methods. The CanZoom and CanMove queries look at amplArea alone, so changing just one
// axis would make their answers wrong for the cascade.
void CGraphSpectrumViews::ZoomInY() {
    if (ViewCode() == kViewSpectrograph) {
        ZoomInZ();
        return;
    }
    amplArea.yAxis.ZoomInAt(0.0);
    cascadeArea.yAxis.ZoomInAt(0.0);
}

void CGraphSpectrumViews::ZoomOutY() {
    if (ViewCode() == kViewSpectrograph) {
        ZoomOutZ();
        return;
    }
    amplArea.yAxis.ZoomOutAt(0.0);
    cascadeArea.yAxis.ZoomOutAt(0.0);
}

void CGraphSpectrumViews::MoveYUp(int32_t) {
    if (ViewCode() == kViewSpectrograph) {
        MoveZUp();
        return;
    }
    amplArea.yAxis.ShiftUp();
    cascadeArea.yAxis.ShiftUp();
}

void CGraphSpectrumViews::MoveYDown(int32_t) {
    if (ViewCode() == kViewSpectrograph) {
        MoveZDown();
        return;
    }
    amplArea.yAxis.ShiftDown();
    cascadeArea.yAxis.ShiftDown();
}

// Shifts the window back inside the full range before it cuts anything, so the width survives
// where it fits. With a full range of 0..100, 90..110 becomes 80..100. A window that is too wide,
// -10..130, first becomes -40..100, then 0..140, and the final clamp leaves 0..100.
void CGraphSpectrumViews::FitDepthWindow(double& low, double& high) const {
    if (high > depthFull.second) {
        low -= high - depthFull.second;
        high = depthFull.second;
    }
    if (low < depthFull.first) {
        high += depthFull.first - low;
        low = depthFull.first;
    }
    low = std::max(low, depthFull.first);
    high = std::min(high, depthFull.second);
}

// For the time depth windowStart and windowEnd are the master and depthView is derived from them
// in seconds after the trend start. Call this after every change of the window, or the axis and
// the loaded records disagree.
void CGraphSpectrumViews::DepthViewFromWindow() {
    depthView = {seconds_after_trend_start(windowStart), seconds_after_trend_start(windowEnd)};
}

void CGraphSpectrumViews::ShiftDepthView(double sign) {
    // A view of 20..70 moves by 10: up gives 30..80, and if the full range ends at 75 the fit
    // turns that into 25..75.
    const double d = sign * (depthView.second - depthView.first) / 5.0;
    Range v{depthView.first + d, depthView.second + d};
    FitDepthWindow(v.first, v.second);
    depthView = v;
}

// For the time depth the file window itself moves. Its ends are part of the list key, so the next
// draw reads the records of the new window. For speed and record position only the view over the
// loaded list moves and nothing is read.
void CGraphSpectrumViews::MoveZDown() {
    if (depthKind == kDepthTime) {
        MoveTimeWindowLeft(windowStart, windowEnd);
        DepthViewFromWindow();
        return;
    }
    ShiftDepthView(-1.0);
}

void CGraphSpectrumViews::MoveZUp() {
    if (depthKind == kDepthTime) {
        MoveTimeWindowRight(windowStart, windowEnd);
        DepthViewFromWindow();
        return;
    }
    ShiftDepthView(+1.0);
}

void CGraphSpectrumViews::ZoomOutZ() {
    if (depthKind == kDepthTime) {
        ZoomOutTimeWindow(windowStart, windowEnd);
        DepthViewFromWindow();
        return;
    }
    // The new view is centred on the current record and twice as wide: with a depth of 50 and a
    // view of 40..60 it becomes 30..70, then is fitted to the full range.
    const double a = CurrentDepth();
    const double w = depthView.second - depthView.first;
    Range v{a - w, a + w};
    FitDepthWindow(v.first, v.second);
    depthView = v;
}

void CGraphSpectrumViews::ZoomInZ() {
    if (depthKind == kDepthTime) {
        ZoomInTimeWindow(windowStart, windowEnd);
        DepthViewFromWindow();
        return;
    }
    const double a = CurrentDepth();
    const double w = depthView.second - depthView.first;
    // Half the old width, centred on the current record: a view of 40..80 with a depth of 50
    // becomes 40..60.
    Range v{a - w / 4.0, a + w / 4.0};
    FitDepthWindow(v.first, v.second);
    // A result whose own doubled window fits to itself still covers all the full range
    // allows: nothing would be zoomed.
    const double own = v.second - v.first;
    Range check{a - own, a + own};
    FitDepthWindow(check.first, check.second);
    // This happens when all depths are equal: with a full range of 100..100 both v and check are
    // clamped to 100..100, and depthView is left as it was.
    if (check == v)
        return;
    depthView = v;
}

// Takes axis values back to depths by undoing the axis value mapping first and the display chain,
// if there is one, second.
void CGraphSpectrumViews::SetTimeRange(double from, double to) {
    if (from > to)
        std::swap(from, to);
    const Axe& axis = flatArea.yAxis;
    const Transform* chain = axis.GetDisplayChain();
    double low = axis.GetValues().FromAxisValue(from);
    double high = axis.GetValues().FromAxisValue(to);
    if (chain != nullptr) {
        low = chain->Invert(low);
        high = chain->Invert(high);
    }
    // The inverse mapping may run downwards, so the order is restored again; FitDepthWindow relies
    // on low not exceeding high.
    if (low > high)
        std::swap(low, high);
    FitDepthWindow(low, high);
    // The window has to follow for the time depth, since the next draw derives its records from
    // it, and a rebuilt list sets depthView from the window again.
    if (depthKind == kDepthTime) {
        const r6600::FILETIME base = trend_state().trendStart;
        windowStart = r6600::filetime_add_seconds(low, base);
        windowEnd = r6600::filetime_add_seconds(high, base);
    }
    depthView = {low, high};
    RedrawIfShown(true, true);
}

// Frees nothing itself. Clearing listBuilt makes the next BuildCascadeList read again even if the
// key is unchanged, and clearing cascadeActive makes the next ConfigureFromMeasurement restore the
// window to the whole trend range.
void CGraphSpectrumViews::ResetView() {
    listBuilt = false;
    cascadeActive = false;
}

// --- Configuration ------------------------------------------------------------------------

double CGraphSpectrumViews::CurrentDepth() const {
    if (buffer == nullptr || !buffer->IsDataValid())
        return (depthView.first + depthView.second) / 2.0;
    const r6600::DataRecordHeader& h = buffer->GetHeader();
    switch (depthKind) {
        case kDepthRegular: {
            int32_t exact = -1;
            int32_t before = -1;
            int32_t after = 0;
            // If the buffer's record has no exact position in the index, the position before it
            // serves as the depth.
            return buffer->GetRecordPosition(exact, before, after) ? exact : before;
        }
        case kDepthSpeed:
            return h.GetSpeed();
        default:
            return seconds_after_trend_start(h.GetRecordTime());
    }
}

void CGraphSpectrumViews::ConfigureFromMeasurement() {
    if (buffer != nullptr) {
        const TrendState& t = trend_state();
        // While inactive, the window follows the trend range on every call. The first call that
        // finds records in the index activates the cascade, and from then on the window belongs to
        // the zoom and move methods.
        if (!cascadeActive) {
            windowStart = t.trendStart;
            windowEnd = t.trendEnd;
            cascadeActive = buffer->GetIndex().GetCount() > 0;
        }
        // depthKind and depthView describe a list only once OrderCascadeList has run, hence the
        // test of depthsSet before the view is made to follow the current reading.
        if (cascadeActive && buffer->IsDataValid() && depthsSet) {
            if (depthKind == kDepthTime) {
                if (KeepReadingTimeVisible(windowStart, windowEnd))
                    DepthViewFromWindow();
            } else {
                const double a = CurrentDepth();
                // A reading outside the view recentres it at the same width: a view of 10..30 with
                // a depth of 50 becomes 40..60, and with a full range ending at 55 it is fitted to
                // 35..55.
                if (a < depthView.first || a > depthView.second) {
                    const double half = (depthView.second - depthView.first) / 2.0;
                    Range v{a - half, a + half};
                    FitDepthWindow(v.first, v.second);
                    depthView = v;
                }
            }
        }
    }
    CGraphSpectrum::ConfigureFromMeasurement();
    if (buffer == nullptr)
        return;
    const double step = buffer->GetView().step;
    // The axes count in lines, so the offset is divided by the step: an offset of 10 with a step
    // of 2 is 5 lines. A step of zero gives no offset instead of a division by zero.
    const double offset = step != 0.0 ? buffer->GetView().offset / step : 0.0;
    cascadeArea.xAxis.SetOffset(offset);
    flatArea.xAxis.SetOffset(offset);
}

// Runs the base class first, then gives the two depth plots the matching scales and factors and
// joins their axes to the feedback objects.
void CGraphSpectrumViews::BuildViews() {
    CGraphSpectrum::BuildViews();
    const int32_t v = ViewCode();
    heightClass = (v == kViewAmplitude || v == kViewPhase) ? 1 : 2;
    if (buffer == nullptr)
        return;
    const r6600::DataCellTypeParam& p = buffer->GetTypeParam();
    cascadeArea.yAxis.SetupAmplitudeAxis(buffer->GetDataCell());
    // Two-sided spectra get scale 0 whatever the setting, and a setting above 1 also falls back to
    // 0.
    const int32_t xScale = p.IsTwoSided() ? 0 : (Settings().axeX <= 1 ? Settings().axeX : 0);
    const double step = buffer->GetView().step;
    // Turns a line number into the displayed abscissa. In order mode the step is used alone;
    // otherwise the frequency unit's factor is applied as well.
    const double factor = orderMode ? step : FreqUnitFactor() * step;
    for (Axe* a : {&cascadeArea.xAxis, &flatArea.xAxis}) {
        a->SetScale(xScale, false);
        a->SetFactor(factor);
    }
    spectrumFeedback.AddAxes(&flatArea.xAxis, &cascadeArea.xAxis);
    amplFeedback.AddAxes(&cascadeArea.yAxis);
    trendFeedback.SetGraph(this);
    trendFeedback.SetAxes(&flatArea.yAxis);
}

void CGraphSpectrumViews::LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                                     int32_t headerHeight) {
    CGraphSpectrum::LayoutPlot(left, right, top, bottom, headerHeight);
    const gfx::Rect r(left, top, right, bottom);
    // Both areas get the same rectangle, because a draw uses one or the other and never both.
    cascadeArea.SetArea(r, 1, true);
    flatArea.SetArea(r, 1, true);
}

// --- The list -----------------------------------------------------------------------------

void CGraphSpectrumViews::FreeCascadeList() {
    cascadeList.clear();
    cascadeList.shrink_to_fit();
    depthValues.clear();
    sliceValues.clear();
    listBuilt = false;
    depthsSet = false;
}

void CGraphSpectrumViews::BuildCascadeList() {
    r6600::DataBufferSpec* s = Spec();
    if (s == nullptr)
        return;
    const ListKey key{amplArea.yAxis.GetConversionOrder(), s->GetView().offset,
                      s->GetView().step, windowStart, windowEnd};
    // The depth kind is not part of the key, so an unchanged list still has to pass through
    // OrderCascadeList, which re-sorts it if the setting has changed.
    if (listBuilt && key == listKey) {
        OrderCascadeList();
        return;
    }
    FreeCascadeList();
    listKey = key;
    listBuilt = true;
    listMaximum = kNoMaximum;
    const r6600::DataRecordIndex& index = s->GetIndex();
    const int32_t e = first_at_or_after(index, windowStart);
    const int32_t h = last_at_or_before(index, windowEnd);
    if (e >= 0 && h >= e) {
        // Integer division, so the step is a whole number of records: 100 records with N = 32 give
        // a step of 3. 63 records still give a step of 1 and all 63 are read, which is the 2N - 1
        // bound; 64 records give a step of 2.
        const double step = std::max(1, (h - e + 1) / cascade_spectra());
        const SpectralUnits::AmplitudeConversion conversion{key.conversionOrder,
                                                            key.abscissaStart, hzPerLine};
        const std::unique_ptr<SpectralUnits::Proc> convert =
            SpectralUnits::create_amplitude_proc(conversion);
        cascadeList.reserve(size_t(std::min<int64_t>(h - e + 1, 2 * int64_t(cascade_spectra()))));
        double x = e;
        int32_t r = e;
        while (r <= h) {
            // When another step would pass the end, the last record is taken instead, so the
            // newest spectrum of the window is always tried. For records 0..100 and a step of 3
            // the loop visits 0, 3, ... 96 and then 100 in place of 99; x becomes 103 and the loop
            // ends.
            if (x + step > h) {
                r = h;
                x = h;
            }
            const r6600::DataRecordIndexEntry* entry = index.GetEntry(r);
            // A missing entry or a negative length counts as zero lines, so the resize below
            // cannot receive a negative size.
            const int32_t count = entry != nullptr ? std::max(entry->header.GetDataLength(), 0) : 0;
            CascadeEntry c;
            c.count = count;
            c.time = seconds_after_trend_start(entry != nullptr ? entry->GetTime() : 0);
            c.speed = entry != nullptr ? entry->header.GetSpeed() : 0.0;
            c.record = r;
            c.values.resize(size_t(count));
            // A record that cannot be read is left out rather than shown as zeros.
            if (entry != nullptr && s->ReadRecordValues(r, c.values.data(), count)) {
                // Converts in place. Without a converter the values stay as they were read.
                if (convert != nullptr)
                    convert->Apply(c.values.data(), c.values.data(), count);
                // The first skippedLines lines and invalid values are kept in the entry but do not
                // count towards the maximum that scales both views.
                for (int32_t i = std::max(skippedLines, 0); i < count; ++i) {
                    const double v = c.values[size_t(i)];
                    if (!r6600::is_invalid(v) && v > listMaximum)
                        listMaximum = v;
                }
                cascadeList.push_back(std::move(c));
            }
            x += step;
            r = int32_t(x + 0.5);
        }
    }
    // Sized after the loop, because unreadable records make the list shorter than the number
    // visited.
    depthValues.assign(cascadeList.size(), 0.0);
    sliceValues.assign(cascadeList.size(), 0.0);
    OrderCascadeList();
}

void CGraphSpectrumViews::OrderCascadeList() {
    const int32_t kind = DepthSetting();
    // Returning here also preserves the user's depth view; going on would reset it to the full
    // range or to the time window.
    if (depthsSet && kind == depthKind)
        return;
    depthsSet = true;
    depthKind = kind;
    if (cascadeList.empty())
        return;
    const auto by_time = [](const CascadeEntry& a, const CascadeEntry& b) {
        return a.time < b.time;
    };
    const size_t n = cascadeList.size();
    depthValues.resize(n);
    if (kind == kDepthRegular) {
        // Sorted by time, not by record number. The front and back values below are the range's
        // ends because record positions rise with time in the index.
        std::stable_sort(cascadeList.begin(), cascadeList.end(), by_time);
        for (size_t i = 0; i < n; ++i)
            depthValues[i] = cascadeList[i].record;
        depthFull = depthView = {depthValues.front(), depthValues.back()};
    } else if (kind == kDepthSpeed) {
        std::stable_sort(cascadeList.begin(), cascadeList.end(),
                         [](const CascadeEntry& a, const CascadeEntry& b) {
                             return a.speed < b.speed;
                         });
        for (size_t i = 0; i < n; ++i)
            depthValues[i] = cascadeList[i].speed;
        depthFull = depthView = {depthValues.front(), depthValues.back()};
        // Only the view is adjusted, not depthFull, since spectra of equal speed would give a view
        // of no width.
        fix_positive_range(depthView.first, depthView.second);
    } else {
        std::stable_sort(cascadeList.begin(), cascadeList.end(), by_time);
        for (size_t i = 0; i < n; ++i)
            depthValues[i] = cascadeList[i].time;
        const TrendState& t = trend_state();
        // The full range is the whole trend, not just the loaded window, so there is room to zoom
        // out and move beyond the records in the list.
        depthFull = {0.0, r6600::filetime_seconds_between(t.trendEnd, t.trendStart)};
        DepthViewFromWindow();
    }
}

// --- Drawing ------------------------------------------------------------------------------

void CGraphSpectrumViews::DrawPlot(gfx::DrawContext& dc) {
    // Dropped first, so that a draw that returns early leaves no view of the previous plot behind.
    view.reset();
    if (Spec() == nullptr)
        return;
    const TrendState& t = trend_state();
    const int32_t v = ViewCode();
    // A trend range of no length has no depth to show, so even the cascade and spectrograph
    // settings fall back to a view of the current spectrum.
    if (t.trendStart == t.trendEnd || (v != kViewCascade && v != kViewSpectrograph)) {
        if (!CheckReading(dc))
            return;
        if (v == kViewPhase)
            DrawPhaseView(dc);
        else
            DrawAmplitudeView(dc);
        return;
    }
    if (v == kViewSpectrograph)
        DrawSpectrograph(dc);
    else
        DrawCascade(dc);
}

void CGraphSpectrumViews::DrawCurrentReadout(gfx::DrawContext& dc, const SignalWindow& area) {
    // The values come from the amplitude area and curve even when the text is drawn on a cascade
    // or spectrograph area.
    FormatCursorReadout(amplArea, amplCurve.Result(), L"Y", total, GetSpeed(), false, false);
    DrawReadout(dc, area);
    DrawStatusMessageBelow(dc, area);
}

int32_t CGraphSpectrumViews::CascadeLinePixel(int32_t line) {
    // The depth shifts the X pixel, so it is set just for this conversion and reset afterwards to
    // leave later conversions unshifted.
    cascadeArea.SetDepth(CurrentDepth());
    const int32_t x = cascadeArea.XPixelRounded(double(line));
    cascadeArea.ResetDepth();
    return x;
}

bool CGraphSpectrumViews::PrepareListDraw(gfx::DrawContext& dc) {
    BuildCascadeList();
    if (cascadeList.empty()) {
        DrawNoData(dc);
        return false;
    }
    if (Spec()->IsDataValid())
        UpdateSeries();
    return true;
}

void CGraphSpectrumViews::DrawCascade(gfx::DrawContext& dc) {
    if (!PrepareListDraw(dc))
        return;
    r6600::DataBufferSpec* s = Spec();
    r6600::SampleWindow& w = s->GetView();
    const bool complete = s->IsDataValid();
    const int32_t c = w.cursor;
    const int32_t f = w.first;
    const int32_t l = w.last;
    cascadeArea.xAxis.SetFixedRange(f, l);
    // Reversing the order swaps the ends of the depth axis; the loop below reverses its drawing
    // order on the same setting, and the two must stay matched.
    if (Settings().orderZ == 0)
        cascadeArea.zAxis.SetFixedRange(depthView.first, depthView.second);
    else
        cascadeArea.zAxis.SetFixedRange(depthView.second, depthView.first);
    // The amplitude axis has to reach the higher of the stored spectra and the current one.
    // Without a complete reading the stored maximum alone decides.
    const double top = complete ? std::max(amplArea.yAxis.GetDefaultRange().second, listMaximum)
                                : listMaximum;
    cascadeArea.yAxis.SetDataRange(0.0, top, INVALID_VALUE, INVALID_VALUE);
    cascadeArea.DrawAxisX(dc, cascadeArea.frontFace);
    cascadeArea.DrawAxisY(dc, cascadeArea.frontFace);
    cascadeArea.ClipToPlot(dc);
    cascadeArea.DrawFrame(dc, instrument_globals().graphGrid);
    // Back to front: the first entry is in front unless the order is reversed.
    const int32_t n = int32_t(cascadeList.size());
    sliceShownValues_.clear();
    sliceShownDepths_.clear();
    for (int32_t k = 0; k < n; ++k) {
        // With three entries and order 0 this gives 2, 1, 0, so entry 0 is drawn last and covers
        // the others.
        const int32_t i = Settings().orderZ == 0 ? n - 1 - k : k;
        const CascadeEntry& e = cascadeList[size_t(i)];
        // An entry of fewer lines than the window shows (the line count changed within the
        // window) is drawn as far as it goes.
        sliceValues[size_t(i)] = c >= 0 && c < e.count ? e.values[size_t(c)] : INVALID_VALUE;
        // For a window of 100..400 an entry of 257 lines is drawn over 100..256, while one of 50
        // lines ends at 49, before the window, and is not drawn.
        const int32_t last = std::min(l, e.count - 1);
        if (last >= f)
            cascadeArea.DrawTraceGradient(dc, gfx::Colour(), e.values.data(), f, last,
                                          depthValues[size_t(i)]);
    }
    // The slice goes through the entries that have a value at the cursor line, by depth.
    for (int32_t i = 0; i < n; ++i)
        if (c >= 0 && c < cascadeList[size_t(i)].count) {
            sliceShownValues_.push_back(sliceValues[size_t(i)]);
            sliceShownDepths_.push_back(depthValues[size_t(i)]);
        }
    const int32_t shown = int32_t(sliceShownValues_.size());
    const double* live = complete ? amplCurve.Result() : nullptr;
    // Bounded by both the line count and the size of the amplitude buffer, so that no index below
    // runs past the shorter one.
    const int32_t liveCount = std::min<int32_t>(s->lineCount, int32_t(s->amplitude.size()));
    const double liveDepth = complete ? CurrentDepth() : 0.0;
    // The current spectrum is drawn after all stored ones and therefore lies on top of them
    // whatever its depth.
    if (live != nullptr) {
        const int32_t last = std::min(l, liveCount - 1);
        if (last >= f)
            cascadeArea.DrawTraceGradient(dc, plot_style().GraphColors[kCascadeSelectedColour],
                                          live, f, last, liveDepth);
        const double at = c >= 0 && c < liveCount ? live[c] : 0.0;
        cascadeArea.DrawCursorSlice(dc, c, at, liveDepth, sliceShownValues_.data(),
                                    sliceShownDepths_.data(), shown);
    } else {
        cascadeArea.DrawCursorSliceStored(dc, c, sliceShownValues_.data(),
                                          sliceShownDepths_.data(), shown);
    }
    // The live curve is handed over only if it reaches line l. With l = 400 and 400 live lines the
    // last index is 399, so null is passed instead.
    cascadeArea.SetCascadeCursor(&cascadeList, depthValues.data(),
                                 live != nullptr && liveCount > l ? live : nullptr, liveDepth, f,
                                 l);
    view = std::make_unique<ViewCombined>(&s->GetTypeParam(), &w, this);
    view->AddWindow(&cascadeArea);
    dc.SelectFont(plot::axis_font());
    draw_text_bottom_right(dc, xUnitText, cascadeArea.frontFace);
    draw_text_top_left(dc, amplitudeTitle, cascadeArea.frontFace);
    cascadeArea.ClipOffAndResetDepth(dc);
    if (complete)
        DrawCurrentReadout(dc, cascadeArea);
}

void CGraphSpectrumViews::DrawSpectrograph(gfx::DrawContext& dc) {
    if (!PrepareListDraw(dc))
        return;
    r6600::DataBufferSpec* s = Spec();
    r6600::SampleWindow& w = s->GetView();
    const bool complete = s->IsDataValid();
    const int32_t f = w.first;
    const int32_t l = w.last;
    flatArea.xAxis.SetFixedRange(f, l);
    flatArea.yAxis.SetFixedRange(depthView.first, depthView.second);
    // The axis range stays in the stored speed unit and only the labels are scaled; other depth
    // kinds reset the factor to 1 so that a former speed factor does not linger.
    flatArea.yAxis.SetFactor(depthKind == kDepthSpeed ? SpeedUnitFactor() : 1.0);
    const TrendState& t = trend_state();
    flatArea.DrawAxisX(dc, flatArea.plotRect);
    // Speeds, record positions and relative times get plain numbers. Only absolute time gets date
    // and time labels, counted from the trend start.
    if (t.relativeTime || depthKind != kDepthTime)
        flatArea.DrawAxisY(dc, flatArea.plotRect);
    else
        flatArea.DrawAxisYDateTime(dc, flatArea.plotRect, t.trendStart);
    flatArea.ClipToPlot(dc);
    flatArea.DrawSpectrogram(dc, cascadeList, depthValues.data(), listMaximum, Settings().rangeDb,
                             f, l);
    flatArea.DrawCursorX(dc, w.cursor);
    if (complete)
        flatArea.DrawCursorY(dc, CurrentDepth());
    dc.SelectFont(plot::axis_font());
    draw_text_bottom_right(dc, xUnitText, flatArea.plotRect);
    if (depthKind == kDepthSpeed)
        draw_text_top_left(dc, SpeedUnitName(), flatArea.plotRect);
    else if (depthKind == kDepthTime && t.relativeTime)
        draw_text_top_left(dc, L"s", flatArea.plotRect);
    flatArea.ClipOff(dc);
    // The readout follows the end of clipping, so that it and the status message below the plot
    // are not cut off.
    if (complete)
        DrawCurrentReadout(dc, flatArea);
    flatArea.SetFlatCursor(&cascadeList, depthValues.data(), f, l);
    view = std::make_unique<ViewCombined>(&s->GetTypeParam(), &w, this);
    view->AddWindow(&flatArea);
}
