// The value panel of the plot areas: one big value with its unit, a status disc, the legend,
// the status texts and the minimum and maximum, laid out so that nothing overlaps.

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>

#include "core/definitions.h"
#include "graphs/plot_style.h"
#include "graphs/signal_window.h"
#include "graphs/table.h"
#include "system/gui/font_run_line.h"
#include "system/gui/rect_helpers.h"
#include "system/gui/text_measure.h"
#include "texts/common_texts.h"
#include "texts/value_formats.h"
#include "texts/view_setting_texts.h"

namespace {

// The last rung of the font ladder, which is also where a search starts when its index lies
// outside 0 to 7.
constexpr int32_t kLadderTop = 7;
constexpr int32_t kColourSemaphoreNotice = 20;

// The ladder as a skin's nine graded fonts: the eight sized fonts and the largest again, so
// that a run's offset acts as if clamped into the ladder.
SkinResources ladder_skin() {
    SkinResources skin;
    const auto& sized = plot_style().SizedFonts;
    for (size_t i = 0; i < sized.size(); ++i)
        skin.gradedFonts[i] = sized[i].font;
    skin.gradedFonts[8] = sized.back().font;
    return skin;
}

// Big fonts only where the box leaves room for the ladder's sample height.
bool ladder_font_usable(int32_t f, int32_t available) {
    // Fonts 0 to 3 are exempt from the height test, so even a very low box has candidates. From
    // font 4 up the sample height decides: a font 40 high is skipped when 30 is available.
    return f < 4 || available >= plot_style().SizedFonts[size_t(f)].height;
}

// The box of a text of that size centred in the rectangle, and that box widened to the left
// by its height (the status disc's room).
gfx::Rect widened_box(const gfx::Rect& box) {
    return gfx::Rect(box.left - box.Height(), box.top, box.right, box.bottom);
}

// DT_CALCRECT makes DrawText measure instead of draw. The result depends on the font selected in
// the context, so select the font before calling, and pass the flags used for the real drawing.
gfx::Size line_size(gfx::DrawContext& dc, const std::wstring& text, unsigned flags) {
    gfx::Rect r;
    dc.DrawText(text, r, flags | gfx::DT_CALCRECT);
    return r.GetSize();
}

}  // namespace

// Walks down the ladder and returns the first font whose centred text, together with the disc's
// room on its left, lies inside the area. It returns nullptr when even font 0 is too big, so
// callers must handle that. Unlike DrawValuePanel it knows nothing of occupied areas and measures
// the text in one font.
gfx::FontPtr fit_value_font(std::wstring_view text, int32_t width, int32_t height,
                            int32_t startIndex) {
    const gfx::Rect area(0, 0, width, height);
    // Five axis text heights are held back: a height of 200 with an axis font of 12 leaves 140 for
    // the ladder's height test.
    const int32_t available = height - 5 * font_height(plot::axis_font());
    int32_t f = startIndex < 0 || startIndex > kLadderTop ? kLadderTop : startIndex;
    for (; f >= 0; --f) {
        if (!ladder_font_usable(f, available))
            continue;
        const gfx::FontPtr& font = plot_style().SizedFonts[size_t(f)].font;
        const gfx::Rect box = utils::center_in_rect(area, measure_text_with_font(font, text));
        if (utils::rect_inside(widened_box(box), area))
            return font;
    }
    return nullptr;
}

void SignalWindow::DrawValuePanelPlain(gfx::DrawContext& dc, const std::wstring& valueText,
                                       Tools::Table& table, double minValue, double maxValue,
                                       bool hideMinMax, bool showMinMax) {
    DrawValuePanel(dc, valueText, L"", table, ValuePanelStatus(), L"", minValue, maxValue,
                   hideMinMax, showMinMax);
}

// The order matters: table, minimum and maximum line and status texts are drawn first, and each
// records its rectangle in occupied_. The value comes last because its font search has to avoid
// those rectangles. The context's font and background mode are put back at the end.
void SignalWindow::DrawValuePanel(gfx::DrawContext& dc, const std::wstring& valueText,
                                  const std::wstring& unitText, Tools::Table& table,
                                  const ValuePanelStatus& status, const std::wstring& statusSuffix,
                                  double minValue, double maxValue, bool hideMinMax,
                                  bool showMinMax) {
    const gfx::FontPtr oldFont = dc.GetFont();
    const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::Transparent);
    const int32_t gap = font_height(plot::axis_font());
    const gfx::Rect& a = areaRect;
    // Both describe the current pass only. With an empty value text, valueBox_ stays a default
    // rectangle.
    occupied_.clear();
    valueBox_ = gfx::Rect();

    if (!table.IsEmpty()) {
        table.Layout();
        table.Draw(dc, a.left, a.top);
        const gfx::Size s = table.GetSize();
        // The margin of one axis text height is added on the sides facing the value: a table of 80
        // by 40 at the origin with a gap of 12 occupies 0, 0 to 92, 52.
        occupied_.emplace_back(a.left, a.top, a.left + s.cx + gap, a.top + s.cy + gap);
    }

    // One missing limit suppresses the whole line, and hideMinMax wins over showMinMax.
    if (showMinMax && !hideMinMax && minValue != INVALID_VALUE && maxValue != INVALID_VALUE) {
        const texts::CommonSection& common = texts::Common();
        const std::wstring line =
            fmt::sprintf(L"%s: %s; %s: %s", common.Min, format_value_precision(minValue),
                         common.Max, format_value_precision(maxValue));
        dc.SelectFont(plot::axis_font());
        const gfx::Colour old = dc.SetTextColor(plot::cursor_colour());
        const unsigned flags = gfx::DT_SINGLELINE | gfx::DT_BOTTOM | gfx::DT_LEFT | gfx::DT_NOPREFIX;
        dc.DrawText(line, a, flags);
        const gfx::Size s = line_size(dc, line, flags);
        occupied_.emplace_back(a.left, a.bottom - s.cy - gap, a.left + s.cx + gap, a.bottom);
        dc.SetTextColor(old);
    }

    // A null style means there is no status: neither the texts here nor the disc below are drawn.
    if (status.style != nullptr) {
        dc.SelectFont(plot::axis_font());
        const gfx::Colour old = dc.SetTextColor(plot::cursor_colour());
        int32_t top = a.top;
        // Draws at the current top, records the area and moves top down by the text height. An
        // absent upper text therefore lets the lower one take the first line.
        const auto right_line = [&](const std::wstring& text, unsigned flags) {
            const gfx::Rect r(a.left, top, a.right, a.bottom);
            dc.DrawText(text, r, flags);
            const gfx::Size s = line_size(dc, text, flags);
            occupied_.emplace_back(a.right - s.cx - gap, top, a.right, top + s.cy + gap);
            top += s.cy;
        };
        if (!status.upperText.empty())
            right_line(status.upperText + L" " + statusSuffix, gfx::DT_SINGLELINE | gfx::DT_RIGHT);
        if (!status.lowerText.empty())
            right_line(status.lowerText, gfx::DT_SINGLELINE | gfx::DT_RIGHT | gfx::DT_NOPREFIX);
        dc.SetTextColor(old);
    }

    if (!valueText.empty()) {
        FontRunLine parts(ladder_skin());
        parts.Add(valueText, 0);
        // The unit is set two ladder steps below the value, for example font 3 beside a value in
        // font 5.
        parts.Add(unitText, -2);
        // fontIndex survives between calls, so the search resumes at the last size that fitted and
        // only goes down. The text gets larger again only after the index has left the range 0 to
        // 7, as it does after a pass where nothing fits.
        if (fontIndex < 0 || fontIndex > kLadderTop)
            fontIndex = kLadderTop;
        const int32_t available = a.Height() - 5 * gap;
        gfx::Rect box;
        bool taken = false;
        for (; fontIndex >= 0; --fontIndex) {
            // Font 0 is never skipped here, so box has been measured by the time the loop runs
            // out.
            if (!ladder_font_usable(fontIndex, available))
                continue;
            parts.SetBaseSize(fontIndex);
            box = utils::center_in_rect(a, parts.Measure());
            const gfx::Rect test = widened_box(box);
            if (utils::rect_inside(test, a) && !utils::rect_meets_any(test, occupied_)) {
                taken = true;
                break;
            }
        }
        // None fits: the last try (font 0) is drawn, and the next pass starts from the top.
        if (!taken)
            fontIndex = -1;
        // The stored box covers the text alone, without the disc's room on the left.
        valueBox_ = box;
        parts.Draw(dc, box);

        if (status.style != nullptr) {
            // The disc takes three quarters of the text height, centred vertically. A box with
            // left 100, top 20 and bottom 60 gives a diameter of 30, so the disc spans 60 to 90
            // across and 25 to 55 down, leaving 10 before the text.
            const int32_t d = 3 * box.Height() / 4;
            const int32_t left = box.left - box.Height();
            const int32_t top = (box.top + box.bottom) / 2 - d / 2;
            const gfx::Rect disc(left, top, left + d, top + d);
            const gfx::PenPtr oldPen = dc.SelectPen(gfx::Pen::Null());
            const gfx::BrushPtr oldBrush =
                dc.SelectBrush(status.style->brush ? status.style->brush
                                                   : gfx::Brush::Create(status.style->colour));
            dc.Ellipse(disc);
            dc.SelectBrush(oldBrush);
            dc.SelectPen(oldPen);
            if (status.count != 0) {
                // The count is three steps smaller than the value, but never below font 0. The
                // limit also covers the index of -1 left by a failed search.
                dc.SelectFont(plot_style().SizedFonts[size_t(std::max(fontIndex - 3, 0))].font);
                const gfx::Colour old =
                    dc.SetTextColor(plot_style().GraphColors[kColourSemaphoreNotice]);
                dc.DrawText(format_int(status.count), disc,
                            gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_CENTER);
                dc.SetTextColor(old);
            }
        }
    }
    dc.SetBkMode(oldMode);
    dc.SelectFont(oldFont);
}
