/*
 * Draws a picture beside a label and level bars, or beside a zone badge. Placement runs from the
 * base outwards: SetRect gives the inner rectangle, Place puts the icon square in it, and the
 * derived classes lay out their parts from the icon's right edge. Drawing only reads these stored
 * rectangles, so an element has to be placed again when its picture changes. Texts that must fit a
 * box go through draw_fitted, which picks a smaller table font when needed.
 */
#include "graphs/display_icon.h"

#include <algorithm>
#include <cmath>

#include "system/gui/text_measure.h"
#include "texts/meas_setup_texts.h"
#include "widgets/drawing_style.h"
#include "widgets/mem_bitmap.h"

namespace {

constexpr unsigned kCentredLine = gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_CENTER;

// The text centred on one line in the rectangle in the table's font `index`, or the largest
// font of the table below it that holds it, else font 0.
void draw_fitted(gfx::DrawContext& dc, const std::wstring& text, const gfx::Rect& r,
                 int32_t index) {
    const gfx::FontTable& table = FontTableNormal();
    const gfx::FontPtr old = dc.SelectFont(table.At(index));
    const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::Transparent);
    const gfx::Size s = measure_text(dc, text);
    if (s.cx > r.Width() || s.cy > r.Height()) {
        const int fitted =
            fit_font_index(table.Fonts(), dc, r.Width(), r.Height(), text, gfx::FontTable::kCount - 1);
        // A negative index, meaning that no font fits, becomes 0, so the text is still drawn.
        dc.SelectFont(table.At(std::max(fitted, 0)));
    }
    dc.DrawText(text, r, kCentredLine);
    dc.SetBkMode(oldMode);
    dc.SelectFont(old);
}

}  // namespace

// --- DisplayIcon ---------------------------------------------------------------------------

void DisplayIcon::Place(const gfx::Rect& rect) {
    SetRect(rect);
    int32_t s = 0;
    if (picture_ != nullptr && !picture_->IsEmpty()) {
        const gfx::Size p = picture_->GetSize();
        // The square stays inside the element: a low strip draws a smaller picture, never
        // one over the frame below it.
        s = std::max(0, std::min({p.cx, inner_.Width() / 2, p.cy, inner_.Height()}));
    }
    icon_ = gfx::Rect(inner_.left, inner_.top, inner_.left + s, inner_.top + s);
}

void DisplayIcon::Draw(gfx::DrawContext& dc) const {
    DrawFrame(dc);
    if (picture_ != nullptr && !picture_->IsEmpty())
        picture_->DrawTransparent(dc, icon_, 0);
}

// --- DisplayIconBars -------------------------------------------------------------------------

int32_t DisplayIconBars::LabelHeight() {
    // The index must match the one DrawLabel passes, or the label line would not suit its font.
    return font_height(FontTableNormal().At(2));
}

void DisplayIconBars::PlaceWithLabel(const gfx::Rect& rect, bool labelAbove) {
    // Must come first: the label starts at icon_.right and the bars use inner_.
    Place(rect);
    label_ = gfx::Rect(icon_.right, inner_.top, inner_.right, inner_.top + LabelHeight());
    barArea_ = inner_;
    if (labelAbove)
        barArea_.top = label_.bottom;
    const int32_t w = barArea_.Width();
    const int32_t h = barArea_.Height();
    grid_.area = barArea_;
    // The 1 taken off is the gap after each bar. A width of 205 gives 9 with remainder 5: five
    // bars of 10 and fifteen of 9, plus 20 gaps, fill 205.
    grid_.barWidth = w / 20 - 1;
    grid_.widthRemainder = w % 20;
    grid_.heightStep = h / 20;
    grid_.heightRemainder = h % 20;
}

gfx::Rect DisplayIconBars::BarRect(int32_t index) const {
    const gfx::Rect& a = grid_.area;
    int32_t x = a.left;
    int32_t y = a.bottom - grid_.heightStep;
    int32_t widthRemainder = grid_.widthRemainder;
    int32_t heightRemainder = grid_.heightRemainder;
    gfx::Rect bar;
    // Starts from bar 0 each time, because a bar's place depends on how many remainder pixels the
    // earlier bars used. With a height of 50 the step is 2 and the remainder 10, so the first ten
    // bars rise by 3 and the others by 2, and the last reaches the top.
    for (int32_t i = 0; i <= index; ++i) {
        int32_t right = x + grid_.barWidth;
        if (widthRemainder > 0) {
            ++right;
            --widthRemainder;
        }
        if (heightRemainder > 0) {
            --y;
            --heightRemainder;
        }
        bar = gfx::Rect(std::min(x, a.right), std::max(y, a.top), std::min(right, a.right),
                        a.bottom);
        x = right + 1;
        y = bar.top - grid_.heightStep;
    }
    return bar;
}

void DisplayIconBars::DrawLabel(gfx::DrawContext& dc, const std::wstring& label) const {
    if (!label.empty())
        draw_fitted(dc, label, label_, 2);
}

void DisplayIconBars::Draw(gfx::DrawContext& dc, const std::wstring& label, int32_t lit) const {
    DisplayIcon::Draw(dc);
    DrawLabel(dc, label);
    const DrawingStyle& s = drawing_style();
    for (int32_t i = 0; i < 20; ++i) {
        // LevelBrushes needs an entry for every lit bar, up to 20.
        const gfx::BrushPtr& brush = i < lit ? s.LevelBrushes[size_t(i)] : s.GraphShadeBrush;
        // Bars of an area narrower than 20 pixels have a negative width: they fill nothing
        // (the drawing layer would fill an inverted rectangle turned the right way round).
        const gfx::Rect bar = BarRect(i);
        if (brush && !bar.IsEmpty())
            dc.FillRect(bar, *brush);
    }
}

void DisplayIconBars::DrawLevel(gfx::DrawContext& dc, const std::wstring& label,
                                uint8_t level) const {
    if (level != 0) {
        // Level 128 gives -10.04, truncated to -10, so 11 bars light; level 1 lights one. Level
        // 255 would give 21, hence the limit.
        const int32_t lit = std::min(20, 1 - int32_t(std::trunc(level * -20.0 / 255)));
        Draw(dc, label, lit);
        return;
    }
    DisplayIcon::Draw(dc);
    DrawLabel(dc, label);
    // Level 0 must not look like a low reading, so no bars are drawn at all, not even unlit ones.
    draw_fitted(dc, texts::MeasDlg().undef, barArea_, 4);
}

// --- DisplayIconIso --------------------------------------------------------------------------

std::wstring DisplayIconIso::ZoneLetter(int32_t zone) {
    switch (zone) {
        case 0:
            return {};
        case 2:
            return L"B";
        case 3:
            return L"C";
        case 4:
            return L"D";
        // Zone 1 and any value outside 0..4 give "A"; ZoneColour's default gives the matching
        // green.
        default:
            return L"A";
    }
}

gfx::Colour DisplayIconIso::ZoneColour(int32_t zone) {
    switch (zone) {
        case 0:
            return {};
        case 3:
            return {255, 250, 10};
        case 4:
            return {255, 0, 0};
        default:
            return {0, 180, 0};
    }
}

void DisplayIconIso::Place(const gfx::Rect& rect) {
    DisplayIcon::Place(rect);
    // a is half the badge's side and also its distance from the icon. With an inner height of 30
    // and a font height of 20, a is cut to 15 and the badge is 30 high.
    int32_t a = font_height(overlay::small_font());
    const int32_t h = inner_.Height();
    if (2 * a > h)
        a = h / 2;
    badge_ = gfx::Rect(icon_.right + a, inner_.top + h / 2 - a, icon_.right + 3 * a,
                       inner_.top + h / 2 + a);
}

void DisplayIconIso::Draw(gfx::DrawContext& dc, const std::wstring& title,
                          const std::wstring& value, int32_t zone) const {
    DisplayIcon::Draw(dc);
    const gfx::FontPtr oldFont = dc.SelectFont(overlay::small_font());
    const int32_t h = dc.GetTextMetrics().height;
    gfx::Rect r = inner_;
    // With a line height of 12, an inner height of 40 shows all three texts, 30 drops the number
    // and 20 leaves only the value. An empty value leaves room for the title at any height.
    if (inner_.Height() > 3 * h) {
        dc.DrawText(L"20816", r, gfx::DT_SINGLELINE | gfx::DT_RIGHT);
        r.top += h;
    }
    if (inner_.Height() > 2 * h || value.empty())
        dc.DrawText(title, r, gfx::DT_SINGLELINE | gfx::DT_RIGHT);
    dc.DrawText(value, r, gfx::DT_SINGLELINE | gfx::DT_BOTTOM | gfx::DT_RIGHT);
    if (zone != 0) {
        // Without a pen the ellipse has no outline, only the zone colour.
        const gfx::PenPtr oldPen = dc.SelectPen(gfx::Pen::Null());
        const gfx::BrushPtr oldBrush = dc.SelectBrush(gfx::Brush::Create(ZoneColour(zone)));
        dc.Ellipse(badge_);
        dc.SelectFont(overlay::medium_bold_font());
        const gfx::Colour oldColour = dc.SetTextColor(overlay::semaphore_notice_colour());
        dc.DrawText(ZoneLetter(zone), badge_, kCentredLine);
        dc.SetTextColor(oldColour);
        dc.SelectBrush(oldBrush);
        dc.SelectPen(oldPen);
    }
    // Also undoes the bold font selected for the badge letter.
    dc.SelectFont(oldFont);
}
