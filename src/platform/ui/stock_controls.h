#pragma once
// The messages of the stock controls, fixed before the controls themselves exist.
//
// Two stock window classes belong to the layer: the edit control (class "Edit") and the
// static label (class "Static"). Code compares class names ("is the target an edit
// window?") and answers their messages:
// - the colour request: before it paints, a control asks its parent for text colour,
//   background colour and mode, and background brush (WM_CTLCOLOREDIT,
//   WM_CTLCOLORSTATIC). The parent's Window::OnCtlColor answers, or by default passes
//   the request back to the control's Window::OnCtlColorReflect (a control that colours
//   itself). A Brush::Null() answer means "transparent": the parent shows through.
// - the change notification of an edit control: WM_COMMAND to the parent with the code
//   EN_UPDATE in the high word of wParam, the control id in the low word and the control's
//   handle in lParam;
// - the font: Window::SetFont (WM_SETFONT).

#include <cstdint>

#include "platform/gfx/brush.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/pen.h"
#include "platform/ui/message.h"

namespace ui {

constexpr const wchar_t* kEditClass = L"Edit";
constexpr const wchar_t* kStaticClass = L"Static";

// Edit notification codes (high word of WM_COMMAND's wParam).
constexpr uint16_t EN_UPDATE = 0x0400;

// The record of a colour request (WM_CTLCOLOR*: lParam points at it while it is sent).
struct ColourRequest {
    uint32_t message = WM_CTLCOLORSTATIC;
    WindowHandle control = 0;
    gfx::Colour text_colour{0, 0, 0};
    gfx::Colour background_colour{255, 255, 255};
    gfx::BkMode background_mode = gfx::BkMode::Opaque;
    // The background brush; null when nobody answered (the control's own default), the
    // stock null brush for a transparent control.
    gfx::BrushPtr brush;
};

// Fills a control's rectangle as its colour request answered: the brush, nothing for the
// null brush (transparent), the default background colour without an answer.
inline void fill_control_background(gfx::DrawContext& dc, const gfx::Rect& rect,
                                    const ColourRequest& colours) {
    if (!colours.brush)
        dc.FillSolidRect(rect, colours.background_colour);
    else if (!colours.brush->IsNull())
        dc.FillRect(rect, *colours.brush);
}

}  // namespace ui
