#include "platform/ui/window.h"

#include <algorithm>
#include <utility>

#include "platform/gfx/pen.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/top_level_window.h"

namespace ui {

namespace {

EventLoop* loop_for(const char* what) {
    assert_ui_thread(what);
    return EventLoop::Current();
}

bool alive(EventLoop* loop, WindowHandle h) {
    return loop && h && loop->FromHandle(h);
}

}  // namespace

Window::Window() = default;

Window::~Window() {
    if (handle_ && destroying_) {
        // Deleted by a destroy handler while its tree is destroyed (the owner of a child
        // object frees it in its own WM_DESTROY): unlinked now, so the rest of the
        // destruction, and a paint that a handler asks for meanwhile, never reach it.
        if (EventLoop* loop = EventLoop::Current()) {
            loop->Unregister(handle_);
            loop->UnmarkPending(handle_);
        }
        for (Window* c : children_)
            c->parent_ = nullptr;
        if (parent_)
            std::erase(parent_->children_, this);
        handle_ = 0;
        return;
    }
    if (handle_)
        DestroyWindow();
}

// --- Life ---

bool Window::Create(std::wstring_view class_name, std::wstring_view text, uint32_t style,
                    const gfx::Rect& rect, Window* parent, int control_id, Window* owner) {
    EventLoop* loop = loop_for("Window::Create");
    if (!loop || handle_)
        return false;
    if (top_level_ ? parent != nullptr : (parent == nullptr || !parent->IsWindow()))
        return false;
    class_name_ = class_name;
    text_ = text;
    const bool visible = style & WS_VISIBLE;
    style_ = style & ~WS_VISIBLE;
    if (!top_level_)
        style_ |= WS_CHILD;
    control_id_ = control_id;
    rect_ = rect.Normalized();
    parent_ = parent;
    owner_ = owner;
    redraw_ = true;
    update_ = {};
    erase_pending_ = false;
    border_pending_ = false;
    destroying_ = false;
    handle_ = loop->Register(this);
    const WindowHandle h = handle_;
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        auto* top = static_cast<TopLevelWindow*>(this);
        top->ResizeFrame();
        loop->AddTopLevel(top);
    }

    if (SendMessage(WM_CREATE) == -1) {
        if (alive(loop, h))
            DestroyWindow();
        return false;
    }
    if (!alive(loop, h))
        return false;
    const gfx::Rect client = GetClientRect();
    SendMessage(WM_SIZE, 0, intptr_t(make_long(uint16_t(client.right), uint16_t(client.bottom))));
    if (!alive(loop, h))
        return false;
    SendMessage(WM_MOVE, 0, point_to_lparam(rect_.TopLeft()));
    if (!alive(loop, h))
        return false;
    if (visible)
        ShowWindow(true);
    return alive(loop, h);
}

bool Window::DestroyWindow() {
    EventLoop* loop = EventLoop::Current();
    if (!handle_ || destroying_)
        return false;
    if (!loop) {
        handle_ = 0;
        return false;
    }
    assert_ui_thread("Window::DestroyWindow");

    std::vector<WindowHandle> subtree;
    CollectSubtree(subtree);
    const bool was_visible = IsWindowVisible();
    for (WindowHandle h : subtree)
        loop->FromHandle(h)->destroying_ = true;

    // What lay beneath shows again.
    if (was_visible && parent_)
        parent_->InvalidateRect(rect_, true);
    loop->ForgetWindows(subtree);
    if (top_level_)
        loop->RemoveTopLevel(static_cast<TopLevelWindow*>(this));

    // Destroy handlers run parent first...
    for (WindowHandle h : subtree)
        if (Window* w = loop->FromHandle(h))
            w->SendMessage(WM_DESTROY);

    // ...final-destroy handlers children first. Each window is unlinked before its handler,
    // which may delete the object: nothing touches it afterwards.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        Window* w = loop->FromHandle(*it);
        if (!w)
            continue;
        // Children created during the destroy handlers go with their parent.
        while (!w->children_.empty()) {
            Window* c = w->children_.back();
            if (!c->DestroyWindow()) {
                w->children_.pop_back();
                c->parent_ = nullptr;
            }
        }
        if (w->parent_)
            std::erase(w->parent_->children_, w);
        loop->Unregister(*it);
        loop->UnmarkPending(*it);
        w->handle_ = 0;
        w->parent_ = nullptr;
        w->update_ = {};
        w->destroying_ = false;
        Message m = Message::Make(*it, WM_NCDESTROY, 0, 0);
        w->WindowProc(m);
    }
    return true;
}

Window* Window::FromHandle(WindowHandle handle) {
    EventLoop* loop = EventLoop::Current();
    return loop ? loop->FromHandle(handle) : nullptr;
}

// --- Tree ---

TopLevelWindow* Window::GetTopLevel() const {
    const Window* w = this;
    while (w->parent_)
        w = w->parent_;
    return w->top_level_ && w->handle_ ? static_cast<TopLevelWindow*>(const_cast<Window*>(w))
                                       : nullptr;
}

Window* Window::GetDlgItem(int control_id) const {
    for (Window* c : children_)
        if (c->control_id_ == control_id)
            return c;
    return nullptr;
}

void Window::ModifyStyle(uint32_t remove, uint32_t add) {
    constexpr uint32_t kFixed = WS_VISIBLE | WS_DISABLED | WS_CHILD;
    style_ = (style_ & ~(remove & ~kFixed)) | (add & ~kFixed);
}

bool Window::IsSelfOrDescendant(const Window* w) const {
    for (; w; w = w->parent_)
        if (w == this)
            return true;
    return false;
}

void Window::CollectSubtree(std::vector<WindowHandle>& out) const {
    out.push_back(handle_);
    for (const Window* c : children_)
        if (c->handle_)
            c->CollectSubtree(out);
}

// --- Geometry ---

gfx::Rect Window::GetClientRect() const {
    const int b = BorderWidth();
    return {0, 0, std::max(0, rect_.Width() - 2 * b), std::max(0, rect_.Height() - 2 * b)};
}

gfx::Point Window::ClientOriginInFrame() const {
    if (top_level_ || !parent_)
        return {0, 0};
    const int b = BorderWidth();
    return parent_->ClientOriginInFrame() + gfx::Point{rect_.left + b, rect_.top + b};
}

gfx::Rect Window::WindowRectInFrame() const {
    if (top_level_ || !parent_)
        return gfx::Rect::FromSize({0, 0}, rect_.GetSize());
    return rect_.Offset(parent_->ClientOriginInFrame());
}

gfx::Rect Window::GetWindowRect() const {
    const TopLevelWindow* top = GetTopLevel();
    const gfx::Point base = top ? top->rect_.TopLeft() : gfx::Point{};
    return WindowRectInFrame().Offset(base);
}

gfx::Point Window::ClientToScreen(gfx::Point p) const {
    const TopLevelWindow* top = GetTopLevel();
    const gfx::Point base = top ? top->rect_.TopLeft() : gfx::Point{};
    return p + ClientOriginInFrame() + base;
}

gfx::Rect Window::ClientToScreen(const gfx::Rect& r) const {
    const gfx::Point d = ClientToScreen(gfx::Point{0, 0});
    return r.Offset(d);
}

gfx::Point Window::ScreenToClient(gfx::Point p) const {
    return p - ClientToScreen(gfx::Point{0, 0});
}

gfx::Rect Window::ScreenToClient(const gfx::Rect& r) const {
    const gfx::Point d = ClientToScreen(gfx::Point{0, 0});
    return r.Offset(-d.x, -d.y);
}

gfx::Region Window::VisibleRegionInFrame(bool clip_children, bool whole_window) const {
    if (!handle_ || !IsWindowVisible())
        return {};
    gfx::Rect own =
        whole_window ? WindowRectInFrame() : GetClientRect().Offset(ClientOriginInFrame());
    gfx::Region v(own);
    for (const Window* c = this; c->parent_ && !c->top_level_; c = c->parent_) {
        const Window* p = c->parent_;
        v = v.Intersect(p->GetClientRect().Offset(p->ClientOriginInFrame()));
        bool above = false;
        for (const Window* s : p->children_) {
            if (s == c) {
                above = true;
                continue;
            }
            if (above && (s->style_ & WS_VISIBLE) && !s->destroying_)
                v = v.Subtract(s->WindowRectInFrame());
        }
        if (v.IsEmpty())
            return v;
    }
    if (clip_children)
        for (const Window* c : children_)
            if ((c->style_ & WS_VISIBLE) && !c->destroying_)
                v = v.Subtract(c->WindowRectInFrame());
    const TopLevelWindow* top = GetTopLevel();
    if (top)
        v = v.Intersect(top->FrameBuffer().Bounds());
    return v;
}

// --- State ---

bool Window::IsWindowVisible() const {
    if (!handle_)
        return false;
    for (const Window* w = this; w; w = w->parent_)
        if (!(w->style_ & WS_VISIBLE))
            return false;
    return true;
}

bool Window::CanTakeInput() const {
    if (!handle_ || destroying_)
        return false;
    for (const Window* w = this; w; w = w->parent_)
        if (!(w->style_ & WS_VISIBLE) || (w->style_ & WS_DISABLED))
            return false;
    return true;
}

void Window::ShowWindow(bool show) {
    EventLoop* loop = loop_for("Window::ShowWindow");
    if (!loop || !handle_ || destroying_)
        return;
    if (bool(style_ & WS_VISIBLE) == show)
        return;
    const WindowHandle h = handle_;
    if (show) {
        style_ |= WS_VISIBLE;
        if (top_level_)
            loop->Backend().UpdateSurface(*static_cast<TopLevelWindow*>(this));
        Invalidate(true);
        SendMessage(WM_SHOWWINDOW, 1);
    } else {
        const bool was_visible = IsWindowVisible();
        style_ &= ~WS_VISIBLE;
        loop->ClearFocusWithin(*this);
        if (!alive(loop, h))
            return;
        ClearUpdatesInSubtree();
        if (was_visible && parent_)
            parent_->InvalidateRect(rect_, true);
        if (top_level_)
            loop->Backend().UpdateSurface(*static_cast<TopLevelWindow*>(this));
        SendMessage(WM_SHOWWINDOW, 0);
    }
}

bool Window::EnableWindow(bool enable) {
    EventLoop* loop = loop_for("Window::EnableWindow");
    const bool was_disabled = style_ & WS_DISABLED;
    if (!loop || !handle_ || was_disabled != enable)
        return was_disabled;
    if (enable) {
        style_ &= ~WS_DISABLED;
    } else {
        style_ |= WS_DISABLED;
        const WindowHandle h = handle_;
        loop->ClearFocusWithin(*this);
        if (!alive(loop, h))
            return was_disabled;
    }
    SendMessage(WM_ENABLE, enable ? 1 : 0);
    return was_disabled;
}

void Window::MoveWindow(const gfx::Rect& rect_in, bool repaint) {
    EventLoop* loop = loop_for("Window::MoveWindow");
    if (!loop || !handle_ || destroying_)
        return;
    const gfx::Rect rect = rect_in.Normalized();
    const gfx::Rect old = rect_;
    if (rect == old)
        return;
    const WindowHandle h = handle_;
    const bool visible = IsWindowVisible();
    rect_ = rect;
    const bool sized = rect.GetSize() != old.GetSize();
    if (top_level_) {
        auto* top = static_cast<TopLevelWindow*>(this);
        if (sized)
            top->ResizeFrame();
        loop->Backend().UpdateSurface(*top);
    }
    if (repaint && visible) {
        if (parent_)
            parent_->InvalidateRgn(gfx::Region(old).Subtract(rect), true);
        Invalidate(true);
    }
    SendMessage(WM_WINDOWPOSCHANGED);
    if (!alive(loop, h))
        return;
    if (rect.TopLeft() != old.TopLeft()) {
        SendMessage(WM_MOVE, 0, point_to_lparam(rect.TopLeft()));
        if (!alive(loop, h))
            return;
    }
    if (sized) {
        const gfx::Rect client = GetClientRect();
        SendMessage(WM_SIZE, 0,
                    intptr_t(make_long(uint16_t(client.right), uint16_t(client.bottom))));
    }
}

void Window::BringWindowToTop() {
    EventLoop* loop = loop_for("Window::BringWindowToTop");
    if (!loop || !handle_ || destroying_)
        return;
    if (top_level_) {
        loop->RaiseTopLevel(static_cast<TopLevelWindow*>(this));
        return;
    }
    auto& sibs = parent_->children_;
    auto it = std::find(sibs.begin(), sibs.end(), this);
    if (it == sibs.end() || it + 1 == sibs.end())
        return;
    // The parts that the siblings above covered come to light.
    gfx::Region uncovered;
    for (auto s = it + 1; s != sibs.end(); ++s)
        if ((*s)->style_ & WS_VISIBLE)
            uncovered = uncovered.Union(gfx::Region((*s)->rect_.Intersect(rect_)));
    sibs.erase(it);
    sibs.push_back(this);
    if (!uncovered.IsEmpty() && IsWindowVisible()) {
        const int b = BorderWidth();
        border_pending_ = border_pending_ || b > 0;
        uncovered.Offset(-rect_.left - b, -rect_.top - b);
        InvalidateRgn(uncovered, true);
    }
}

void Window::SetWindowText(std::wstring_view text) {
    std::wstring copy(text);
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<intptr_t>(&copy));
}

void Window::SetFont(gfx::FontPtr font, bool redraw) {
    font_ = std::move(font);
    SendMessage(WM_SETFONT, 0, redraw ? 1 : 0);
}

void Window::SetRedraw(bool on) {
    SendMessage(WM_SETREDRAW, on ? 1 : 0);
}

// --- Messages ---

bool Window::PostMessage(uint32_t message, uintptr_t wparam, intptr_t lparam) const {
    EventLoop* loop = EventLoop::Current();
    return loop && loop->Post(handle_, message, wparam, lparam);
}

intptr_t Window::SendMessage(uint32_t message, uintptr_t wparam, intptr_t lparam) {
    EventLoop* loop = loop_for("Window::SendMessage");
    if (!loop || !handle_)
        return 0;
    return loop->Send(handle_, message, wparam, lparam);
}

bool Window::PreTranslateMessage(Message& m) {
    (void)m;
    return false;
}

intptr_t Window::WindowProc(Message& m) {
    // No member is read after a handler returns: the handler may have deleted the object.
    switch (m.id) {
        case WM_CREATE:
            return OnCreate();
        case WM_DESTROY:
            OnDestroy();
            return 0;
        case WM_NCDESTROY:
            OnNcDestroy();
            return 0;
        case WM_SIZE:
            OnSize(low_word(uintptr_t(m.lparam)), high_word(uintptr_t(m.lparam)));
            return 0;
        case WM_MOVE: {
            const gfx::Point p = lparam_to_point(m.lparam);
            OnMove(p.x, p.y);
            return 0;
        }
        case WM_WINDOWPOSCHANGED:
            OnWindowPosChanged();
            return 0;
        case WM_SHOWWINDOW:
            OnShowWindow(m.wparam != 0);
            return 0;
        case WM_ENABLE:
            OnEnable(m.wparam != 0);
            return 0;
        case WM_SETTEXT: {
            const auto* text = reinterpret_cast<const std::wstring*>(m.lparam);
            text_ = text ? *text : std::wstring();
            if (top_level_ && handle_)
                if (EventLoop* loop = EventLoop::Current())
                    loop->Backend().UpdateSurface(*static_cast<TopLevelWindow*>(this));
            return 1;
        }
        case WM_SETFONT:
            OnSetFont(font_, m.lparam != 0);
            return 0;
        case WM_SETREDRAW:
            redraw_ = m.wparam != 0;
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            OnKeyDown(m);
            return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            OnKeyUp(m);
            return 0;
        case WM_CHAR:
        case WM_SYSCHAR:
            OnChar(m);
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(m);
            return 0;
        case WM_LBUTTONDOWN:
            OnLButtonDown(m);
            return 0;
        case WM_LBUTTONUP:
            OnLButtonUp(m);
            return 0;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk(m);
            return 0;
        case WM_MOUSEWHEEL: {
            Window* parent = parent_;
            if (OnMouseWheel(m))
                return 1;
            // Unhandled wheel turns go on to the parent (the object is still alive: a
            // handler that returns false did not delete it).
            return parent && parent->handle_ ? parent->WindowProc(m) : 0;
        }
        case WM_TIMER:
            OnTimer(m.timer_id);
            return 0;
        case WM_SETFOCUS:
            OnSetFocus(WindowHandle(m.wparam));
            return 0;
        case WM_KILLFOCUS:
            OnKillFocus(WindowHandle(m.wparam));
            return 0;
        case WM_CAPTURECHANGED:
            OnCaptureChanged(WindowHandle(m.lparam));
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_COMMAND:
            return OnCommand(high_word(m.wparam), low_word(m.wparam), WindowHandle(m.lparam)) ? 0
                                                                                              : 1;
        case WM_NOTIFY:
            return m.notification && OnNotify(*m.notification) ? 1 : 0;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORLISTBOX: {
            auto* request = reinterpret_cast<ColourRequest*>(m.lparam);
            return request && OnCtlColor(*request) ? 1 : 0;
        }
        default:
            return OnMessage(m);
    }
}

ColourRequest Window::RequestColours(uint32_t message) {
    ColourRequest request;
    request.message = message;
    request.control = handle_;
    if (!handle_)
        return request;
    if (parent_) {
        parent_->SendMessage(message, 0, reinterpret_cast<intptr_t>(&request));
    } else {
        OnCtlColorReflect(request);
    }
    return request;
}

bool Window::OnCtlColor(ColourRequest& request) {
    Window* control = FromHandle(request.control);
    return control && control->OnCtlColorReflect(request);
}

void Window::OnSetFont(const gfx::FontPtr& font, bool redraw) {
    (void)font;
    if (redraw)
        Invalidate(true);
}

void Window::OnClose() {
    EventLoop* loop = EventLoop::Current();
    if (!loop)
        return;
    if (loop->IsInModalLoop(*this)) {
        loop->EndModal(*this, 2);
    } else {
        DestroyWindow();
    }
}

bool Window::OnEraseBkgnd(gfx::DrawContext& dc) {
    if (!background_ || background_->IsNull())
        return false;
    dc.FillRgn(dc.GetClipRegion(), *background_);
    return true;
}

// --- Painting ---

void Window::AddUpdate(const gfx::Region& client_region, bool erase) {
    if (!handle_ || destroying_ || !IsWindowVisible())
        return;
    const gfx::Rect client = GetClientRect();
    gfx::Region r = client_region.Intersect(client);
    if (r.IsEmpty())
        return;
    update_ = update_.Union(r);
    erase_pending_ = erase_pending_ || erase;
    if (EventLoop* loop = EventLoop::Current())
        loop->MarkPending(handle_);
    AddUpdateToChildren(r, erase);
}

void Window::AddUpdateToChildren(const gfx::Region& r, bool erase) {
    // What a parent paints over its children is followed by the children's paint.
    for (Window* c : children_) {
        if (!(c->style_ & WS_VISIBLE) || c->destroying_ || !c->handle_)
            continue;
        if (!r.Intersects(c->rect_))
            continue;
        const int b = c->BorderWidth();
        if (b)
            c->border_pending_ = true;
        gfx::Region rc = r.Intersect(c->rect_);
        rc.Offset(-c->rect_.left - b, -c->rect_.top - b);
        if (rc.IsEmpty() && b) {
            // Only the border was hit: paint it with an empty update.
            if (EventLoop* loop = EventLoop::Current())
                loop->MarkPending(c->handle_);
            continue;
        }
        c->AddUpdate(rc, erase);
    }
}

void Window::ClearUpdatesInSubtree() {
    update_ = {};
    erase_pending_ = false;
    if (EventLoop* loop = EventLoop::Current())
        loop->UnmarkPending(handle_);
    for (Window* c : children_)
        c->ClearUpdatesInSubtree();
}

void Window::Invalidate(bool erase) {
    assert_ui_thread("Window::Invalidate");
    if (BorderWidth())
        border_pending_ = true;
    AddUpdate(gfx::Region(GetClientRect()), erase);
}

void Window::InvalidateRect(const gfx::Rect& rect, bool erase) {
    assert_ui_thread("Window::InvalidateRect");
    AddUpdate(gfx::Region(rect), erase);
}

void Window::InvalidateRgn(const gfx::Region& region, bool erase) {
    assert_ui_thread("Window::InvalidateRgn");
    AddUpdate(region, erase);
}

void Window::ValidateRect(const gfx::Rect* rect) {
    assert_ui_thread("Window::ValidateRect");
    update_ = rect ? update_.Subtract(*rect) : gfx::Region();
    if (update_.IsEmpty()) {
        erase_pending_ = false;
        if (!border_pending_)
            if (EventLoop* loop = EventLoop::Current())
                loop->UnmarkPending(handle_);
    }
}

void Window::UpdateWindow() {
    EventLoop* loop = loop_for("Window::UpdateWindow");
    if (!loop || !handle_ || !IsWindowVisible())
        return;
    for (const Window* w = this; w; w = w->parent_)
        if (!w->redraw_)
            return;
    bool painted = false;
    loop->PaintTree(*this, painted);
}

void Window::DrawBorder() {
    border_pending_ = false;
    if (!BorderWidth())
        return;
    TopLevelWindow* top = GetTopLevel();
    if (!top)
        return;
    gfx::Region vis = VisibleRegionInFrame(false, true);
    const gfx::Rect wr = WindowRectInFrame();
    vis = vis.Subtract(GetClientRect().Offset(ClientOriginInFrame()));
    if (vis.IsEmpty())
        return;
    std::shared_ptr<gfx::Image> frame = top->SharedFrame();
    vis.Offset(-wr.left, -wr.top);
    {
        gfx::DrawContext dc(*frame, wr.TopLeft(), &vis);
        dc.FrameRect(gfx::Rect(0, 0, wr.Width(), wr.Height()), *gfx::Brush::Black());
    }
    top->MarkDirty(wr);
}

void Window::PaintNow() {
    EventLoop* loop = EventLoop::Current();
    if (!loop || !handle_)
        return;
    const WindowHandle h = handle_;
    gfx::Region update = std::move(update_);
    update_ = {};
    const bool erase = erase_pending_;
    erase_pending_ = false;
    loop->UnmarkPending(h);
    if (border_pending_)
        DrawBorder();
    if (update.IsEmpty())
        return;
    TopLevelWindow* top = GetTopLevel();
    if (!top)
        return;
    const gfx::Point origin = ClientOriginInFrame();
    gfx::Region clip =
        update.Offsetted(origin).Intersect(VisibleRegionInFrame(style_ & WS_CLIPCHILDREN));
    if (clip.IsEmpty())
        return;
    // A child may have painted this area already (UpdateWindow on it): what this paint
    // covers of it is painted again after it, as an invalidation of this window does.
    if (!(style_ & WS_CLIPCHILDREN))
        AddUpdateToChildren(update, erase);
    top->MarkDirty(clip.BoundingBox());
    clip.Offset(-origin.x, -origin.y);
    std::shared_ptr<gfx::Image> frame = top->SharedFrame();
    gfx::DrawContext dc(*frame, origin, &clip);
    if (erase) {
        OnEraseBkgnd(dc);
        if (!alive(loop, h))
            return;
    }
    OnPaint(dc);
}

void Window::ScrollWindow(int dx, int dy, const gfx::Rect* rect) {
    EventLoop* loop = loop_for("Window::ScrollWindow");
    if (!loop || !handle_ || (dx == 0 && dy == 0))
        return;
    TopLevelWindow* top = GetTopLevel();
    if (!top)
        return;
    const gfx::Rect client = GetClientRect();
    const gfx::Rect area = rect ? rect->Intersect(client) : client;
    if (area.IsEmpty())
        return;
    const gfx::Point origin = ClientOriginInFrame();

    // Pixels waiting for a paint are not worth moving; pending updates move with the
    // pixels they stand for.
    const gfx::Region stale = update_;
    if (!update_.IsEmpty()) {
        gfx::Region inside = update_.Intersect(area);
        inside.Offset(dx, dy);
        update_ = update_.Subtract(area).Union(inside.Intersect(area));
    }

    gfx::Region vis = VisibleRegionInFrame(style_ & WS_CLIPCHILDREN);
    vis.Offset(-origin.x, -origin.y);
    gfx::Region source = vis.Intersect(area).Subtract(stale);
    gfx::Region dest = source.Offsetted({dx, dy}).Intersect(area).Intersect(vis);

    if (!dest.IsEmpty()) {
        gfx::Image& fb = top->FrameBuffer();
        const gfx::Rect box = dest.BoundingBox().Offset(-dx, -dy).Offset(origin);
        // Copy the source block first: destination rectangles may overlap their sources.
        const int bw = box.Width(), bh = box.Height();
        std::vector<uint32_t> block(size_t(bw) * size_t(bh));
        for (int y = 0; y < bh; ++y) {
            const uint32_t* row = fb.Row(box.top + y) + box.left;
            std::copy(row, row + bw, block.begin() + ptrdiff_t(y) * bw);
        }
        for (const gfx::Rect& d : dest.Rects()) {
            const gfx::Rect df = d.Offset(origin);
            for (int y = df.top; y < df.bottom; ++y) {
                const int sy = y - dy - box.top;
                const int sx = df.left - dx - box.left;
                std::copy_n(block.begin() + ptrdiff_t(sy) * bw + sx, df.Width(),
                            fb.Row(y) + df.left);
            }
        }
        fb.MarkDirty();
        top->MarkDirty(dest.BoundingBox().Offset(origin));
    }
    AddUpdate(gfx::Region(area).Subtract(dest), true);
}

WindowDC Window::GetDC() {
    WindowDC result;
    EventLoop* loop = loop_for("Window::GetDC");
    TopLevelWindow* top = handle_ ? GetTopLevel() : nullptr;
    if (!loop || !top) {
        result.dc_ = std::make_unique<gfx::DrawContext>();
        return result;
    }
    const gfx::Point origin = ClientOriginInFrame();
    gfx::Region clip = VisibleRegionInFrame(style_ & WS_CLIPCHILDREN);
    result.frame_bounds_ = clip.BoundingBox();
    result.top_level_ = top->Handle();
    result.frame_ = top->SharedFrame();
    clip.Offset(-origin.x, -origin.y);
    result.dc_ = std::make_unique<gfx::DrawContext>(*result.frame_, origin, &clip);
    return result;
}

// --- Timers, focus, capture ---

bool Window::SetTimer(uint32_t id, int interval_ms) {
    EventLoop* loop = loop_for("Window::SetTimer");
    if (!loop || !handle_ || destroying_)
        return false;
    loop->SetTimer(handle_, id, interval_ms);
    return true;
}

bool Window::KillTimer(uint32_t id) {
    EventLoop* loop = loop_for("Window::KillTimer");
    return loop && handle_ && loop->KillTimer(handle_, id);
}

bool Window::SetFocus() {
    EventLoop* loop = loop_for("Window::SetFocus");
    return loop && loop->SetFocusTo(this);
}

Window* Window::GetFocus() {
    EventLoop* loop = loop_for("Window::GetFocus");
    return loop ? loop->GetFocus() : nullptr;
}

void Window::SetCapture() {
    EventLoop* loop = loop_for("Window::SetCapture");
    if (loop && handle_ && !destroying_)
        loop->SetCaptureTo(this);
}

void Window::ReleaseCapture() {
    EventLoop* loop = loop_for("Window::ReleaseCapture");
    if (loop)
        loop->ReleaseCaptureNow();
}

Window* Window::GetCapture() {
    EventLoop* loop = loop_for("Window::GetCapture");
    return loop ? loop->GetCapture() : nullptr;
}

Window* Window::GetNextDlgTabItem(Window* from, bool previous) const {
    const int n = int(children_.size());
    if (n == 0)
        return nullptr;
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (children_[size_t(i)] == from)
            start = i;
    for (int step = 1; step <= n; ++step) {
        int i;
        if (start < 0) {
            i = previous ? n - step : step - 1;
        } else {
            i = ((previous ? start - step : start + step) % n + n) % n;
        }
        Window* w = children_[size_t(i)];
        if (w == from)
            return from;
        if ((w->style_ & WS_TABSTOP) && (w->style_ & WS_VISIBLE) && !(w->style_ & WS_DISABLED))
            return w;
    }
    return from;
}

// --- Modal loops ---

int Window::RunModalLoop() {
    EventLoop* loop = loop_for("Window::RunModalLoop");
    return loop ? loop->RunModal(*this) : -1;
}

void Window::EndModalLoop(int code) {
    EventLoop* loop = loop_for("Window::EndModalLoop");
    if (loop)
        loop->EndModal(*this, code);
}

bool Window::IsInModalLoop() const {
    EventLoop* loop = loop_for("Window::IsInModalLoop");
    return loop && loop->IsInModalLoop(*this);
}

// --- WindowDC ---

WindowDC::WindowDC() = default;

WindowDC::~WindowDC() {
    Release();
}

WindowDC::WindowDC(WindowDC&& o) noexcept
    : frame_(std::move(o.frame_)),
      dc_(std::move(o.dc_)),
      top_level_(std::exchange(o.top_level_, 0)),
      frame_bounds_(o.frame_bounds_) {}

WindowDC& WindowDC::operator=(WindowDC&& o) noexcept {
    if (this != &o) {
        Release();
        frame_ = std::move(o.frame_);
        dc_ = std::move(o.dc_);
        top_level_ = std::exchange(o.top_level_, 0);
        frame_bounds_ = o.frame_bounds_;
    }
    return *this;
}

void WindowDC::Release() {
    dc_.reset();
    frame_.reset();
    if (!top_level_)
        return;
    if (Window* w = Window::FromHandle(top_level_))
        static_cast<TopLevelWindow*>(w)->MarkDirty(frame_bounds_);
    top_level_ = 0;
}

}  // namespace ui
