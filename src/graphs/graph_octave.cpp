/*
 * Draws an octave spectrum as one bar per band, with an overall level bar and, where it exists, a
 * weighted one to the right of the plot. The cursor index runs through the bands, then the L bar,
 * then the weighted bar; drawing it stores its meaning in the buffer, from which
 * ConfigureFromMeasurement restores it. That method also settles the bars, centres and labels,
 * BuildViews the ordinate and the max hold, and PullNewData the data range. Changes of layout,
 * bands or hold set ticksStale, and the next DrawPlot that has bands to draw rebuilds the tick
 * marks.
 */
#include "graphs/graph_octave.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cfloat>

#include "instrument/instrument_globals.h"
#include "core/definitions.h"
#include "core/unit.h"
#include "dsp/octave_bands.h"
#include "graphs/plot_style.h"
#include "graphs/trend_state.h"
#include "graphs/view.h"
#include "params/cell_settings.h"
#include "params/data_cell_type_param.h"
#include "storage/data_buffer_octave.h"
#include "storage/sample_window.h"
#include "system/gui/text_measure.h"
#include "texts/enum_setting_texts.h"
#include "texts/enum_words.h"
#include "texts/number_texts.h"
#include "texts/unit_texts.h"
#include "texts/value_settings.h"
#include "widgets/drawing_style.h"

namespace {

// The lowest finite double, so the first level compared with it takes its place, even a negative
// one.
constexpr double kNothingHeld = -DBL_MAX;

// The remembered cursor modes of the buffer.
constexpr int32_t kOnBand = 0;
constexpr int32_t kOnL = 1;
constexpr int32_t kOnWeighted = 2;

}  // namespace

// Needs centres in ascending order and measures the distance linearly in frequency. With 500, 1000
// and 2000, an f of 1400 gives index 1 (400 away against 600), the tie at 1500 also gives 1, and
// 3000 gives the last index, 2. No bands give 0, which is then no valid index.
int32_t nearest_band(const double* centres, int32_t count, double f) {
    if (count <= 0)
        return 0;
    const double* end = centres + count;
    const double* hit = std::lower_bound(centres, end, f);
    if (hit == end)
        return count - 1;
    const int32_t i = int32_t(hit - centres);
    // The test for i == 0 also keeps the comparison below from reading in front of the array.
    if (*hit == f || i == 0)
        return i;
    // Between i - 1 and i: the lower one unless i is strictly nearer.
    return f - centres[i - 1] <= *hit - f ? i - 1 : i;
}

CGraphOctave::CGraphOctave() : lMax(kNothingHeld), wMax(kNothingHeld) {
    heightClass = 1;
}

CGraphOctave::~CGraphOctave() = default;

r6600::DataBufferOctave* CGraphOctave::Octave() const {
    // Gives null without a buffer as well as for a buffer of another kind, so callers need only
    // one test.
    return dynamic_cast<r6600::DataBufferOctave*>(buffer);
}

int32_t CGraphOctave::BandsPerOctave() const {
    const auto* s = buffer ? buffer->GetTypeParam().GetSettings<r6600::OctaveSettings>() : nullptr;
    // Without octave settings one band per octave is assumed.
    return s != nullptr ? s->GetBandsPerOctave() : 1;
}

double CGraphOctave::SampleRate() const {
    const auto* s = buffer ? buffer->GetTypeParam().GetSettings<r6600::OctaveSettings>() : nullptr;
    return s != nullptr ? s->GetSampleRate() : 0.0;
}

bool CGraphOctave::WeightedBarExists() const {
    const auto* s = buffer ? buffer->GetTypeParam().GetSettings<r6600::OctaveSettings>() : nullptr;
    if (s == nullptr)
        return false;
    // The weighted bar needs a weighting code from 1 to 4 and the full octave range; a restricted
    // range has only the L bar.
    const int32_t w = s->octWeighting;
    return w >= 1 && w <= 4 && s->octRange == r6600::OctRangeFull;
}

int32_t CGraphOctave::BandCount() const {
    // A negative data length counts as no bands, because the result is used as a vector size.
    return buffer != nullptr ? std::max(buffer->GetTypeParam().GetDataLength(), 0) : 0;
}

bool CGraphOctave::CanLinkWith(const CGraph& other) const {
    const r6600::DataBuffer* b = other.GetBuffer();
    if (buffer == nullptr || b == nullptr)
        return false;
    const auto* mine = buffer->GetTypeParam().GetSettings<r6600::OctaveSettings>();
    const auto* theirs = b->GetTypeParam().GetSettings<r6600::OctaveSettings>();
    // The sample rates have to be equal, while the number of bands per octave may differ.
    return mine != nullptr && theirs != nullptr && mine->GetSampleRate() == theirs->GetSampleRate();
}

void CGraphOctave::MoveCursorLeft(int32_t repeat) {
    r6600::SampleWindow& w = buffer->GetView();
    // Holding the key speeds the cursor up: repeats 0 to 4 move it by one, 5 to 9 by two, 10 by
    // three. The buffer must exist here, as it is not tested.
    w.cursor = std::max(0, w.cursor - (repeat / 5 + 1));
}

void CGraphOctave::MoveCursorRight(int32_t repeat) {
    r6600::SampleWindow& w = buffer->GetView();
    // lastCursor lies beyond the bands, so moving right goes on from the last band to the overall
    // bars.
    w.cursor = std::min(lastCursor, w.cursor + (repeat / 5 + 1));
}

void CGraphOctave::OnXWindowChanged() {
    // The axis spans all bands whatever part the sample window has selected.
    area.xAxis.SetIndexRange(0, BandCount() - 1);
}

void CGraphOctave::OnTimer(uint32_t id) {
    // The timer is stopped at its first tick and nothing else happens.
    KillTimer(id);
}

void CGraphOctave::ConfigureFromMeasurement() {
    if (buffer == nullptr)
        return;
    // Has to be settled before LayoutPlot, which reserves room for the second bar according to
    // this flag.
    weighted_ = WeightedBarExists();
    const int32_t n = BandCount();
    // With n = 30, the bands are 0 to 29, the L bar is 30 and the weighted bar, if present, 31.
    lastCursor = n + (weighted_ ? 1 : 0);
    // Laid out again with the same outer edges because the number of bars may have changed;
    // LayoutPlot narrows only its own copy of the right edge, so repeating it does not shrink the
    // plot.
    LayoutPlot(plotRect.left, plotRect.right, plotRect.top, plotRect.bottom, headerHeight);
    CGraphDynamic::ConfigureFromMeasurement();
    xUnitText = unit_text_copy(&r6600::kUnitHz);
    lLabel = L"L";
    const auto* s = buffer->GetTypeParam().GetSettings<r6600::OctaveSettings>();
    // Gives as_int a place for the weighting code; it must live until the text has been made.
    int32_t code = 0;
    wLabel =
        frequency_weighting_text(s != nullptr ? texts::as_int(&s->octWeighting, code) : nullptr);

    centres.resize(size_t(n));
    labels.resize(size_t(n));
    // If the centres cannot be computed they are all 0, so the later loops still find one entry
    // per band.
    if (n > 0 && !octave_band_centres(SampleRate(), BandsPerOctave(), centres.data(), n))
        std::fill(centres.begin(), centres.end(), 0.0);

    // The remembered place is turned back into an index for the present bands. A frequency goes to
    // its nearest band, so it survives a change of resolution. If the weighted bar was remembered
    // but no longer exists, lastCursor equals n and the cursor lands on the L bar.
    if (r6600::DataBufferOctave* o = Octave()) {
        int32_t& cursor = buffer->GetView().cursor;
        if (o->viewField2 == kOnL)
            cursor = n;
        else if (o->viewField2 == kOnWeighted)
            cursor = lastCursor;
        else
            cursor = nearest_band(centres.data(), n, o->viewField1);
    }
    for (int32_t i = 0; i < n; ++i)
        format_octave_value(labels[size_t(i)], centres[size_t(i)], BandsPerOctave());
    area.xAxis.SetIndexRange(0, n - 1);
    if (yUnitRecord != nullptr)
        area.yAxis.SetDbReference(r6600::db_reference(*yUnitRecord));
    ticksStale = true;
}

void CGraphOctave::BuildViews() {
    if (buffer == nullptr)
        return;
    const int32_t n = buffer->GetView().count;
    // The hold restarts with incomplete data or another number of bands. Otherwise it survives, so
    // rebuilding the views for a new scale does not lose the peaks.
    if (!buffer->IsDataValid() || n != maxHoldSize) {
        maxHoldSize = n;
        maxHold.assign(size_t(std::max(n, 0)), kNothingHeld);
        lMax = wMax = kNothingHeld;
        ticksStale = true;
    }
    const r6600::DataCellGraphSettings& s = buffer->GetDataCell().graphSettings;
    int32_t mode = s.GetModeOr(texts::spectrum_detection_mode());
    area.yAxis.SetFactor(r6600::detection_factor(3, mode));
    area.yAxis.SetDbSpan(s.rangeDb);
    // Scale codes outside 0 to 2 fall back to 0.
    int32_t scale = s.axeY >= 0 && s.axeY <= 2 ? s.axeY : 0;
    area.yAxis.SetScale(scale, false);
    area.yAxis.SetRangeMode(s.scaleMode);
    area.yAxis.SetFixedRange(0.0, s.scaleValue);
    format_unit_label(yTitle, yUnitRecord, &mode, &scale, false, false, true, &yUnitText);
    // The view is handed pointers into the buffer, so it has to be built anew when the graph gets
    // another buffer.
    view = std::make_unique<ViewDynamics>(&buffer->GetTypeParam(), &buffer->GetView());
    view->AddWindow(&area);
}

void CGraphOctave::PullNewData() {
    if (buffer == nullptr)
        return;
    r6600::DataBufferOctave* o = Octave();
    if (!buffer->IsDataValid() || o == nullptr) {
        progressText.clear();
        speedText.clear();
        statusMessage.clear();
        // Drops the automatic range too, so that the next valid data does not start from the
        // limits of the old.
        area.yAxis.ResetAutoRange();
        return;
    }
    UpdateSampleWindow();
    BuildProgressText();
    BuildSpeedText();
    BuildStatusMessage();
    // Leading value 2 gives the upper end of the range; values 0 and 1 are the levels of the L bar
    // and the weighted bar.
    area.yAxis.SetDataRange(0.0, o->GetLeading(2), INVALID_VALUE, INVALID_VALUE);
}

void CGraphOctave::LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t) {
    // The font is selected only to measure the height of the read-out line, then the former one is
    // put back.
    gfx::DrawContext& dc = MemDC();
    const gfx::FontPtr old = dc.SelectFont(plot::axis_font());
    const int32_t fontHeight = dc.GetTextMetrics().height;
    dc.SelectFont(old);
    readoutRect = gfx::Rect(left, top, right, top + fontHeight);
    lineEnd = right;
    // The bar width follows the window, a 35th of it but at least 10 pixels: 700 gives 20, and 200
    // gives 10.
    const int32_t w = std::max(GetClientRect().Width() / 35, 10);
    // Space is taken from the right, the weighted bar first. With right = 700 and w = 20 it covers
    // 677 to 697, the L bar 652 to 672, and the plot area ends at 649. Without weighting the L bar
    // takes the outer place.
    if (weighted_) {
        wBar = gfx::Rect(right - 3 - w, 0, right - 3, 0);
        right = wBar.left - 2;
    } else {
        wBar = gfx::Rect();
    }
    lBar = gfx::Rect(right - 3 - w, 0, right - 3, 0);
    right = lBar.left - 3;
    area.SetArea(gfx::Rect(left, top, right, bottom), 0, true);
    // The bars get their height only now, because SetArea determines the plot rectangle they have
    // to line up with.
    const int32_t barTop = area.plotRect.top;
    const int32_t barBottom = area.plotRect.bottom + 1;
    lBar.top = barTop;
    lBar.bottom = barBottom;
    lRegion = gfx::Region(lBar);
    if (weighted_) {
        wBar.top = barTop;
        wBar.bottom = barBottom;
        wRegion = gfx::Region(wBar);
    } else {
        wRegion = gfx::Region();
    }
    // Covers the plot and the overall bars, so grid and cursor lines can run across both.
    gridRegion = gfx::Region(gfx::Rect(left, barTop, lineEnd, barBottom));
    lMarkX = (lBar.left + lBar.right) / 2;
    wMarkX = weighted_ ? (wBar.left + wBar.right) / 2 : 0;
    ticksStale = true;
}

void CGraphOctave::DrawPlot(gfx::DrawContext& dc) {
    drewMaxHold_ = false;
    r6600::DataBufferOctave* o = Octave();
    if (o == nullptr)
        return;
    // The smallest of the three counts, since the loops below read the band values, the centres
    // and the hold by the same index.
    const int32_t n = std::min({buffer->GetView().count, int32_t(centres.size()), o->capacity});
    if (n <= 0)
        return;
    const double* bands = o->GetBands();
    const double l = o->GetLeading(0);
    const double lw = o->GetLeading(1);

    // Max hold: raised at every drawing, shown only with live data.
    if (int32_t(maxHold.size()) < n)
        maxHold.resize(size_t(n), kNothingHeld);
    for (int32_t i = 0; i < n; ++i)
        maxHold[size_t(i)] = std::max(maxHold[size_t(i)], bands[i]);
    // The overall levels are held in the same way as the bands, also while the hold is not shown.
    lMax = std::max(lMax, l);
    wMax = std::max(wMax, lw);

    const gfx::Colour oldText = dc.SetTextColor(headerTextColour);
    area.DrawAxisY(dc, area.plotRect);
    // Tick marks depend on the layout and the bands, not on the levels, so new data alone does not
    // rebuild them.
    if (ticksStale) {
        area.BuildBandTicks(bandTicks, dc, centres.data(), n, 0, n - 1, BandsPerOctave());
        ticksStale = false;
    }
    area.DrawAxisXWithMarks(dc, bandTicks, lineEnd, lMarkX, lLabel, wMarkX, wLabel);
    // The level lines start at the plot, as in every graph, and run on over both overall
    // bars to the line end; the grid region only clips them.
    dc.SelectClipRgn(&gridRegion);
    const gfx::Rect& p = area.plotRect;
    area.DrawGridY(dc, gfx::Rect(p.left, p.top, lineEnd, p.bottom), instrument_globals().graphGrid);
    dc.ClipNone();

    const ColorSet& style =
        channelColours.empty() ? plot::signal_general_style() : *channelColours[0];
    const gfx::PenPtr oldPen = dc.SelectPen(style.pen);
    const gfx::BrushPtr oldBrush = dc.SelectBrush(style.brush);
    area.ClipToPlot(dc);
    area.DrawBandBars(dc, bands, 0, n - 1);
    // Each overall bar has its own clip region, because the plot's clip would cut it off.
    dc.SelectClipRgn(&lRegion);
    area.DrawBar(dc, lBar, l);
    if (weighted_) {
        dc.SelectClipRgn(&wRegion);
        area.DrawBar(dc, wBar, lw);
    }
    if (trend_state().trendMode == 0) {
        area.ClipToPlot(dc);
        area.DrawSteps(dc, maxHold.data(), 0, n - 1);
        dc.SelectClipRgn(&lRegion);
        area.DrawLevelSegment(dc, lBar.left, lBar.right, lMax);
        if (weighted_) {
            dc.SelectClipRgn(&wRegion);
            area.DrawLevelSegment(dc, wBar.left, wBar.right, wMax);
        }
        drewMaxHold_ = true;
    }
    dc.ClipNone();
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);

    // With the cursor hidden or the data incomplete, the drawing ends here: the read-out, the
    // unit, the title and the status message are left out too.
    if (!cursorShown || !buffer->IsDataValid()) {
        dc.SetTextColor(oldText);
        return;
    }
    // Comes before the texts because it composes readoutText, which is drawn right after.
    DrawCursorPart(dc, bands, n);

    dc.SelectFont(plot::axis_font());
    dc.SetBkMode(gfx::BkMode::Transparent);
    dc.DrawText(readoutText, readoutRect, gfx::DT_RIGHT | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
    draw_text_bottom_right(dc, xUnitText, area.plotRect);
    draw_text_top_left(dc, yTitle, area.plotRect);
    dc.SetTextColor(oldText);
    DrawStatusMessageRight(dc, readoutRect.right, readoutRect.bottom);
}

gfx::Region CGraphOctave::CursorLineRegion() const {
    // The read-out (right aligned on the top line) and the ordinate title (top left of the
    // plot) are drawn after the cursor, in the axis font.
    const gfx::FontPtr& font = plot::axis_font();
    // The area to keep free depends on the present text, so readoutText has to be set before this
    // is called.
    const gfx::Size readout = measure_text_with_font(font, readoutText);
    const gfx::Size title = measure_text_with_font(font, yTitle);
    const gfx::Rect& plotRect = area.plotRect;
    return gridRegion
        .Subtract(gfx::Rect(readoutRect.right - readout.cx, readoutRect.top, readoutRect.right,
                            readoutRect.top + readout.cy))
        .Subtract(gfx::Rect(plotRect.left + 2, plotRect.top, plotRect.left + 2 + title.cx,
                            plotRect.top + title.cy));
}

void CGraphOctave::DrawCursorPart(gfx::DrawContext& dc, const double* bands, int32_t n) {
    r6600::DataBufferOctave* o = Octave();
    // A reference, so the clamped value goes back into the buffer's window and a cursor beyond the
    // last bar is corrected for good.
    int32_t& cursor = buffer->GetView().cursor;
    cursor = std::clamp(cursor, 0, lastCursor);
    const ColorSet& style =
        channelColours.empty() ? plot::signal_general_style() : *channelColours[0];
    const gfx::PenPtr oldPen = dc.SelectPen(style.contrastPen);
    const gfx::BrushPtr oldBrush = dc.SelectBrush(style.contrastBrush);
    const int32_t bandTotal = BandCount();
    if (cursor < bandTotal) {
        // BandCount comes from the parameters and can be larger than the n bands that can be
        // drawn, so the index is limited again before it reaches the arrays.
        const int32_t b = std::min(cursor, n - 1);
        o->viewField2 = kOnBand;
        // Stores the centre frequency, not the index, for nearest_band to look up at the next
        // configuration.
        o->viewField1 = centres[size_t(b)];
        readoutText = fmt::sprintf(L"f=%s;Y=%s", labels[size_t(b)],
                                   format_graph_value(axis_display_value(area.yAxis, bands[b])));
        const gfx::Region lines = CursorLineRegion();
        dc.SelectClipRgn(&lines);
        area.DrawBandBar(dc, b, bands[b], lineEnd);
    } else {
        // The first index after the bands is the L bar, any later one the weighted bar.
        const bool onL = cursor == bandTotal;
        o->viewField2 = onL ? kOnL : kOnWeighted;
        const double v = o->GetLeading(onL ? 0 : 1);
        readoutText = fmt::sprintf(L"%s=%s", onL ? lLabel : wLabel,
                                   format_graph_value(axis_display_value(area.yAxis, v)));
        // The bar is repainted in the contrast style within its own region; the level and cursor
        // lines then need the wider region, as they reach across the plot to the line end.
        dc.SelectClipRgn(onL ? &lRegion : &wRegion);
        area.DrawBar(dc, onL ? lBar : wBar, v);
        const gfx::Region lines = CursorLineRegion();
        dc.SelectClipRgn(&lines);
        dc.SelectPen(plot::cursor_pen());
        area.DrawLevelAndLine(dc, onL ? lMarkX : wMarkX, v, lineEnd);
    }
    dc.ClipNone();
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}
