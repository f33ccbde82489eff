// The furniture of flat plot areas: axes, band labels, grids, frame, markers, labels, ticks
// and the bump-test windows.

#include <fmt/printf.h>
#include <fmt/xchar.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/signal_vector.h"
#include "graphs/axis_rounding.h"
#include "graphs/plot_style.h"
#include "graphs/signal_window.h"
#include "system/gui/drawing_helpers.h"
#include "system/gui/round_clamped.h"
#include "texts/number_texts.h"
#include "texts/value_formats.h"

namespace {

// Saves what the axis drawing selects and restores it at the end of the scope.
class AxisDrawingState {
  public:
    // The initialisers run in the order the members are declared, and each Select or Set call
    // returns the previous setting, which is what gets stored. dc_ must therefore stay declared
    // first, and a new setting needs a member as well as a line in the destructor.
    explicit AxisDrawingState(gfx::DrawContext& dc, unsigned align)
        : dc_(dc),
          pen_(dc.SelectPen(plot::axes_pen())),
          font_(dc.SelectFont(plot::axis_font())),
          mode_(dc.SetBkMode(gfx::BkMode::Transparent)),
          align_(dc.SetTextAlign(align)) {}
    ~AxisDrawingState() {
        dc_.SetTextAlign(align_);
        dc_.SetBkMode(mode_);
        dc_.SelectFont(font_);
        dc_.SelectPen(pen_);
    }
    // Not copyable, because a second owner would restore the saved settings twice, the later time
    // over whatever had been selected since.
    AxisDrawingState(const AxisDrawingState&) = delete;
    AxisDrawingState& operator=(const AxisDrawingState&) = delete;

  private:
    gfx::DrawContext& dc_;
    gfx::PenPtr pen_;
    gfx::FontPtr font_;
    gfx::BkMode mode_;
    unsigned align_;
};

// Draws with whatever pen is selected. The end pixel (x1, y1) is left out, so callers that need it
// pass one pixel more.
void line(gfx::DrawContext& dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

// For a Y axis the start is the lower end on screen: the bars below use it as their base, and
// axis_end as the top of their centre line.
int32_t axis_start(const Axe& a) {
    return a.GetPixelOffset() + a.GetFirstPixel();
}

int32_t axis_end(const Axe& a) {
    return a.GetPixelOffset() + a.GetLastPixel();
}

// Selects the axis font for the tick generation of a call.
class AxisFontScope {
  public:
    // Tick generation measures label widths, so it has to run under the same font that
    // AxisDrawingState later selects for drawing; otherwise the spacing would not match the text.
    explicit AxisFontScope(gfx::DrawContext& dc)
        : dc_(dc), old_(dc.SelectFont(plot::axis_font())) {}
    ~AxisFontScope() { dc_.SelectFont(old_); }
    AxisFontScope(const AxisFontScope&) = delete;
    AxisFontScope& operator=(const AxisFontScope&) = delete;

  private:
    gfx::DrawContext& dc_;
    gfx::FontPtr old_;
};

// The band whose value lies nearest to 1000 (values ascending; a tie keeps the lower).
int32_t band_nearest_1000(const double* values, int32_t count) {
    // Needs count of at least 1, which BuildBandTicks checks before it calls. For 800, 1000, 1250
    // the search narrows to the pair 800 and 1000 and returns index 1; a single band returns 0.
    int32_t lo = 0;
    int32_t hi = count - 1;
    while (hi - lo > 1) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (values[mid] < 1000.0)
            lo = mid;
        else
            hi = mid;
    }
    return std::abs(values[hi] - 1000.0) < std::abs(values[lo] - 1000.0) ? hi : lo;
}

}  // namespace

// --- Axes ----------------------------------------------------------------------------

void draw_tick_labels(gfx::DrawContext& dc, const std::vector<AxeValue>& ticks, int32_t y) {
    // Pen, font and text alignment are the caller's. labelPos is the left edge of the text under
    // TA_LEFT (draw_x_axis) and its centre under TA_CENTER (DrawAxisXWithMarks), so ticks must be
    // built for the alignment they are drawn with.
    for (const AxeValue& t : ticks) {
        line(dc, t.pixel, y, t.pixel, y + plot::TickLength());
        dc.TextOut(t.labelPos, y + plot::TickLength(), t.text);
    }
}

void draw_x_axis(gfx::DrawContext& dc, const Axe& axis, int32_t y) {
    AxisDrawingState state(dc, gfx::TA_LEFT | gfx::TA_TOP);
    line(dc, axis_start(axis), y, axis_end(axis), y);
    draw_tick_labels(dc, axis.GetValues().GetTicks(), y);
}

void draw_y_axis(gfx::DrawContext& dc, const Axe& axis, int32_t x) {
    // With right and top alignment the text ends at the outer end of the tick, and labelPos is the
    // top edge of the label, not its middle.
    AxisDrawingState state(dc, gfx::TA_RIGHT | gfx::TA_TOP);
    line(dc, x, axis_start(axis), x, axis_end(axis));
    for (const AxeValue& t : axis.GetValues().GetTicks()) {
        line(dc, x, t.pixel, x - plot::TickLength(), t.pixel);
        dc.TextOut(x - plot::TickLength(), t.labelPos, t.text);
    }
}

// The ticks are computed first and kept in the axis, where draw_x_axis and later DrawGridX read
// them. A grid drawn before this call shows the ticks of the previous update.
void SignalWindow2D::DrawAxisX(gfx::DrawContext& dc, const gfx::Rect& rect) {
    {
        // The inner scope puts the old font back before draw_x_axis saves and selects its own
        // state, so the two restorers nest cleanly.
        AxisFontScope font(dc);
        xAxis.UpdateTicks(dc);
    }
    draw_x_axis(dc, xAxis, rect.bottom + 1);
}

void SignalWindow2D::DrawAxisXDateTime(gfx::DrawContext& dc, const gfx::Rect& rect,
                                       r6600::FILETIME baseTime) {
    {
        AxisFontScope font(dc);
        // The measure works through dc, so the axis font must already be selected when the ticks
        // ask for text sizes.
        DrawContextMeasure measure(dc);
        xAxis.UpdateDateTimeTicks(measure, baseTime);
    }
    draw_x_axis(dc, xAxis, rect.bottom + 1);
}

void SignalWindow2D::DrawAxisXElapsed(gfx::DrawContext& dc, const gfx::Rect& rect) {
    {
        AxisFontScope font(dc);
        DrawContextMeasure measure(dc);
        xAxis.UpdateElapsedTimeTicks(measure);
    }
    draw_x_axis(dc, xAxis, rect.bottom + 1);
}

void SignalWindow2D::DrawAxisY(gfx::DrawContext& dc, const gfx::Rect& rect) {
    {
        AxisFontScope font(dc);
        yAxis.UpdateTicks(dc);
    }
    // The axis stands one pixel left of the rectangle so that it does not cover the first plot
    // column; the X axis likewise lies one row below the bottom.
    draw_y_axis(dc, yAxis, rect.left - 1);
}

void SignalWindow2D::DrawAxisYDateTime(gfx::DrawContext& dc, const gfx::Rect& rect,
                                       r6600::FILETIME baseTime) {
    {
        AxisFontScope font(dc);
        DrawContextMeasure measure(dc);
        yAxis.UpdateDateTimeTicks(measure, baseTime);
    }
    draw_y_axis(dc, yAxis, rect.left - 1);
}

void SignalWindow2D::DrawAxisXWithMarks(gfx::DrawContext& dc, const std::vector<AxeValue>& ticks,
                                        int32_t lineEnd, int32_t mark1X,
                                        std::wstring_view mark1Text, int32_t mark2X,
                                        std::wstring_view mark2Text) const {
    // Centred text suits the ticks from BuildBandTicks, whose pixel and labelPos are the same
    // point, and it centres the two extra marks under their own ticks.
    AxisDrawingState state(dc, gfx::TA_CENTER | gfx::TA_TOP);
    const int32_t y = plotRect.bottom + 1;
    line(dc, axis_start(xAxis) - 2, y, lineEnd, y);
    draw_tick_labels(dc, ticks, y);
    const std::pair<int32_t, std::wstring_view> marks[] = {{mark1X, mark1Text},
                                                           {mark2X, mark2Text}};
    for (const auto& [x, text] : marks) {
        // A mark position of 0 or less means that there is no such mark.
        if (x <= 0)
            continue;
        line(dc, x, y, x, y + plot::TickLength());
        dc.TextOut(x, y + plot::TickLength(), text);
    }
}

void SignalWindow2D::BuildBandTicks(std::vector<AxeValue>& ticks, gfx::DrawContext& dc,
                                    const double* bandValues, int32_t count, int32_t firstBand,
                                    int32_t lastBand, int32_t fraction) const {
    // Cleared before any early return, so the caller gets an empty list, never old ticks, when
    // nothing can be labelled.
    ticks.clear();
    AxisFontScope font(dc);
    // Half a band's width moves each label from the band's left edge to its middle. The width is
    // truncated first: 15.8 becomes 15, then 7.
    const int32_t hw = int32_t(std::trunc(xAxis.StepWidth())) / 2;
    const int32_t digits = dc.GetTextExtent(L"888").cx;
    // A font without width builds no labels rather than divide by zero.
    if (digits <= 0 || bandValues == nullptr || count <= 0)
        return;
    // About how many three-digit labels fit side by side. It gives the first step to try: 100
    // bands with room for 20 labels pass 5 to next_band_count.
    const int32_t n = (xAxis.GetLastPixel() - xAxis.GetFirstPixel()) / digits;
    if (n <= 0)
        return;
    const int32_t mode = fraction == 1 ? 1 : 0;
    int32_t s = next_band_count(count / n, mode);
    // Keeps the loop below inside bandValues, whatever last band the caller names.
    lastBand = std::min(lastBand, count - 1);
    // Each pass tries one step and keeps the result only if no labels overlap. The search relies
    // on next_band_count moving to larger steps; once the step reaches count it ends with no
    // ticks.
    while (s < count) {
        int32_t anchor = firstBand;
        if (s > 1) {
            // With gaps between labels, the sequence is shifted so that the band nearest 1000 is
            // one of those labelled, if it lies in the range shown. With step 3, that band at 17
            // and firstBand 0, the anchor walks down to 2 and the labels fall on 2, 5, 8, 11, 14,
            // 17.
            anchor = band_nearest_1000(bandValues, count);
            while (anchor - s >= firstBand)
                anchor -= s;
            // Needed when the band nearest 1000 lies below the visible range: from 17 with
            // firstBand 20 and step 3, the anchor moves up to 20.
            while (anchor < firstBand)
                anchor += s;
        }
        bool collided = false;
        // Starting at the area's left edge makes a first label that would stick out on the left
        // count as a collision too.
        int32_t rightEnd = areaRect.left;
        for (int32_t k = std::max(anchor, 0); k <= lastBand; k += s) {
            const int32_t m = XPixelRounded(double(k)) + hw;
            const std::wstring text =
                fraction % 2 == 1
                    ? number_text_4(round_to_preferred_number(bandValues[k], fraction))
                    : format_graph_value(bandValues[k]);
            const int32_t w = dc.GetTextExtent(text).cx;
            // Labels may touch but not overlap. One overlap rejects the whole step, since dropping
            // single labels would make the spacing uneven.
            if (m - w / 2 < rightEnd) {
                collided = true;
                break;
            }
            rightEnd = m + w / 2;
            // A label that would run past the right edge is left out without counting as a
            // collision, so the step stays valid and the labels before it are kept.
            if (rightEnd <= areaRect.right + 1)
                ticks.push_back(AxeValue{text, m, m, false});
        }
        if (!collided)
            return;
        ticks.clear();
        s = next_band_count(s, mode);
    }
}

// --- Grid ----------------------------------------------------------------------------

void SignalWindow2D::DrawGridX(gfx::DrawContext& dc, const gfx::Rect& rect, bool drawMinor) const {
    // Uses the ticks of the last axis update. A line on the left edge is skipped, as are minor
    // ticks unless drawMinor is set.
    for (const AxeValue& t : xAxis.GetValues().GetTicks()) {
        if (t.pixel == rect.left || (!t.major && !drawMinor))
            continue;
        dc.SelectPen(t.major ? plot::grid_pen() : plot::grid_dotted_pen());
        line(dc, t.pixel, rect.bottom, t.pixel, rect.top);
    }
    // The dotted pen stays selected on return, even when no line was drawn; the caller's pen is
    // not restored.
    dc.SelectPen(plot::grid_dotted_pen());
}

void SignalWindow2D::DrawGridY(gfx::DrawContext& dc, const gfx::Rect& rect, bool drawMinor) const {
    for (const AxeValue& t : yAxis.GetValues().GetTicks()) {
        // The bottom row is skipped here, as the left column is in DrawGridX.
        if (t.pixel == rect.bottom || (!t.major && !drawMinor))
            continue;
        dc.SelectPen(t.major ? plot::grid_pen() : plot::grid_dotted_pen());
        line(dc, rect.left - 1, t.pixel, rect.right, t.pixel);
    }
    dc.SelectPen(plot::grid_dotted_pen());
}

// --- Markers -------------------------------------------------------------------------

void SignalWindow2D::DrawMarkerX(gfx::DrawContext& dc, double x) const {
    // Draws with the caller's pen, and not at all when the pixel is outside the X span. The
    // harmonics rely on that to drop marks beyond the plot.
    const int32_t px = XPixelRounded(x);
    if (!WithinXSpan(px))
        return;
    // Transparent mode keeps the gaps of a dotted or dashed pen from being filled with the
    // background colour. The mode is left set on return.
    dc.SetBkMode(gfx::BkMode::Transparent);
    line(dc, px, plotRect.bottom, px, plotRect.top);
}

void SignalWindow2D::DrawMarkerXPen(gfx::DrawContext& dc, const gfx::PenPtr& pen, double x) const {
    const gfx::PenPtr old = dc.SelectPen(pen);
    DrawMarkerX(dc, x);
    dc.SelectPen(old);
}

void SignalWindow2D::DrawHarmonics(gfx::DrawContext& dc, const gfx::PenPtr& pen, double x,
                                   double step, int32_t n) const {
    // Marks both sides of x but not x itself: x = 50, step = 10 and n = 2 give 60, 70, 40 and 30.
    // An n of 0 or less draws nothing.
    const gfx::PenPtr old = dc.SelectPen(pen);
    for (int32_t i = 1; i <= n; ++i)
        DrawMarkerX(dc, x + i * step);
    for (int32_t i = 1; i <= n; ++i)
        DrawMarkerX(dc, x - i * step);
    dc.SelectPen(old);
}

// Draws on whatever row YPixelRounded returns, without a span test like the one in DrawMarkerX.
void SignalWindow2D::DrawLevel(gfx::DrawContext& dc, double y) const {
    const int32_t py = YPixelRounded(y);
    dc.SetBkMode(gfx::BkMode::Transparent);
    line(dc, plotRect.left, py, plotRect.right, py);
}

void SignalWindow2D::DrawLevelPen(gfx::DrawContext& dc, const gfx::PenPtr& pen, double y) const {
    const gfx::PenPtr old = dc.SelectPen(pen);
    DrawLevel(dc, y);
    dc.SelectPen(old);
}

// Unlike DrawLevelPen, this leaves the background mode alone, so the gaps of a broken pen follow
// the caller's setting.
void SignalWindow2D::DrawLevelPen2(gfx::DrawContext& dc, const gfx::PenPtr& pen, double y) const {
    const gfx::PenPtr old = dc.SelectPen(pen);
    const int32_t py = YPixelRounded(y);
    line(dc, plotRect.left, py, plotRect.right, py);
    dc.SelectPen(old);
}

void SignalWindow2D::DrawLevelXor(gfx::DrawContext& dc, double y, gfx::Colour colour) const {
    const int32_t py = RoundClamped(yAxis.GetAxisPixelTransform()->Apply(y));
    const gfx::Colour bg = plot::background_colour();
    // Combining the colour with the background beforehand makes the line appear in the wanted
    // colour over plain background. With a red part of 200 on 255, the pen holds 55, and 255 xor
    // 55 gives 200. Drawing the same line again turns 200 back into 255, which erases it without a
    // repaint.
    const gfx::Colour c(colour.r ^ bg.r, colour.g ^ bg.g, colour.b ^ bg.b);
    const gfx::PenPtr old = dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 1, c));
    const gfx::Rop2 oldRop = dc.SetROP2(gfx::Rop2::XorPen);
    line(dc, plotRect.left, py, plotRect.right, py);
    dc.SetROP2(oldRop);
    dc.SelectPen(old);
}

void SignalWindow2D::DrawPeakMarker(gfx::DrawContext& dc, const gfx::PenPtr& pen, double x,
                                    double y, bool showX, bool showY) const {
    // DrawMarkerX may drop the vertical line when x is outside the span, but the level line and
    // the label are drawn all the same.
    const gfx::PenPtr old = dc.SelectPen(pen);
    DrawMarkerX(dc, x);
    const int32_t py = YPixelRounded(y);
    line(dc, plotRect.left, py, plotRect.right, py);
    dc.SelectPen(old);
    DrawPointLabel(dc, x, y, showX, showY);
}

void SignalWindow2D::DrawPointLabel(gfx::DrawContext& dc, double x, double y, bool showX,
                                    bool showY) const {
    if (!showX && !showY)
        return;
    const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::Opaque);
    const gfx::Colour oldColour = dc.SetTextColor(plot::text_selected_colour());
    const gfx::FontPtr oldFont = dc.SelectFont(plot::label_font());
    // Only read here, because the alignment is chosen further down once the text widths are known.
    const unsigned oldAlign = dc.GetTextAlign();

    const int32_t px = XPixelRounded(x);
    const int32_t py = YPixelRounded(y);
    // The display chain changes only the number shown; the position comes from the raw x and y.
    const std::wstring text1 = showX ? format_graph_value(xAxis.GetDisplayChain()->Apply(x)) : L"";
    const std::wstring text2 = showY ? format_graph_value(yAxis.GetDisplayChain()->Apply(y)) : L"";
    const gfx::Size s1 = text1.empty() ? gfx::Size{} : dc.GetTextExtent(text1);
    const gfx::Size s2 = text2.empty() ? gfx::Size{} : dc.GetTextExtent(text2);

    int32_t tx = px;
    // The label goes right of the point only if both texts fit before the plot's right edge;
    // otherwise both end at the point. A text not shown has width 0 and never forces the switch.
    if (plotRect.right >= px + s1.cx && plotRect.right >= px + s2.cx) {
        dc.SetTextAlign(gfx::TA_LEFT | gfx::TA_TOP);
        tx = px + 1;
    } else {
        dc.SetTextAlign(gfx::TA_RIGHT | gfx::TA_TOP);
    }
    int32_t t = 0;
    if (showX) {
        // The X text ends at the point's row and the Y text starts there. At py = 100 with
        // 14-pixel texts they begin at 86 and 100. If the plot ends at 110, the second would reach
        // 114, so both move up and begin at 72 and 86.
        t = py - s1.cy;
        if (showY && plotRect.bottom < py + s2.cy)
            t = py - s2.cy - s1.cy;
    } else {
        t = py - s2.cy;
    }
    // Applied last, so near the top edge the label may cover the point rather than leave the plot.
    t = std::max(t, plotRect.top);
    if (!text1.empty())
        dc.TextOut(tx, t, text1);
    if (!text2.empty())
        dc.TextOut(tx, t + s1.cy, text2);

    dc.SetTextAlign(oldAlign);
    dc.SelectFont(oldFont);
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
}

void SignalWindow2D::DrawMarkerLabel(gfx::DrawContext& dc, double x, std::wstring_view text,
                                     bool showValue, bool secondLine) const {
    const gfx::Colour oldColour = dc.SetTextColor(plot::fault_freqs_colour());
    const gfx::PenPtr oldPen = dc.SelectPen(plot::fault_freqs_dotted_pen());
    const gfx::FontPtr oldFont = dc.SelectFont(plot::axis_font());
    // The label stands on the plot's background: a curve that peaks at the mark (the
    // line frequency of a current spectrum) passes behind its text, not through it.
    const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::Opaque);
    const gfx::Colour oldBk = dc.SetBkColor(plot::background_colour());
    const unsigned oldAlign = dc.SetTextAlign(gfx::TA_CENTER | gfx::TA_TOP);

    const int32_t g = XPixelRounded(x);
    // The second line lets two neighbouring marks carry labels at different heights. From here h
    // moves down past each text, so the dashed line begins under the last one.
    int32_t h = plotRect.top + (secondLine ? lineHeight : 0);
    dc.TextOut(g, h, text);
    h += dc.GetTextExtent(text).cy;
    if (showValue) {
        const std::wstring value = format_tenths_plain(xAxis.GetDisplayChain()->Apply(x));
        // The bold font has to be selected before the value is measured, or h would advance by the
        // height of the wrong font.
        dc.SelectFont(plot::axis_bold_font());
        dc.TextOut(g, h, value);
        h += dc.GetTextExtent(value).cy;
    }
    utils::draw_dashed_line(dc, plot::fault_freqs_colour().ToColorRef(), 150, 1.0f, {g, h},
                            {g, plotRect.bottom});

    dc.SetTextAlign(oldAlign);
    dc.SetBkColor(oldBk);
    dc.SetBkMode(oldMode);
    dc.SelectFont(oldFont);
    dc.SelectPen(oldPen);
    dc.SetTextColor(oldColour);
}

void SignalWindow2D::DrawCrosshair(gfx::DrawContext& dc, double x, double y1, double y2) const {
    // The cursor pen remains selected afterwards; y1 and y2 each get their own full-width level
    // line.
    dc.SelectPen(plot::cursor_pen());
    const int32_t px = XPixelRounded(x);
    line(dc, px, plotRect.top, px, plotRect.bottom);
    for (const double y : {y1, y2}) {
        const int32_t py = YPixelRounded(y);
        line(dc, plotRect.left, py, plotRect.right, py);
    }
}

void SignalWindow2D::DrawBar(gfx::DrawContext& dc, const gfx::Rect& rect, double y) const {
    // Outline and fill come from the caller's pen and brush. The base is the row below the Y axis
    // start, as in DrawBandBar.
    dc.Rectangle(rect.left, YPixelRounded(y), rect.right, axis_start(yAxis) + 1);
}

void SignalWindow2D::DrawLevelSegment(gfx::DrawContext& dc, int32_t x1, int32_t x2,
                                      double y) const {
    // Expects x1 no greater than x2. Columns 40 to 45 are drawn with an end of 46; a segment from
    // 40 to 40 ends at 42 and covers columns 40 and 41.
    const int32_t py = YPixelRounded(y);
    // LineTo leaves out its end pixel: one more, two for a one-pixel segment.
    line(dc, x1, py, x1 == x2 ? x2 + 2 : x2 + 1, py);
}

void SignalWindow2D::DrawBandBar(gfx::DrawContext& dc, int32_t band, double y,
                                 int32_t lineEnd) const {
    const int32_t left = XPixelRounded(double(band));
    // The bar stops one pixel before the next band's left edge, so neighbouring bars do not share
    // a column.
    const int32_t right = XPixelRounded(double(band) + 1.0) - 1;
    const int32_t top = YPixelRounded(y);
    const int32_t bottom = axis_start(yAxis) + 1;
    // Too narrow for a rectangle with an inside: bands two pixels apart give left 10 and right 11,
    // and the bar becomes a single line in the caller's pen.
    if (right - left <= 1)
        line(dc, left, bottom, left, top);
    else
        dc.Rectangle(left, top, right, bottom);
    // Selected only after the bar is drawn, so that the bar keeps the caller's pen and just the
    // level and centre lines use the cursor pen.
    const gfx::PenPtr old = dc.SelectPen(plot::cursor_pen());
    line(dc, axis_start(xAxis), top, lineEnd, top);
    const int32_t centre = left + int32_t(xAxis.StepWidth() / 2);
    line(dc, centre, bottom, centre, axis_end(yAxis));
    dc.SelectPen(old);
}

void SignalWindow2D::DrawLevelAndLine(gfx::DrawContext& dc, int32_t x, double y,
                                      int32_t lineEnd) const {
    // Here x is already a pixel while y is an axis value. Both lines use the caller's pen.
    const int32_t py = YPixelRounded(y);
    line(dc, axis_start(xAxis), py, lineEnd, py);
    line(dc, x, axis_start(yAxis) + 1, x, axis_end(yAxis));
}

void SignalWindow2D::DrawLevelTick(gfx::DrawContext& dc, const gfx::PenPtr& pen, double y) const {
    const gfx::PenPtr old = dc.SelectPen(pen);
    const int32_t py = YPixelRounded(y);
    // Crosses the plot's left edge, one tick length outside and two inside: with a length of 4 and
    // the edge at 60 it runs from 56 to 68.
    line(dc, plotRect.left - plot::TickLength(), py, plotRect.left + 2 * plot::TickLength(), py);
    dc.SelectPen(old);
}

void SignalWindow2D::DrawTriangleMarker(gfx::DrawContext& dc, double x) const {
    // The position is rounded to a whole axis value before it becomes a pixel, so 12.6 is marked
    // at 13 and 12.4 at 12.
    const int32_t p = XPixelRounded(std::trunc(x + 0.5));
    const int32_t a = plot::TickLength() / 2 + 1;
    const int32_t b = plotRect.bottom;
    // The tip lies two pixels below the plot's bottom and the base further down. A tick length of
    // 6 gives a = 4, so the base is 8 pixels wide and 9 below the bottom.
    const gfx::Point points[] = {{p, b + 2}, {p - a, b + 2 * a + 1}, {p + a, b + 2 * a + 1}};
    dc.Polygon(points);
}

void SignalWindow2D::DrawTopTick(gfx::DrawContext& dc, int32_t index) const {
    const gfx::PenPtr old = dc.SelectPen(plot::trigger_pen());
    const int32_t px = XPixelRounded(double(index));
    line(dc, px, plotRect.top + 1, px, plotRect.top + 24);
    dc.SelectPen(old);
}

void SignalWindow2D::DrawFlagTicks(gfx::DrawContext& dc, const gfx::PenPtr& pen,
                                   const uint8_t* flags, int32_t first, int32_t last) const {
    if (flags == nullptr)
        return;
    const gfx::PenPtr old = dc.SelectPen(pen);
    const int32_t end = plotRect.top + 3 * plot::AxisTextHeight() / 2;
    // Needed beside previous because 0 can be a real pixel column; without it a first tick at
    // column 0 would be taken for a repeat.
    bool any = false;
    int32_t previous = 0;
    for (int32_t i = first; i <= last; ++i) {
        // Only the value 1 counts as set. The array must cover first to last, as the indices are
        // used unchecked.
        if (flags[i] != 1)
            continue;
        const int32_t px = XPixelRounded(double(i));
        // When many samples share a pixel column, the tick is drawn once. Comparing with the last
        // column is enough because the indices run in order.
        if (any && px == previous)
            continue;
        any = true;
        previous = px;
        line(dc, px, plotRect.top + 1, px, end);
    }
    dc.SelectPen(old);
}

void SignalWindow2D::DrawExpWindow(gfx::DrawContext& dc, double start, double fall,
                                   double end) const {
    const gfx::PenPtr old = dc.SelectPen(plot::cursor_pen());
    int32_t i = XPixelRounded(start);
    const int32_t f = XPixelRounded(fall);
    const int32_t e = XPixelRounded(end);
    // The base is the zero level, or the plot's bottom if zero lies below it.
    const int32_t u = std::min(YPixelRounded(0.0), plotRect.bottom);
    // Negative, since rows count downwards: with the base at 300 and the plot's top at 100, h is
    // -160 and the window's peak is at row 140.
    const int32_t h = (plotRect.top - u) * 80 / 100;
    line(dc, i, u, i, u + h);
    // The decay is drawn only if the peak lies below row 0 of the surface and above the base.
    if (0 < u + h && u + h < u) {
        // w is the height above the base, kept as a double so that rounding does not build up.
        // From 160, a factor of 0.5 would give 80 and 40, that is rows 220 and 260.
        double w = -h;
        const double k = r6600::exp_window_decay(f - i);
        while (i < e) {
            w *= k;
            ++i;
            // Each segment continues from where the last one ended, the first from the top of the
            // rising line, so nothing may move the drawing position in between.
            dc.LineTo(i, int32_t(u - w));
        }
    }
    dc.SelectPen(old);
}

void SignalWindow2D::DrawRectWindow(gfx::DrawContext& dc, double start, double end) const {
    const gfx::PenPtr old = dc.SelectPen(plot::cursor_pen());
    const int32_t a = XPixelRounded(start);
    const int32_t b = XPixelRounded(end);
    const int32_t m = std::min(YPixelRounded(0.0), plotRect.bottom);
    // The same 80 percent height as in DrawExpWindow, so both windows reach the same row over the
    // same base.
    const int32_t o = m + (plotRect.top - m) * 80 / 100;
    const gfx::Point points[] = {{a, m}, {a, o}, {b, o}, {b, m}, {a, m}};
    dc.Polyline(points);
    dc.SelectPen(old);
}
