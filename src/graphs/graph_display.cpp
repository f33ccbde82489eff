/*
 * Paints a text field from a stored string and shrinks the text when it does not fit. The setters
 * store the string and mostly end in Redraw, after which DrawBuffer measures and paints it; a
 * flash sets hidden, which holds the text back until OnTimer clears it.
 */
#include "graphs/graph_display.h"

#include "graphs/plot_style.h"
#include "platform/gfx/font_table.h"
#include "system/gui/text_measure.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"

namespace {

constexpr size_t kCursorColour = 7;

gfx::Size measure_flags(gfx::DrawContext& dc, const std::wstring& text, unsigned flags) {
    gfx::Rect m;
    dc.DrawText(text, m, gfx::DT_CALCRECT | flags);
    return m.GetSize();
}

}  // namespace

CGraphDisplay::CGraphDisplay()
    : textColour(drawing_style().GraphColors[kCursorColour]),
      font(drawing_style().Fonts[style::FontSmall]) {}

void CGraphDisplay::SetText(const std::wstring& value) {
    text = value;
    Redraw();
}

void CGraphDisplay::SetTextFlash(const std::wstring& value) {
    text = value;
    // During a running flash the text is replaced but the timer is not restarted, so the newest
    // text appears when the first timer fires.
    if (hidden)
        return;
    hidden = true;
    SetTimer(kFlashTimer, kFlashMs);
    Redraw();
}

void CGraphDisplay::SetTextIfChanged(const std::wstring& value) {
    if (value == text)
        return;
    text = value;
    Redraw();
}

int CGraphDisplay::GetHeightForLines(int32_t n) const {
    // The 12 matches the framed inset of 6 above and 6 below; three lines of a font 16 high need
    // 60.
    return n * font_height(font) + 12;
}

void CGraphDisplay::OnSizeChanged(int, int) {
    Redraw();
}

void CGraphDisplay::OnTimer(uint32_t id) {
    KillTimer(id);
    hidden = false;
    Redraw();
}

void CGraphDisplay::DrawBuffer(gfx::DrawContext* dcp) {
    gfx::DrawContext& dc = *dcp;
    dc.FillRect(ClientRect(), background ? *background : *plot::background_brush());
    if (framed)
        dc.FrameRgn(ClipRegion(), *plot::graph_not_selected_brush(), 3, 3);
    if (hidden)
        return;
    const gfx::Colour oldColour = dc.SetTextColor(textColour);
    const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::Transparent);
    gfx::Rect r = ClientRect();
    if (framed)
        r = gfx::Rect(r.left + 6, r.top + 6, r.right - 6, r.bottom - 6);
    const gfx::FontPtr oldFont = dc.SelectFont(font);
    // Fitting works on a copy, since the wrap and the dash would otherwise alter the stored text.
    std::wstring copy = text;
    const int w = r.Width();
    const int h = r.Height();
    if (singleLine) {
        const gfx::Size s = measure_flags(dc, copy, gfx::DT_SINGLELINE);
        if (s.cx > w || s.cy > h) {
            bool fitted = false;
            // Starts at the table's last font; the first that fits ends the loop and stays
            // selected for the drawing below.
            for (int i = gfx::FontTable::kCount - 1; i >= 0 && !fitted; --i) {
                dc.SelectFont(FontTableNormal().At(i));
                const gfx::Size t = measure_flags(dc, copy, gfx::DT_SINGLELINE);
                fitted = t.cx <= w && t.cy <= h;
            }
            if (!fitted) {
                dc.SelectFont(font);
                copy = L"-";
            }
        }
    } else {
        const gfx::Size s = wrap_text_to_width(dc, copy, w, true);
        if (s.cx > w || s.cy > h) {
            // Starts again from the unwrapped text, because copy already carries the breaks made
            // for the field's own font.
            copy = text;
            dc.SelectFont(drawing_style().Fonts[style::FontLabel]);
            wrap_text_to_width(dc, copy, w, true);
        }
    }
    dc.DrawText(copy, r, textFormat);
    dc.SelectFont(oldFont);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
}
