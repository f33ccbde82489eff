/*
 * Implements a text label that does all its drawing in OnPaint, background first and then text.
 * TextFlags translates the style bits into DrawText flags on each paint, so the layout follows the
 * window's current style.
 */
#include "platform/ui/static_control.h"

#include "platform/gfx/brush.h"
#include "platform/gfx/font.h"

namespace ui {

bool StaticControl::CreateStatic(std::wstring_view text, uint32_t style, const gfx::Rect& rect,
                                 Window* parent, int control_id) {
    return Create(kStaticClass, text, style | WS_CHILD, rect, parent, control_id);
}

unsigned StaticControl::TextFlags(uint32_t style) {
    unsigned flags = 0;
    // The layout is a number within the mask, not separate bits, so it is compared as a whole;
    // unlisted types are laid out as left-aligned, wrapped text.
    switch (style & SS_TYPEMASK) {
        case SS_CENTER:
            flags = gfx::DT_CENTER | gfx::DT_WORDBREAK;
            break;
        case SS_RIGHT:
            flags = gfx::DT_RIGHT | gfx::DT_WORDBREAK;
            break;
        case SS_LEFTNOWORDWRAP:
            flags = gfx::DT_LEFT;
            break;
        default:
            flags = gfx::DT_LEFT | gfx::DT_WORDBREAK;
            break;
    }
    if (style & SS_NOPREFIX)
        flags |= gfx::DT_NOPREFIX;
    // DT_VCENTER works only with single-line text, so word breaking has to go; the horizontal
    // alignment chosen above stays.
    if (style & SS_CENTERIMAGE)
        flags = (flags & ~gfx::DT_WORDBREAK) | gfx::DT_SINGLELINE | gfx::DT_VCENTER;
    return flags;
}

intptr_t StaticControl::WindowProc(Message& m) {
    if (m.id != WM_SETTEXT)
        return Window::WindowProc(m);
    // The base class handles the new text before the repaint is requested.
    const intptr_t result = Window::WindowProc(m);
    Invalidate(true);
    return result;
}

bool StaticControl::OnEraseBkgnd(gfx::DrawContext& dc) {
    (void)dc;
    // Reports the background as handled, leaving OnPaint to fill it.
    return true;
}

void StaticControl::OnPaint(gfx::DrawContext& dc) {
    const ColourRequest colours = RequestColours(WM_CTLCOLORSTATIC);
    const gfx::Rect client = GetClientRect();
    fill_control_background(dc, client, colours);
    gfx::SavedState saved(dc);
    dc.SelectFont(GetFont() ? GetFont() : gfx::Font::System());
    dc.SetTextColor(colours.text_colour);
    dc.SetBkColor(colours.background_colour);
    dc.SetBkMode(colours.background_mode);
    gfx::Rect r = client;
    dc.DrawText(GetWindowText(), r, TextFlags(GetStyle()));
}

}  // namespace ui
