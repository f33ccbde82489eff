/*
 * Keeps percentage rectangles by window handle and turns them into pixel positions when Apply
 * runs. The parent's size is read afresh on each call, so Apply must run again after a resize.
 */
#include "widgets/percent_layout.h"

#include <cmath>

#include "platform/ui/window.h"

namespace {

int percent_of(float percent, int size) {
    return int(std::lround(double(percent) * size / 100.0));
}

}  // namespace

void PercentLayout::Set(ui::Window* child, const PercentRect& rect, uint32_t mask) {
    // A child without a window yet is dropped silently, so call Set after creating it.
    if (child && child->IsWindow())
        entries_[child->Handle()] = Entry{rect, mask};
}

void PercentLayout::Apply() {
    for (const auto& [handle, entry] : entries_) {
        ui::Window* child = ui::Window::FromHandle(handle);
        if (!child || entry.mask == 0 || !child->GetParent())
            continue;
        const gfx::Rect parent = child->GetParent()->GetClientRect();
        // Edges outside the mask keep the child's place in its parent.
        gfx::Rect r = child->GetNormalRect();
        // Edges move independently, so a partial mask resizes the child: kLeft at 20 percent of a
        // 200-pixel parent turns a span of 10 to 60 into 40 to 60.
        if (entry.mask & kLeft)
            r.left = percent_of(entry.rect.left, parent.Width());
        if (entry.mask & kRight)
            r.right = percent_of(entry.rect.right, parent.Width());
        if (entry.mask & kTop)
            r.top = percent_of(entry.rect.top, parent.Height());
        if (entry.mask & kBottom)
            r.bottom = percent_of(entry.rect.bottom, parent.Height());
        child->MoveWindow(r, true);
    }
}
