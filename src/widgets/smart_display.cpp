#include "widgets/smart_display.h"

#include <algorithm>
#include <cmath>

#include "system/gui/text_measure.h"
#include "widgets/window_bases.h"

namespace smart {

int percent_to_pixels(const gfx::Rect& client, float percent) {
    const int side = std::min(client.Width(), client.Height());
    return int(std::lround(double(side) * double(percent) / 100.0));
}

bool Display::Create(ui::Window* parent, const gfx::Rect& rect, const DisplayStyle& style,
                     const std::wstring& text) {
    style_ = style;
    text_ = text;
    constexpr uint32_t kStyle =
        ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS | ui::WS_CLIPCHILDREN;
    return ui::Window::Create(widgets::kPlainWindowClass, L"", kStyle, rect, parent, kControlId);
}

void Display::SetText(const std::wstring& text, bool repaint) {
    text_ = text;
    if (repaint && IsWindow())
        Invalidate(true);
}

void Display::Click() {
    if (!editInterface_)
        return;
    editInterface_->OnClick(*this);
    if (IsWindow())
        Invalidate(true);
}

gfx::Rect Display::TextRect() const {
    const gfx::Rect client = GetClientRect();
    int inset = percent_to_pixels(client, style_.innerMargin);
    if (style_.border > 0)
        inset += percent_to_pixels(client, style_.border);
    return client.Inflate(-inset, -inset);
}

void Display::FitFont(const gfx::FontTable& table, const std::wstring& sample) {
    gfx::DrawContext dc;
    const gfx::Rect r = TextRect();
    const int index =
        fit_font_index(table.Fonts(), dc, r.Width(), r.Height(), sample, kFitStartIndex);
    style_.font = table.At(std::max(index, 0));
}

void Display::FitFontIndex(gfx::DrawContext& dc, const gfx::FontTable& table, int& index) const {
    if (text_.empty() || style_.keepFont)
        return;
    const gfx::Rect r = TextRect();
    fit_wrapped_font_index(dc, table, index, text_, r.Width(), r.Height(), style_.fitText);
}

bool Display::OnEraseBkgnd(gfx::DrawContext& dc) {
    (void)dc;
    return true;  // OnPaint covers the whole client area
}

void Display::OnPaint(gfx::DrawContext& dc) {
    gfx::Rect r = GetClientRect();
    if (style_.border > 0) {
        dc.FillSolidRect(r, gfx::Colour::FromColorRef(style_.borderColour));
        const int b = percent_to_pixels(r, style_.border);
        r = r.Inflate(-b, -b);
    }
    const bool pressed = style_.tappable && GetCapture() == this;
    dc.FillSolidRect(
        r, gfx::Colour::FromColorRef(pressed ? style_.pressedColour : style_.backgroundColour));

    gfx::SavedState saved(dc);
    const gfx::Rect textRect = TextRect();
    dc.SetTextColor(gfx::Colour::FromColorRef(style_.textColour));
    dc.SetBkMode(gfx::BkMode::Transparent);
    select_font_if(dc, style_.font);
    if (style_.fitText) {
        std::wstring wrapped = text_;
        wrap_text_to_width(dc, wrapped, textRect.Width(), false);
        draw_text_in_rect(dc, wrapped, textRect, style_.textFormat);
    } else {
        dc.DrawText(text_, textRect, style_.textFormat | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
    }
    DrawExtra(dc);
}

void Display::OnLButtonDown(const ui::Message& m) {
    (void)m;
    if (!style_.tappable)
        return;
    SetCapture();
    Invalidate(true);
}

void Display::OnLButtonUp(const ui::Message& m) {
    if (GetCapture() == this)
        ReleaseCapture();
    const ui::WindowHandle self = Handle();
    if (GetClientRect().Contains(m.point) && editInterface_)
        editInterface_->OnClick(*this);
    // The edit may have closed the form that owns the field.
    if (ui::Window::FromHandle(self) == this)
        Invalidate(true);
}

void Display::OnCaptureChanged(ui::WindowHandle next) {
    (void)next;
    Invalidate(true);
}

}  // namespace smart
