#pragma once
// The static label control (class "Static"): a window that paints its text.
//
// Style bits keep Windows' values. The low bits choose the layout: SS_LEFT, SS_CENTER and
// SS_RIGHT break lines at words (and at "\n"); SS_LEFTNOWORDWRAP breaks only at "\n".
// SS_CENTERIMAGE shows one line centred vertically. "&" marks the next character as a
// prefix (underlined; "&&" is a plain "&") unless SS_NOPREFIX is set. The font is the
// window's (Window::SetFont), the system font without one.
//
// Colours: before painting, the control asks for them (WM_CTLCOLORSTATIC): the parent's
// OnCtlColor answers, or passes the request back to the control's own OnCtlColorReflect.
// The answer's brush fills the background; the stock null brush means transparent: nothing
// is erased, the parent's pixels stay and the text is drawn over them. Without any answer
// the background is the request's default background colour. A text change repaints the
// control (a transparent label's owner repaints the parent's area beneath it instead).
//
// UI thread only.

#include <cstdint>
#include <string_view>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/geometry.h"
#include "platform/ui/window.h"

namespace ui {

// Static styles (Windows' values).
constexpr uint32_t SS_LEFT = 0x0;
constexpr uint32_t SS_CENTER = 0x1;
constexpr uint32_t SS_RIGHT = 0x2;
constexpr uint32_t SS_LEFTNOWORDWRAP = 0xC;
constexpr uint32_t SS_TYPEMASK = 0x1F;
constexpr uint32_t SS_NOPREFIX = 0x80;
constexpr uint32_t SS_CENTERIMAGE = 0x200;

class StaticControl : public Window {
  public:
    bool CreateStatic(std::wstring_view text, uint32_t style, const gfx::Rect& rect, Window* parent,
                      int control_id);

    // The DrawText flags of a static style.
    static unsigned TextFlags(uint32_t style);

  protected:
    intptr_t WindowProc(Message& m) override;
    // The paint fills the background itself (or leaves it, when transparent).
    bool OnEraseBkgnd(gfx::DrawContext& dc) override;
    void OnPaint(gfx::DrawContext& dc) override;
};

}  // namespace ui
