#include "platform/ui/top_level_window.h"

#include <algorithm>
#include <utility>

#include "platform/gfx/picture.h"
#include "platform/ui/event_loop.h"

namespace ui {

namespace {

// More rectangles than this are merged into their bounding box: presenting a few large
// rectangles is cheaper than many small ones.
constexpr size_t kMaxDirtyRects = 32;

}  // namespace

TopLevelWindow::TopLevelWindow() : frame_(std::make_shared<gfx::Image>()) {
    SetTopLevel();
}

TopLevelWindow::~TopLevelWindow() {
    // Destroy here, while the object is still a top-level window for the loop.
    if (Handle())
        DestroyWindow();
}

bool TopLevelWindow::CreateTopLevel(std::wstring_view title, const gfx::Rect& screen_rect,
                                    bool decorated, bool visible, std::wstring_view class_name) {
    decorated_ = decorated;
    return Create(class_name, title, visible ? WS_VISIBLE : 0, screen_rect, nullptr, 0);
}

void TopLevelWindow::ResizeFrame() {
    const gfx::Size size = GetClientRect().GetSize();
    if (frame_ && frame_->GetSize() == size)
        return;
    auto next = std::make_shared<gfx::Image>(size.cx, size.cy, gfx::PixelFormat::Rgb24);
    if (frame_ && !frame_->IsEmpty() && !next->IsEmpty()) {
        const int w = std::min(frame_->Width(), next->Width());
        const int h = std::min(frame_->Height(), next->Height());
        for (int y = 0; y < h; ++y)
            std::copy_n(frame_->Row(y), w, next->Row(y));
        next->MarkDirty();
    }
    frame_ = std::move(next);
    dirty_.clear();
    MarkDirty(frame_->Bounds());
}

void TopLevelWindow::MarkDirty(const gfx::Rect& frame_rect) {
    const gfx::Rect r = frame_rect.Intersect(frame_->Bounds());
    if (r.IsEmpty())
        return;
    for (const gfx::Rect& d : dirty_)
        if (d.Intersect(r) == r)
            return;
    dirty_.push_back(r);
    if (dirty_.size() > kMaxDirtyRects) {
        gfx::Rect all;
        for (const gfx::Rect& d : dirty_)
            all = all.Union(d);
        dirty_.assign(1, all);
    }
}

std::vector<gfx::Rect> TopLevelWindow::TakeDirty() {
    return std::exchange(dirty_, {});
}

bool TopLevelWindow::SetIcon(const std::filesystem::path& png) {
    assert_ui_thread("TopLevelWindow::SetIcon");
    gfx::Image icon = gfx::load_picture(png);
    if (icon.IsEmpty())
        return false;
    icon_ = std::move(icon);
    if (EventLoop* loop = EventLoop::Current(); loop && Handle())
        loop->Backend().SetIcon(*this, icon_);
    return true;
}

void TopLevelWindow::SetForeground() {
    assert_ui_thread("TopLevelWindow::SetForeground");
    EventLoop* loop = EventLoop::Current();
    if (!loop || !Handle())
        return;
    loop->active_ = Handle();
    loop->RaiseTopLevel(this);
}

gfx::Image TopLevelWindow::CaptureScreen(const gfx::Rect& screen_rect) const {
    EventLoop* loop = EventLoop::Current();
    return loop ? loop->CaptureScreen(screen_rect) : gfx::Image();
}

}  // namespace ui
