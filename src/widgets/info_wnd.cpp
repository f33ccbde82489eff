#include "widgets/info_wnd.h"

#include "system/gui/text_measure.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/main_window_link.h"

namespace widgets {

bool InfoWnd::Create(const gfx::Rect& rect) {
    ui::Window* parent = main_window();
    if (parent == nullptr)
        return false;
    if (!CreateStyled(parent, ui::WS_CHILD | ui::WS_CLIPSIBLINGS | ui::WS_DISABLED, rect, 0))
        return false;
    BringWindowToTop();
    return true;
}

void InfoWnd::Destroy() {
    DestroyWindow();
}

std::wstring InfoWnd::LineOf(const std::wstring& text) const {
    if (text.empty())
        return {};
    return title_.empty() ? text : title_ + L": " + text;
}

void InfoWnd::MoveBottomRightTo(int x, int y) {
    const gfx::Rect r = GetNormalRect();
    if (r.right == x && r.bottom == y)
        return;
    MoveWindow({x - r.Width(), y - r.Height(), x, y});
}

void InfoWnd::DrawLine(gfx::DrawContext& dc, const std::wstring& text, unsigned vertical) {
    const gfx::Rect box = ClientRect();
    gfx::FontPtr font = textFont_;
    if (font == nullptr || measure_text_with_font(font, text).cx > box.Width() ||
        font_height(font) > box.Height()) {
        bool fits = false;
        font = fit_font(FontTableNormal(), dc, box.Width(), box.Height(), text, fits);
    }
    const gfx::FontPtr previous = select_font_if(dc, font);
    dc.DrawText(text, box, gfx::DT_CENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX | vertical);
    dc.SelectFont(previous);
}

void InfoWnd::Draw() {
    if (!IsWindow())
        return;
    gfx::DrawContext& dc = MemDC();
    const DrawingStyle& style = drawing_style();
    const gfx::FontPtr previousFont = select_font_if(dc, textFont_);
    const gfx::BrushPtr previousBrush = dc.SelectBrush(style.Brushes[style::InfoBackgroundBrush]);
    dc.Rectangle(ClientRect());
    dc.SetBkMode(gfx::BkMode::Transparent);
    dc.SetTextColor(style.Colors[style::InfoTextColour]);
    // Both lines: the first at the top and the second in the middle; one line: in the
    // middle.
    const bool both = !line1_.empty() && !line2_.empty();
    if (!line1_.empty())
        DrawLine(dc, line1_, both ? gfx::DT_TOP : gfx::DT_VCENTER);
    if (!line2_.empty())
        DrawLine(dc, line2_, gfx::DT_VCENTER);
    if (!bottom_.empty()) {
        gfx::Rect third = ClientRect();
        third.top = third.bottom - third.Height() / 3;
        const gfx::FontPtr previous = select_font_if(dc, smallFont_);
        dc.DrawText(bottom_, third,
                    gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
        dc.SelectFont(previous);
    }
    dc.SelectBrush(previousBrush);
    dc.SelectFont(previousFont);
    Invalidate(false);
}

}  // namespace widgets
