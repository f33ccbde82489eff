#pragma once
// CalcKey: one touch key of a calculator layer. The layer owns its keys as plain records
// and draws them itself (no button windows): the key holds its caption, its rectangle in
// percent of the layer's client area, the pixel rectangle derived from that on every
// resize, its font, look flags, enabled state and the action it runs. Which key is
// pressed, when to repaint and how a held key repeats is the layer's affair.
// UI thread only.

#include <array>
#include <string>
#include <utility>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/font.h"
#include "platform/gfx/geometry.h"
#include "widgets/ftion.h"

#include "platform/ui/window.h"

namespace widgets {

class CalcKey {
  public:
    enum Flags : int {
        kLargeFont = 0x1,
        kNoFrame = 0x2,
        kFillBackground = 0x4,  // the background is filled also when not pressed
    };

    // percent: left, top, right, bottom in percent of the client width (left, right) and
    // height (top, bottom). The action is not owned and may be null.
    CalcKey(std::wstring caption, const std::array<float, 4>& percent, Ftion* action, int flags);

    // Each pixel edge is the percent edge times the client width or height / 100, rounded
    // half away from zero.
    void Layout(int clientWidth, int clientHeight);
    const gfx::Rect& Rect() const { return rect_; }
    bool UsesLargeFont() const { return (flags_ & kLargeFont) != 0; }
    void SetFont(gfx::FontPtr font) { font_ = std::move(font); }
    const gfx::FontPtr& Font() const { return font_; }
    // The action's repeat flag; false without an action.
    bool Repeats() const;
    const std::wstring& Caption() const { return caption_; }
    // The caller repaints the key.
    void SetCaption(std::wstring caption) { caption_ = std::move(caption); }
    bool IsEnabled() const { return enabled_; }

    // Draws the key into dc (window coordinates of window, remembered for invalidation):
    // pressed P40, else P35 with kFillBackground; a P17 frame unless kNoFrame; the caption
    // centred on one line in P43, or P50 when disabled.
    void Paint(gfx::DrawContext& dc, ui::Window* window, bool pressed);
    // A change is stored and, once the key has been painted, its rectangle invalidated.
    void SetEnabled(bool enabled);
    // Only an enabled key is hit.
    bool HitTest(gfx::Point point) const;
    // Runs the action of an enabled key.
    void Run();

  private:
    std::wstring caption_;
    gfx::FontPtr font_;
    std::array<float, 4> percent_;
    gfx::Rect rect_;
    Ftion* action_;  // not owned
    int flags_;
    bool enabled_ = true;
    ui::WindowHandle window_ = 0;  // the window of the last paint, looked up when needed
};

}  // namespace widgets
