/*
 * Draws a histogram of value bands in percent, with separate areas for positive and negative
 * values on logarithmic axes. Bands are numbered by magnitude: the tick at band j stands for 10^(j
 * * width), and the negative area is mirrored, so its higher bands lie further left. PullNewData
 * and BuildViews raise rebuildNeeded; the next DrawPlot then rebuilds both areas from the buffer's
 * store, lays them out again if one appeared or vanished, and paints bars and cursor. Both areas
 * share one cursor band, which ViewForDensity::Normalise keeps in range and carries from one area
 * to the other.
 */
#include "graphs/graph_density.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>

#include "core/density_intervals.h"
#include "graphs/label_measure.h"
#include "graphs/plot_style.h"
#include "params/data_cell_graph_settings.h"
#include "storage/data_buffer_density.h"
#include "system/gui/round_clamped.h"
#include "texts/number_texts.h"
#include "widgets/drawing_style.h"

namespace {

// The band-axis end modes of the graph settings.
constexpr int32_t kEndAutomatic = 0;
constexpr int32_t kEndFixed = 2;

// The map is sorted by band, so its first key is the lowest. An empty map gives INT_MAX here and
// INT_MIN in band_max, so callers test for empty before they widen the result.
int32_t band_min(const std::map<int32_t, int32_t>& m) {
    return m.empty() ? INT_MAX : m.begin()->first;
}

int32_t band_max(const std::map<int32_t, int32_t>& m) {
    return m.empty() ? INT_MIN : m.rbegin()->first;
}

// k + d without wrapping at the int32 ends (INT_MAX - 1 and INT_MIN + 1 mean "none").
int32_t add_saturated(int32_t k, int32_t d) {
    // The sum is formed in 64 bits and then limited, so INT_MAX + 1 stays INT_MAX.
    const int64_t v = int64_t(k) + d;
    return int32_t(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

// --- AxeValuesCreatorForDensity -----------------------------------------------------------

std::vector<AxeValue> AxeValuesCreatorForDensity::Create(LabelMeasure& dc, const Axe& axis,
                                                         double min, double max) {
    // Starts at 2 and goes up by one whenever Pass finds two equal labels in a row. Pass throws
    // only up to precision 4, so the loop ends at 5 at the latest, where equal labels are
    // accepted. The final value also serves the cursor text.
    precision_ = 2;
    for (;;) {
        try {
            // The negative area's axis runs from high to low, so the ends are put in order for the
            // range test in Pass.
            return Pass(dc, axis, std::min(min, max), std::max(min, max));
        } catch (const AxeValuesCreatorForDensityHelper::PrecisionException&) {
            ++precision_;
        }
    }
}

std::vector<AxeValue> AxeValuesCreatorForDensity::Pass(LabelMeasure& dc, const Axe& axis, double lo,
                                                       double hi) {
    std::vector<AxeValue> ticks;
    if (bands_ == nullptr || width_ == nullptr)
        return ticks;
    const int32_t gap = dc.Measure(L"   ").cx;
    const Transform* toPixel = axis.GetDataPixelTransform();
    // A value no real band is expected to have, so the first boundary is not taken for a repeat.
    int32_t previous = INT_MIN + 1;
    std::wstring previousLabel;
    bool placed = false;
    int32_t end = 0;
    const auto tryBoundary = [&](int32_t j) {
        // Neighbouring bands share an edge: the upper edge of band 3 is the lower edge of band 4
        // and gets one tick only.
        if (j == previous)
            return;
        previous = j;
        if (double(j) < lo || double(j) > hi)
            return;
        const int32_t pixel = toPixel != nullptr ? RoundClamped(toPixel->Apply(double(j))) : 0;
        // With a width of 0.1, boundary 10 stands for 10^1 = 10 and boundary 0 for 1; the negative
        // area shows -10 and -1.
        double value = std::pow(10.0, double(j) * *width_);
        if (!positive_)
            value = -value;
        std::wstring label = format_number_text(value, precision_, true, true, true, false);
        // This comes before the overlap test, so even a label that would find no room can call for
        // more digits.
        if (label == previousLabel && precision_ <= 4)
            throw AxeValuesCreatorForDensityHelper::PrecisionException();
        previousLabel = label;
        const int32_t w = dc.Measure(label).cx;
        const int32_t x = pixel - w / 2;
        // Boundaries come in rising order, which moves right on the positive axis and left on the
        // negative one. So end is the right edge of the last label placed in the first case and
        // its left edge in the second, and a label closer than three spaces to it is dropped
        // together with its tick.
        if (positive_) {
            if (placed && x < end + gap)
                return;
            end = x + w;
        } else {
            if (placed && x > end - gap)
                return;
            end = x - w;
        }
        placed = true;
        ticks.push_back(AxeValue{std::move(label), x, pixel, j == 0});
    };
    for (const auto& [band, count] : *bands_) {
        (void)count;
        tryBoundary(band);
        if (band < INT_MAX)
            tryBoundary(band + 1);
    }
    return ticks;
}

// --- WindowForDensity ---------------------------------------------------------------------

WindowForDensity::WindowForDensity() {
    // Percentages of a total cannot go above 100.
    yAxis.SetCeiling(100.0);
}

// Recomputes bars, visible band range and tick generator for one sign. The largestPercent argument
// is only ever raised, so the caller can pass one variable through both areas and get their common
// maximum.
void WindowForDensity::Rebuild(const r6600::DensityIntervals& data,
                               const std::map<int32_t, int32_t>& bands, bool positive,
                               const r6600::DataCellGraphSettings& s, int32_t recordTotal,
                               double& largestPercent, const WindowForDensity& other) {
    direction = positive;
    interval = data.interval;
    bandsPerInterval = uint32_t(data.bandsPerInterval);
    const r6600::DensityScale scale(interval, bandsPerInterval);
    width = scale.GetStep();
    // A pointer into the caller's map, not a copy. DrawCursor and the tick generator read through
    // it later, so the map must live until the next Rebuild.
    counts = &bands;
    total = recordTotal;
    percent.clear();
    // A damaged scale gives no bands to draw (its band indices would come from +-inf).
    if (!(std::isfinite(width) && width > 0.0)) {
        first = last = 0;
        counts = nullptr;
        creator = nullptr;
        xAxis.GetValues().SetCreator(nullptr);
        return;
    }
    const int32_t kmin = band_min(bands);
    const int32_t kmax = band_max(bands);
    const double t = double(uint32_t(recordTotal));
    for (const auto& [band, count] : bands) {
        // 5 counts out of a total of 200 give 2.5; a total of 0 gives 0 rather than a division by
        // zero.
        const double p = t > 0.0 ? double(count) * 100.0 / t : 0.0;
        percent[band] = p;
        largestPercent = std::max(largestPercent, p);
    }
    if (!bands.empty()) {
        // One spare band is kept on each side: bands 3 to 7 give 2 to 8. The seen range only grows
        // until ResetSeen, so an automatic axis does not shrink from record to record.
        lowestSeen = std::min(lowestSeen, add_saturated(kmin, -1));
        highestSeen = std::max(highestSeen, add_saturated(kmax, 1));
    }
    const auto bandOf = [&](double v) { return scale.BinOf(v); };
    // The low end gives the first band of the positive area and the last band of the
    // negative one (its largest magnitude); the high end the other way round.
    const int32_t lowMode = s.xScaleMinMode;
    const int32_t highMode = s.xScaleMaxMode;
    const double lowValue = s.xScaleMin;
    const double highValue = s.xScaleMax;
    const int32_t otherSeenFirst =
        other.HasSeenBands() ? lowestSeen : (bands.empty() ? INT_MAX : add_saturated(kmin, -1));
    if (positive) {
        if (lowMode == kEndAutomatic)
            first = lowestSeen;
        else if (lowMode == kEndFixed)
            first = lowValue > 0.0 ? bandOf(lowValue) : lowestSeen;
        else
            first = otherSeenFirst;
        if (highMode == kEndAutomatic)
            last = highestSeen;
        else if (highMode == kEndFixed)
            last = highValue > 0.0 ? bandOf(highValue) : INT_MIN;
        else
            last = bands.empty() ? INT_MIN : add_saturated(kmax, 1);
        xAxis.SetIndexRange(first, last);
    } else {
        // Limits are signed values but bands count magnitudes, so the low limit sets the last
        // band: a low limit of -100 becomes the band of 100.
        if (lowMode == kEndAutomatic)
            last = highestSeen;
        else if (lowMode == kEndFixed)
            last = lowValue < 0.0 ? bandOf(-lowValue) : INT_MIN;
        else
            last = bands.empty() ? INT_MIN : add_saturated(kmax, 1);
        if (highMode == kEndAutomatic)
            first = lowestSeen;
        else if (highMode == kEndFixed)
            first = highValue < 0.0 ? bandOf(-highValue) : lowestSeen;
        else
            first = otherSeenFirst;
        // The ends are swapped to mirror the axis, with the largest magnitude at the left.
        xAxis.SetIndexRange(last, first);
    }
    auto generator = std::make_unique<AxeValuesCreatorForDensity>(&width, counts, direction);
    // The axis owns the generator; this plain pointer is kept so DrawCursor can ask for its
    // precision, and it must be cleared whenever the axis loses the generator.
    creator = generator.get();
    xAxis.GetValues().SetCreator(std::move(generator));
}

std::pair<double, double> WindowForDensity::BandRange(int32_t b) const {
    const r6600::DensityScale scale(interval, bandsPerInterval);
    const double lower = scale.LowerEdge(b);
    const double upper = scale.LowerEdge(add_saturated(b, 1));
    if (direction)
        return {lower, upper};
    // Negating swaps the edges, so the pair stays in rising order: magnitudes 10 to 20 become
    // (-20, -10).
    return {-upper, -lower};
}

void WindowForDensity::DrawBars(gfx::DrawContext& dc, const ColorSet& style) {
    if (!IsShown())
        return;
    const gfx::Colour oldText = dc.SetTextColor(plot::axes_pen()->GetColour());
    DrawAxisY(dc, plotRect);
    DrawAxisX(dc, plotRect);
    dc.SetTextColor(oldText);
    const gfx::PenPtr oldPen = dc.SelectPen(style.pen);
    const gfx::BrushPtr oldBrush = dc.SelectBrush(style.brush);
    // Only the bars are clipped; the axes and their labels extend outside the plot and are drawn
    // before.
    ClipToPlot(dc);
    DrawBandBarsMap(dc, percent, first, last, direction);
    ClipOff(dc);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}

std::wstring WindowForDensity::DrawCursor(gfx::DrawContext& dc, int32_t b) {
    const auto p = percent.find(b);
    // A band without an entry is a valid cursor position and reads as 0 % and n = 0.
    const double pc = p != percent.end() ? p->second : 0.0;
    int32_t n = 0;
    if (counts != nullptr) {
        const auto c = counts->find(b);
        n = c != counts->end() ? c->second : 0;
    }
    const auto [lo, hi] = BandRange(b);
    ClipToPlot(dc);
    // Half a band is added to put the marker at the middle of the bar, which spans b to b + 1.
    DrawPeakMarker(dc, plot::cursor_pen(), double(b) + 0.5, pc, false, false);
    ClipOff(dc);
    // Uses the digits the axis labels ended up with, so the limits in the text agree with the
    // ticks.
    const int32_t digits = creator != nullptr ? creator->Precision() : 2;
    std::wstring text =
        fmt::sprintf(L"A=(%s, %s); Y=%.*f%%; n=%d; tot=%d",
                     format_number_text(lo, digits, true, true, true, false),
                     format_number_text(hi, digits, true, true, true, false), 1, pc, n, total);
    const gfx::FontPtr old = dc.SelectFont(plot::axis_font());
    DrawHeaderTextRight(dc, text, 0);
    dc.SelectFont(old);
    return text;
}

// --- ViewForDensity -----------------------------------------------------------------------

void ViewForDensity::Normalise() {
    if (!current_->IsShown()) {
        current_ = Other(current_);
        cursorBand = current_->first;
        return;
    }
    if (cursorBand > current_->last) {
        cursorBand = current_->last;
    } else if (cursorBand < current_->first) {
        WindowForDensity* other = Other(current_);
        if (positive_->IsShown() && other->IsShown()) {
            current_ = other;
            cursorBand = current_->first;
        } else {
            cursorBand = current_->first;
        }
    }
}

bool ViewForDensity::OnClick(gfx::Point point) {
    for (SignalWindow* a : areas_) {
        if (!a->areaRect.Contains(point))
            continue;
        int32_t band = 0;
        // A click in the area that hits no band leaves the cursor alone and goes on to the next
        // area.
        if (!a->CursorAt(point, band))
            continue;
        cursorBand = band;
        current_ = a == positive_ ? positive_ : negative_;
        return true;
    }
    return false;
}

// --- CGraphDensity ------------------------------------------------------------------------

CGraphDensity::CGraphDensity() {
    heightClass = 2;
    for (WindowForDensity* a : {&positive, &negative}) {
        a->yAxis.SetScale(1, false);
        a->yAxis.SetDbSpan(60.0);
    }
    // The sides are set here already, since they are needed before the first Rebuild.
    positive.direction = true;
    negative.direction = false;
    auto v = std::make_unique<ViewForDensity>(&positive, &negative);
    // The base's view owns the object; densityView is a typed pointer to the same one and must not
    // be deleted.
    densityView = v.get();
    view = std::move(v);
}

CGraphDensity::~CGraphDensity() = default;

r6600::DataBufferDensity* CGraphDensity::Density() const {
    return dynamic_cast<r6600::DataBufferDensity*>(buffer);
}

bool CGraphDensity::CanMoveCursorRight() {
    if (densityView->OnPositive())
        return densityView->cursorBand < positive.last;
    // From the negative area, right means towards smaller magnitudes and then into the positive
    // area if that is shown.
    return positive.IsShown() || densityView->cursorBand > negative.first;
}

bool CGraphDensity::CanMoveCursorLeft() {
    if (!densityView->OnPositive())
        return densityView->cursorBand < negative.last;
    return negative.IsShown() || densityView->cursorBand > positive.first;
}

void CGraphDensity::MoveCursorLeft(int32_t repeat) {
    // Holding the key speeds the cursor up: repeats 0 to 4 move one band, 5 to 9 two, 10 to 14
    // three.
    const int32_t s = repeat / 5 + 1;
    int32_t& c = densityView->cursorBand;
    // Left lowers the band in the positive area and raises it in the mirrored negative one. The
    // result may be out of range until Normalise corrects it.
    c = add_saturated(c, densityView->OnPositive() ? -s : s);
    densityView->Normalise();
}

void CGraphDensity::MoveCursorRight(int32_t repeat) {
    const int32_t s = repeat / 5 + 1;
    int32_t& c = densityView->cursorBand;
    c = add_saturated(c, densityView->OnPositive() ? s : -s);
    densityView->Normalise();
}

void CGraphDensity::OnXWindowChanged() {
    if (buffer != nullptr)
        positive.xAxis.SetIndexRange(0, buffer->GetView().count - 1);
}

void CGraphDensity::LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t) {
    // Remembered because DrawPlot repeats the layout by itself when a rebuild changes which areas
    // are shown.
    lastLayout = gfx::Rect(left, top, right, bottom);
    if (positive.IsShown() && negative.IsShown()) {
        // The negative area takes the upper half and the positive one the lower: from 0 to 101
        // they get 0 to 50 and 51 to 101.
        const int32_t middle = top + (bottom - top) / 2;
        negative.SetArea(gfx::Rect(left, top, right, middle), 0, true);
        positive.SetArea(gfx::Rect(left, middle + 1, right, bottom), 0, true);
        return;
    }
    // With neither area shown, the positive one gets the whole space.
    WindowForDensity& shownArea = negative.IsShown() ? negative : positive;
    WindowForDensity& other = &shownArea == &positive ? negative : positive;
    shownArea.SetArea(gfx::Rect(left, top, right, bottom), 1, true);
    other.SetArea(gfx::Rect(0, 0, 0, 0), 1, true);
}

void CGraphDensity::PullNewData() {
    // The bands are not read here; the flag leaves that to the next DrawPlot, so several pulls
    // between two drawings cost one rebuild.
    rebuildNeeded = true;
    if (buffer == nullptr)
        return;
    if (buffer->IsDataValid()) {
        BuildStatusMessage();
        BuildProgressText();
        return;
    }
    speedText.clear();
    progressText.clear();
    statusMessage.clear();
    // Without valid data the seen bands are forgotten, so the axes start afresh with the next
    // record.
    positive.ResetSeen();
    negative.ResetSeen();
    positive.yAxis.ResetAutoRange();
    negative.yAxis.ResetAutoRange();
}

void CGraphDensity::BuildViews() {
    rebuildNeeded = true;
    if (buffer == nullptr)
        return;
    const r6600::DataCellGraphSettings& s = buffer->GetDataCell().graphSettings;
    for (WindowForDensity* a : {&positive, &negative}) {
        if (s.scaleMode != 0) {
            a->yAxis.SetRangeMode(s.scaleMode);
            a->yAxis.SetFixedRange(0.0, s.scaleValue);
        } else {
            // Scale mode 0 is shown as the full 0 to 100 percent.
            a->yAxis.SetRangeMode(2);
            a->yAxis.SetFixedRange(0.0, 100.0);
        }
    }
}

void CGraphDensity::DrawPlot(gfx::DrawContext& dc) {
    r6600::DataBufferDensity* d = Density();
    if (d == nullptr)
        return;
    if (rebuildNeeded) {
        rebuildNeeded = false;
        if (buffer->IsDataValid()) {
            const r6600::DensityIntervals& store = d->store;
            // Taken before the rebuild, to tell afterwards whether an area appeared or vanished.
            const bool wasPositive = positive.IsShown();
            const bool wasNegative = negative.IsShown();
            double largest = 0.0;
            const r6600::DataCellGraphSettings& s = buffer->GetDataCell().graphSettings;
            const int32_t total = store.GetTotal();
            positive.Rebuild(store, store.positive, true, s, total, largest, negative);
            negative.Rebuild(store, store.negative, false, s, total, largest, positive);
            // Both areas get the same maximum, gathered over both rebuilds, so bar heights can be
            // compared between them.
            positive.yAxis.SetDataRange(0.0, largest, INVALID_VALUE, INVALID_VALUE);
            negative.yAxis.SetDataRange(0.0, largest, INVALID_VALUE, INVALID_VALUE);
            if (wasPositive != positive.IsShown() || wasNegative != negative.IsShown())
                LayoutPlot(lastLayout.left, lastLayout.right, lastLayout.top, lastLayout.bottom,
                           headerHeight);
        }
        // Only shown areas are registered, which limits the clicks ViewForDensity::OnClick can
        // accept.
        densityView->ClearAreas();
        if (negative.IsShown())
            densityView->AddWindow(&negative);
        if (positive.IsShown())
            densityView->AddWindow(&positive);
    }
    const ColorSet& style =
        channelColours.empty() ? plot::signal_general_style() : *channelColours[0];
    positive.DrawBars(dc, style);
    negative.DrawBars(dc, style);
    if (!buffer->IsDataValid())
        return;
    if (selected) {
        // A rebuild may have moved the band range or hidden the cursor's area, so the cursor is
        // corrected before it is drawn.
        densityView->Normalise();
        if (densityView->Current()->IsShown())
            readoutText = densityView->Current()->DrawCursor(dc, densityView->cursorBand);
    }
    const gfx::Colour oldBk = dc.SetBkColor(plot::background_colour());
    // The unit texts are drawn on an opaque background to stay readable over the bars; mode and
    // colour are put back afterwards.
    dc.SetBkMode(gfx::BkMode::Opaque);
    dc.SelectFont(plot::axis_font());
    for (const WindowForDensity* a : {&positive, &negative})
        if (a->IsShown())
            draw_text_bottom_right(dc, xUnitText, a->plotRect);
    for (const WindowForDensity* a : {&positive, &negative})
        if (a->IsShown())
            draw_text_top_left(dc, yUnitText, a->plotRect);
    dc.SetBkMode(gfx::BkMode::Transparent);
    dc.SetBkColor(oldBk);
    DrawStatusMessageAt(dc, frameArea);
}
