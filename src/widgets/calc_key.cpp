/*
 * Turns a key's percent rectangle into pixels, paints the key and runs its action. Layout has to
 * come before Paint and HitTest, and again after a change of client size, because both work on the
 * pixel rectangle it computes. Paint also notes the window handle through which SetEnabled later
 * finds the window to invalidate.
 */
#include "widgets/calc_key.h"

#include <cmath>

#include "platform/gfx/brush.h"
#include "widgets/drawing_style.h"

namespace widgets {

namespace {

// For example, 33.3 percent of 640 is 213.12 and gives 213.
int scale_edge(float percent, int size) {
    return int(std::round(double(percent) * double(size) / 100.0));
}

gfx::Colour palette(int index) {
    return drawing_style().Colors[size_t(index)];
}

}  // namespace

CalcKey::CalcKey(std::wstring caption, const std::array<float, 4>& percent, Ftion* action,
                 int flags)
    : caption_(std::move(caption)), percent_(percent), action_(action), flags_(flags) {}

void CalcKey::Layout(int clientWidth, int clientHeight) {
    // Keys that share a percent edge get the same pixel edge, so neighbours meet without a gap or
    // overlap.
    rect_ = gfx::Rect(scale_edge(percent_[0], clientWidth), scale_edge(percent_[1], clientHeight),
                      scale_edge(percent_[2], clientWidth), scale_edge(percent_[3], clientHeight));
}

bool CalcKey::Repeats() const {
    return action_ && action_->repeat != 0;
}

void CalcKey::Paint(gfx::DrawContext& dc, ui::Window* window, bool pressed) {
    window_ = window ? window->Handle() : 0;
    if (pressed)
        dc.FillSolidRect(rect_, palette(40));
    else if (flags_ & kFillBackground)
        dc.FillSolidRect(rect_, palette(35));
    if (!(flags_ & kNoFrame))
        dc.FrameRect(rect_, *gfx::Brush::Create(palette(17)));
    gfx::SavedState saved(dc);
    if (font_)
        dc.SelectFont(font_);
    dc.SetBkMode(gfx::BkMode::Transparent);
    dc.SetTextColor(palette(enabled_ ? 43 : 50));
    gfx::Rect r = rect_;
    dc.DrawText(caption_, r,
                gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
}

void CalcKey::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (ui::Window* w = ui::Window::FromHandle(window_))
        w->InvalidateRect(rect_, true);
}

bool CalcKey::HitTest(gfx::Point point) const {
    return enabled_ && rect_.Contains(point);
}

// Tests the enabled state itself, so a caller that skipped HitTest still cannot run a disabled
// key.
void CalcKey::Run() {
    if (action_ && enabled_)
        action_->Invoke();
}

}  // namespace widgets
