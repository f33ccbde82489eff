/*
 * Places and draws small framed elements and fits text into them. SetRect derives the inner
 * rectangle and both clip regions from the outer one, and drawing relies on these, so an element
 * must be placed before it is drawn. DisplayText tries its own font first and falls back to
 * smaller output only when the text does not fit. Fonts and scheme colours are looked up in the
 * shared plot style on each call, except the font a DisplayText takes at construction.
 */
#include "graphs/display.h"

#include "graphs/plot_style.h"
#include "system/gui/text_measure.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"

namespace overlay {

constexpr size_t kGraphNotSelectedColour = 6;
constexpr size_t kSemaphoreNoticeColour = 20;
constexpr size_t kGraphNotSelectedBrush = 2;

const gfx::FontPtr& small_font() {
    return plot::axis_font();
}
const gfx::FontPtr& small_bold_font() {
    return plot::axis_bold_font();
}
const gfx::FontPtr& medium_font() {
    return plot_style().Fonts[style::FontSmall];
}
const gfx::FontPtr& medium_bold_font() {
    return plot_style().Fonts[style::FontSmallBold];
}
gfx::Colour graph_not_selected_colour() {
    return plot_style().GraphColors[kGraphNotSelectedColour];
}
gfx::Colour semaphore_notice_colour() {
    return plot_style().GraphColors[kSemaphoreNoticeColour];
}

}  // namespace overlay

namespace {

gfx::BrushPtr graph_not_selected_brush() {
    // The style's brush may be null; one of the same scheme colour is then created, so DrawFrame
    // can dereference the result.
    const gfx::BrushPtr& b = plot_style().GraphBrushes[overlay::kGraphNotSelectedBrush];
    return b ? b : gfx::Brush::Create(overlay::graph_not_selected_colour());
}

}  // namespace

Display::~Display() = default;

void Display::SetRect(const gfx::Rect& rect) {
    outer_ = rect;
    outerRegion_ = gfx::Region(outer_);
    inner_ = outer_;
    // The 3 pixels match the frame thickness in DrawFrame, so clipped content cannot cover the
    // frame.
    if (framed_)
        inner_ = gfx::Rect(outer_.left + 3, outer_.top + 3, outer_.right - 3, outer_.bottom - 3);
    innerRegion_ = gfx::Region(inner_);
    OnPlaced();
}

void Display::SetFramed(bool framed) {
    if (framed == framed_)
        return;
    framed_ = framed;
    // The inner rectangle depends on the flag, so it is rebuilt, which also runs OnPlaced.
    SetRect(outer_);
}

void Display::DrawFrame(gfx::DrawContext& dc) const {
    if (framed_)
        dc.FrameRgn(outerRegion_, *graph_not_selected_brush(), 3, 3);
}

// --- DisplayText -------------------------------------------------------------------------

DisplayText::DisplayText() : font_(overlay::medium_font()) {}

int32_t DisplayText::HeightForLines(int32_t n) const {
    // Draw keeps a margin of 3 above and below, which makes 6; a frame takes another 3 on each
    // side, which makes 12.
    return n * font_height(font_) + (framed_ ? 12 : 6);
}

void DisplayText::Draw(gfx::DrawContext& dc, const std::wstring& text, bool singleLine) const {
    DrawFrame(dc);
    dc.SelectClipRgn(&innerRegion_);
    const gfx::FontPtr oldFont = dc.SelectFont(font_);
    const gfx::Colour oldColour = dc.SetTextColor(colour_);
    const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::Transparent);
    std::wstring copy = text;
    const gfx::Rect r(inner_.left + 3, inner_.top + 3, inner_.right - 3, inner_.bottom - 3);
    const int32_t w = r.Width();
    const int32_t h = r.Height();
    if (singleLine) {
        // Measured with the flags it is drawn with: "&" marks a prefix here.
        const auto size = [&dc](const std::wstring& t) {
            gfx::Rect m;
            dc.DrawText(t, m, gfx::DT_CALCRECT | gfx::DT_SINGLELINE);
            return m.GetSize();
        };
        const gfx::Size s = size(copy);
        if (s.cx > w || s.cy > h) {
            bool fitted = false;
            // Goes from the last table index down and stops at the first font in which both width
            // and height fit.
            for (int32_t i = gfx::FontTable::kCount - 1; i >= 0 && !fitted; --i) {
                dc.SelectFont(FontTableNormal().At(i));
                const gfx::Size t = size(copy);
                fitted = t.cx <= w && t.cy <= h;
            }
            if (!fitted) {
                // The loop left the last font it tried selected, so the element's own font is put
                // back for the dash.
                dc.SelectFont(font_);
                copy = L"-";
            }
        }
        dc.DrawText(copy, r, gfx::DT_SINGLELINE | gfx::DT_VCENTER);
    } else {
        const gfx::Size s = wrap_text_to_width(dc, copy, w, false);
        if (s.cx > w || s.cy > h) {
            // Wrapping works on copy itself, so the second attempt starts from the unbroken text;
            // otherwise breaks made for the larger font would remain.
            copy = text;
            dc.SelectFont(overlay::small_font());
            wrap_text_to_width(dc, copy, w, true);
        }
        dc.DrawText(copy, r, gfx::DT_WORDBREAK);
    }
    // The caller's text state is put back, but the clip is removed altogether: a clip set before
    // the call does not survive it.
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
    dc.SelectFont(oldFont);
    dc.ClipNone();
}
