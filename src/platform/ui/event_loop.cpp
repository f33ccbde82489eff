/*
 * Drives a windowed program from one UI thread: device events, posted messages and closures meet
 * in one locked queue, and Pump takes them out one at a time through DoOneWork, which turns to due
 * timers and then to painting when the queue is empty. Run, RunModal and RunPending are the same
 * Pump with different stop conditions, so they nest on the call stack and share queue, timers,
 * focus and the quit flag. Posts and closures from other threads enter under lock_ and then wake
 * the back end. A handler may destroy windows, so code that calls handlers keeps handles and looks
 * them up again with FromHandle rather than holding on to pointers.
 */
#include "platform/ui/event_loop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

// Set by the constructor and cleared as the destructor's last step, so Current() still finds the
// loop while the remaining windows are being destroyed.
std::atomic<EventLoop*> g_current{nullptr};
// Handles are never reused within a run, whichever loop hands them out.
std::atomic<WindowHandle> g_next_handle{1};

}  // namespace

void assert_ui_thread(const char* what) {
#ifndef NDEBUG
    EventLoop* loop = g_current.load(std::memory_order_acquire);
    // With no loop alive there is no UI thread to compare with, so the check passes.
    if (loop && !loop->IsUiThread()) {
        std::fprintf(stderr, "ui: %s called off the UI thread\n", what);
        std::abort();
    }
#else
    (void)what;
#endif
}

EventLoop::EventLoop(DisplayBackend& backend)
    : backend_(backend), ui_thread_(std::this_thread::get_id()) {
    EventLoop* expected = nullptr;
    // The exchange succeeds only while the pointer is null, so two threads constructing loops at
    // once cannot both win.
    if (!g_current.compare_exchange_strong(expected, this)) {
        std::fprintf(stderr, "ui: a second event loop was created\n");
        std::abort();
    }
    platform::set_ui_poster(this);
}

EventLoop::~EventLoop() {
    // Unregistered before any window goes, so code that posts through the platform no longer
    // reaches a loop that is being taken apart.
    platform::set_ui_poster(nullptr);
    // Destroy what still exists, top-level windows and their children.
    while (!top_levels_.empty()) {
        TopLevelWindow* top = top_levels_.back();
        // A false return could leave the window in the list, and this while loop would then pick
        // the same one for ever; removing it here guarantees progress.
        if (!top->DestroyWindow())
            RemoveTopLevel(top);
    }
    std::deque<QueueItem> rest;
    {
        std::lock_guard<std::mutex> g(lock_);
        // Swapping the queue out keeps lock_ free while the waiters' own locks are taken below and
        // while the leftover closures are destroyed.
        rest.swap(queue_);
    }
    // Callers waiting for a closure that will never run are let go.
    for (QueueItem& item : rest) {
        if (!item.wait)
            continue;
        std::lock_guard<std::mutex> g(item.wait->lock);
        // The waiter in InvokeAndWait wakes on cancelled and returns done, which is still false
        // here, so its caller learns that fn did not run.
        item.wait->cancelled = true;
        item.wait->done_cv.notify_all();
    }
    g_current.store(nullptr, std::memory_order_release);
}

EventLoop* EventLoop::Current() {
    return g_current.load(std::memory_order_acquire);
}

int64_t EventLoop::Now() const {
    return platform::clock().monotonic_ms();
}

// --- Any thread ---

bool EventLoop::Post(WindowHandle target, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    QueueItem item;
    item.kind = QueueItem::Kind::Posted;
    item.message = Message::Make(target, message, wparam, lparam);
    {
        // The lookup and the push share one lock, so Unregister cannot slip between them. If the
        // window goes later, ForgetWindows removes the message or DispatchMessage drops it.
        std::lock_guard<std::mutex> g(lock_);
        if (target == 0 || !windows_.count(target))
            return false;
        queue_.push_back(item);
    }
    {
        // Runs after lock_ is released, so the UI thread may already have handled the message when
        // the observer sees it. observer_lock_ is not recursive: an observer must not call Post or
        // SetPostObserver itself.
        std::lock_guard<std::mutex> g(observer_lock_);
        if (post_observer_)
            post_observer_(item.message);
    }
    backend_.Wake();
    return true;
}

void EventLoop::InvokeLater(std::function<void()> fn) {
    QueueItem item;
    item.kind = QueueItem::Kind::Closure;
    item.closure = std::move(fn);
    PushItem(std::move(item));
    backend_.Wake();
}

bool EventLoop::InvokeAndWait(std::function<void()> fn, int timeout_ms) {
    // Queueing here would block the very thread that has to run the closure, so fn runs directly
    // and jumps ahead of whatever is queued.
    if (IsUiThread()) {
        fn();
        return true;
    }
    // Shared with the closure because after a timeout this call returns while the closure is still
    // queued; state on the stack would be gone by the time the closure looks at it.
    auto state = std::make_shared<WaitState>();
    QueueItem item;
    item.kind = QueueItem::Kind::Closure;
    item.wait = state;
    item.closure = [state, fn = std::move(fn)] {
        {
            // Testing cancelled and setting running under one lock settles the race with a
            // timeout: either the caller gave up first and fn is skipped, or fn has started and
            // the caller must stay.
            std::lock_guard<std::mutex> g(state->lock);
            if (state->cancelled)
                return;
            state->running = true;
        }
        // Called without the state lock, so the waiting thread can time out and read running while
        // fn is still at work.
        fn();
        std::lock_guard<std::mutex> g(state->lock);
        state->done = true;
        state->done_cv.notify_all();
    };
    PushItem(std::move(item));
    backend_.Wake();

    std::unique_lock<std::mutex> g(state->lock);
    // A negative timeout counts as 0, which still tests the condition once. On a wake before the
    // deadline, done gives true, and a cancel by the destructor gives false.
    if (state->done_cv.wait_for(g, std::chrono::milliseconds(std::max(0, timeout_ms)),
                                [&] { return state->done || state->cancelled; }))
        return state->done;
    if (state->running) {
        // It started just now: it uses the caller's data, so wait for its end.
        state->done_cv.wait(g, [&] { return state->done; });
        return true;
    }
    // The lock has been held since the wait ended, so the closure cannot start between the test of
    // running and this line. It stays queued and returns at once when its turn comes.
    state->cancelled = true;
    return false;
}

void EventLoop::SetPostObserver(std::function<void(const Message&)> observer) {
    std::lock_guard<std::mutex> g(observer_lock_);
    post_observer_ = std::move(observer);
}

// --- Registry ---

WindowHandle EventLoop::Register(Window* window) {
    // Counting starts at 1, which leaves 0 free to mean no window throughout the loop.
    const WindowHandle h = g_next_handle.fetch_add(1);
    std::lock_guard<std::mutex> g(lock_);
    windows_[h] = window;
    return h;
}

void EventLoop::Unregister(WindowHandle handle) {
    std::lock_guard<std::mutex> g(lock_);
    windows_.erase(handle);
}

// The pointer is handed out after the lock is dropped, so it holds only until something destroys
// the window. Look it up again after any call that may run a handler.
Window* EventLoop::FromHandle(WindowHandle handle) const {
    if (!handle)
        return nullptr;
    std::lock_guard<std::mutex> g(lock_);
    auto it = windows_.find(handle);
    return it == windows_.end() ? nullptr : it->second;
}

void EventLoop::AddTopLevel(TopLevelWindow* window) {
    // The end of the list is the top of the z-order, so a new window starts above the others.
    top_levels_.push_back(window);
    backend_.UpdateSurface(*window);
}

void EventLoop::RemoveTopLevel(TopLevelWindow* window) {
    auto it = std::find(top_levels_.begin(), top_levels_.end(), window);
    if (it == top_levels_.end())
        return;
    top_levels_.erase(it);
    if (active_ == window->Handle())
        active_ = 0;
    backend_.DestroySurface(window->Handle());
}

// Changes only the stacking, in the list and on the display; active_ and the focus stay as they
// are.
void EventLoop::RaiseTopLevel(TopLevelWindow* window) {
    auto it = std::find(top_levels_.begin(), top_levels_.end(), window);
    if (it == top_levels_.end())
        return;
    top_levels_.erase(it);
    top_levels_.push_back(window);
    backend_.RaiseSurface(*window);
}

TopLevelWindow* EventLoop::ActiveTopLevel() const {
    // The cast relies on active_ holding nothing but handles of top-level windows. A hidden active
    // window is passed over without being reset: with A, B, C from bottom to top and C active but
    // hidden, the search below gives B.
    if (Window* w = FromHandle(active_); w && w->IsWindowVisible())
        return static_cast<TopLevelWindow*>(w);
    for (auto it = top_levels_.rbegin(); it != top_levels_.rend(); ++it)
        if ((*it)->IsWindowVisible())
            return *it;
    return nullptr;
}

// Focus and capture are cleared without WM_KILLFOCUS or WM_CAPTURECHANGED, unlike in SetFocusTo
// and ReleaseCaptureNow, so no handler runs from here.
void EventLoop::ForgetWindows(const std::vector<WindowHandle>& handles) {
    std::unordered_set<WindowHandle> going(handles.begin(), handles.end());
    if (going.count(focus_))
        focus_ = 0;
    if (going.count(capture_))
        capture_ = 0;
    for (WindowHandle h : handles) {
        timers_.KillAll(h);
        pending_paint_.erase(h);
    }
    {
        std::lock_guard<std::mutex> g(lock_);
        // Only posted messages already name a target. Device input stays, because its target is
        // chosen when it is dispatched, and closures belong to no window.
        std::erase_if(queue_, [&](const QueueItem& item) {
            return item.kind == QueueItem::Kind::Posted && going.count(item.message.target);
        });
    }
    for (auto& frame : modal_) {
        // A frame that EndModal has already marked keeps its code: ended with 1 and then
        // destroyed, the window's loop still returns 1, not 2.
        if (going.count(frame->window) && !frame->ended) {
            frame->ended = true;
            frame->code = 2;
        }
    }
}

// --- Focus and capture ---

Window* EventLoop::GetFocus() const {
    return FromHandle(focus_);
}
Window* EventLoop::GetCapture() const {
    return FromHandle(capture_);
}

bool EventLoop::SetFocusTo(Window* window) {
    if (window && !window->CanTakeInput())
        return false;
    const WindowHandle next = window ? window->Handle() : 0;
    if (next == focus_)
        return true;
    const WindowHandle previous = focus_;
    // Changed before either message goes out, so both handlers already see the new focus.
    focus_ = next;
    if (previous && FromHandle(previous))
        Send(previous, WM_KILLFOCUS, next);
    // The WM_KILLFOCUS handler may have moved the focus itself. Going from 3 to 5, if window 3
    // sets it to 7, the inner call informs 5 and 7, and this test then fails because focus_ is 7.
    // Without it window 5 would be told last that it has the focus.
    if (next && focus_ == next && FromHandle(next))
        Send(next, WM_SETFOCUS, previous);
    return true;
}

void EventLoop::ClearFocusWithin(const Window& window) {
    if (Window* f = GetFocus(); f && window.IsSelfOrDescendant(f))
        SetFocusTo(nullptr);
}

void EventLoop::SetCaptureTo(Window* window) {
    // The window must not be null; releasing goes through ReleaseCaptureNow. Capturing again for
    // the same window sends nothing.
    const WindowHandle previous = capture_;
    capture_ = window->Handle();
    if (previous && previous != capture_ && FromHandle(previous))
        Send(previous, WM_CAPTURECHANGED, 0, intptr_t(capture_));
}

void EventLoop::ReleaseCaptureNow() {
    const WindowHandle previous = capture_;
    if (!previous)
        return;
    // Zeroed before the message goes out, so a handler that releases the capture again finds none
    // and the calls end there.
    capture_ = 0;
    if (FromHandle(previous))
        Send(previous, WM_CAPTURECHANGED, 0, 0);
}

// --- Timers ---

void EventLoop::SetTimer(WindowHandle window, uint32_t id, int interval_ms) {
    timers_.Set(window, id, interval_ms, Now());
}

bool EventLoop::KillTimer(WindowHandle window, uint32_t id) {
    return timers_.Kill(window, id);
}

std::optional<int64_t> EventLoop::NextDeadline() const {
    std::optional<int64_t> due = timers_.NextDue();
    // The earlier of the two wins: a timer due at 1200 and a key repeat due at 1030 give 1030, and
    // null means neither is set.
    if (auto r = router_.RepeatDeadline(); r && (!due || *r < *due))
        due = r;
    return due;
}

// --- UI thread ---

intptr_t EventLoop::Send(WindowHandle target, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    assert_ui_thread("EventLoop::Send");
    Window* w = FromHandle(target);
    // A missing window yields 0, which the caller cannot tell from a handler that returned 0.
    if (!w)
        return 0;
    Message m = Message::Make(target, message, wparam, lparam);
    return w->WindowProc(m);
}

int EventLoop::Run() {
    assert_ui_thread("EventLoop::Run");
    Pump(nullptr, true, true);
    // Cleared only once the pump is done, so that Run can be called again. Until then the set flag
    // also ends every modal loop. A Quit made before Run makes it return without doing any work.
    quit_ = false;
    return quit_code_;
}

void EventLoop::Quit(int code) {
    assert_ui_thread("EventLoop::Quit");
    quit_ = true;
    quit_code_ = code;
    backend_.Wake();
}

int EventLoop::RunModal(Window& window) {
    assert_ui_thread("EventLoop::RunModal");
    // While quitting, a new modal loop would end at once, so it is refused with the same -1 that
    // Quit gives to running ones.
    if (!window.IsWindow() || quit_)
        return -1;
    modal_.push_back(std::make_unique<ModalFrame>());
    // Nested modal loops may make the vector reallocate; the pointer stays good because each frame
    // is its own heap object.
    ModalFrame* frame = modal_.back().get();
    frame->window = window.Handle();
    Pump(frame, true, false);
    const int code = frame->ended ? frame->code : -1;
    // Inner loops have returned before this one, so the frame is the last.
    modal_.pop_back();
    return code;
}

bool EventLoop::EndModal(Window& window, int code) {
    assert_ui_thread("EventLoop::EndModal");
    for (auto it = modal_.rbegin(); it != modal_.rend(); ++it) {
        ModalFrame& f = **it;
        // Marked frames are skipped, so when one window runs two nested loops, a second call
        // reaches the outer one. Marking only sets the flag; the loop returns when Pump next tests
        // it.
        if (f.window == window.Handle() && !f.ended) {
            f.ended = true;
            f.code = code;
            backend_.Wake();
            return true;
        }
    }
    return false;
}

bool EventLoop::IsInModalLoop(const Window& window) const {
    assert_ui_thread("EventLoop::IsInModalLoop");
    for (const auto& f : modal_)
        if (f->window == window.Handle())
            return true;
    return false;
}

// Only the innermost frame of the window decides, so a marked outer frame does not count while an
// unmarked one runs inside it.
bool EventLoop::IsModalLoopEnding(const Window& window) const {
    assert_ui_thread("EventLoop::IsModalLoopEnding");
    for (auto it = modal_.rbegin(); it != modal_.rend(); ++it)
        if ((*it)->window == window.Handle())
            return (*it)->ended;
    return false;
}

std::vector<WindowHandle> EventLoop::ModalStack() const {
    assert_ui_thread("EventLoop::ModalStack");
    std::vector<WindowHandle> out;
    for (const auto& f : modal_)
        out.push_back(f->window);
    return out;
}

void EventLoop::RunPending() {
    assert_ui_thread("EventLoop::RunPending");
    Pump(nullptr, false, false);
}

void EventLoop::Sleep(int ms) {
    platform::clock().sleep_ms(ms);
}

int EventLoop::AddIdleHook(std::function<void()> hook) {
    assert_ui_thread("EventLoop::AddIdleHook");
    idle_hooks_.emplace_back(next_idle_id_, std::move(hook));
    return next_idle_id_++;
}

void EventLoop::RemoveIdleHook(int id) {
    assert_ui_thread("EventLoop::RemoveIdleHook");
    std::erase_if(idle_hooks_, [&](const auto& h) { return h.first == id; });
}

int EventLoop::ShowCursor(bool show) {
    assert_ui_thread("EventLoop::ShowCursor");
    const bool was = cursor_count_ >= 0;
    cursor_count_ += show ? 1 : -1;
    // The back end hears only of a change in visibility. From 0, two hides give -1 and -2 with one
    // call at the first; two shows then give -1 and 0 with one call at the second.
    if ((cursor_count_ >= 0) != was)
        backend_.SetCursorVisible(cursor_count_ >= 0);
    return cursor_count_;
}

// --- The passes ---

bool EventLoop::Finished(ModalFrame* frame, bool until_quit) const {
    // A modal pass ends by its own mark or by Quit, while the main loop looks at quit_ alone. A
    // RunPending pass ignores quit_ and normally ends because no work is left.
    if (frame)
        return frame->ended || quit_;
    if (until_quit)
        return quit_;
    // A pass run from inside a modal loop stops as soon as that loop is marked to end.
    return !modal_.empty() && modal_.back()->ended;
}

void EventLoop::Pump(ModalFrame* frame, bool may_wait, bool until_quit) {
    for (;;) {
        if (Finished(frame, until_quit))
            return;
        if (DoOneWork())
            continue;
        RunIdleHooks();
        PresentDirty();
        // An idle hook may have ended the loop or called Quit; without this second test the pump
        // could go on to wait with nothing left to wake it.
        if (Finished(frame, until_quit))
            return;
        // Hooks may also have posted messages, set timers or invalidated windows, and that work
        // must be done before waiting.
        if (HasWork())
            continue;
        if (!may_wait)
            return;
        WaitForWork();
    }
}

bool EventLoop::DoOneWork() {
    // Device events come in before the repeat is considered, so a release that has already arrived
    // stops the repeat first.
    CollectDeviceEvents(0);
    DeviceEvent repeat;
    if (router_.TakeDueRepeat(Now(), keys_, repeat)) {
        QueueItem item;
        item.kind = QueueItem::Kind::Device;
        item.event = std::move(repeat);
        // The repeat joins the end of the queue instead of being dispatched here, which keeps it
        // behind input that arrived earlier.
        PushItem(std::move(item));
    }
    QueueItem item;
    if (PopItem(item)) {
        DispatchItem(item);
        PresentDirty();
        return true;
    }
    TimerTable::Timer t;
    // One timer per call: the next call looks at the queue first, so a run of due timers cannot
    // hold up messages.
    if (timers_.TakeDue(Now(), t)) {
        Message m = Message::Make(t.window, WM_TIMER, t.id, 0);
        DispatchMessage(m);
        PresentDirty();
        return true;
    }
    if (PaintPending()) {
        PresentDirty();
        return true;
    }
    return false;
}

bool EventLoop::HasWork() {
    CollectDeviceEvents(0);
    {
        std::lock_guard<std::mutex> g(lock_);
        if (!queue_.empty())
            return true;
    }
    const int64_t now = Now();
    if (auto d = NextDeadline(); d && *d <= now)
        return true;
    return HasPaintWork();
}

void EventLoop::WaitForWork() {
    int timeout = -1;
    // Without a deadline the timeout stays -1. The clamp keeps an overdue deadline from turning
    // negative and being mistaken for that: due at 5000, the timeout is 30 at 4970 and 0 at 5010.
    if (auto d = NextDeadline())
        timeout = int(std::clamp<int64_t>(*d - Now(), 0, INT_MAX));
    CollectDeviceEvents(timeout);
}

void EventLoop::RunIdleHooks() {
    // A hook may run a loop of its own (RunPending, a nested modal loop). Hooks run again
    // only in a deeper modal loop, so a hook never re-enters itself at the same level.
    if (!idle_depths_.empty() && modal_.size() <= idle_depths_.back())
        return;
    idle_depths_.push_back(modal_.size());
    // Works on a copy because a hook may add or remove hooks, itself included, which would
    // invalidate an iteration over idle_hooks_. Hooks added meanwhile first run next time.
    auto hooks = idle_hooks_;
    for (auto& h : hooks) {
        // A hook removed by an earlier one does not run.
        if (std::any_of(idle_hooks_.begin(), idle_hooks_.end(),
                        [&](const auto& x) { return x.first == h.first; }))
            h.second();
    }
    idle_depths_.pop_back();
}

void EventLoop::CollectDeviceEvents(int timeout_ms) {
    std::vector<DeviceEvent> events;
    backend_.WaitEvents(timeout_ms, events);
    for (DeviceEvent& e : events)
        Arrive(std::move(e));
}

void EventLoop::Arrive(DeviceEvent event) {
    // Stamped with the program clock on arrival, the same clock that timers and repeats are
    // measured on. The key state below also changes now, before the queued event is dispatched.
    event.time_ms = Now();
    using Kind = DeviceEvent::Kind;
    // The device's lock toggles, when it reports them, win over the flip of a press.
    auto apply_locks = [&] {
        if (!event.locks_known)
            return;
        keys_.SetToggle(VK_CAPITAL, event.caps_lock);
        keys_.SetToggle(VK_NUMLOCK, event.num_lock);
        keys_.SetToggle(VK_SCROLL, event.scroll_lock);
    };
    switch (event.kind) {
        case Kind::KeyDown:
            // The display's own repeats are ignored: the layer repeats held keys itself.
            if (!is_delivered_key(event.key) || keys_.IsDown(event.key))
                return;
            keys_.Press(event.key);
            apply_locks();
            router_.StartRepeat(event);
            break;
        case Kind::KeyUp:
            if (!is_delivered_key(event.key))
                return;
            keys_.Release(event.key);
            apply_locks();
            router_.StopRepeat(event.key);
            break;
        case Kind::ButtonDown:
            keys_.Press(VK_LBUTTON);
            break;
        case Kind::ButtonUp:
            keys_.Release(VK_LBUTTON);
            break;
        case Kind::Wheel: {
            // One message per notch.
            const int n = event.notches;
            // Three notches down (-3) become three items of -1 each; 0 queues nothing.
            for (int i = 0; i < std::abs(n); ++i) {
                QueueItem item;
                item.kind = QueueItem::Kind::Device;
                item.event = event;
                item.event.notches = n > 0 ? 1 : -1;
                PushItem(std::move(item));
            }
            return;
        }
        case Kind::FocusLost:
            // Releases of keys and buttons held now go elsewhere: nothing stays down.
            router_.StopRepeat();
            // The event is still queued after this, so that DispatchItem releases the capture in
            // its proper order, after input that came before it.
            keys_.ReleaseAll();
            break;
        case Kind::Expose:
            // A window of 0 means all top-level windows. The frame buffer is only marked to be
            // presented again, so nothing is queued and no window has to repaint for it.
            for (TopLevelWindow* top : top_levels_)
                if (!event.window || top->Handle() == event.window)
                    top->MarkDirty(top->FrameBuffer().Bounds());
            return;
        default:
            break;
    }
    QueueItem item;
    item.kind = QueueItem::Kind::Device;
    item.event = std::move(event);
    PushItem(std::move(item));
}

// Does not wake the back end; a caller that may be on another thread has to do that after the
// push.
void EventLoop::PushItem(QueueItem item) {
    std::lock_guard<std::mutex> g(lock_);
    queue_.push_back(std::move(item));
}

bool EventLoop::PopItem(QueueItem& item) {
    std::lock_guard<std::mutex> g(lock_);
    if (queue_.empty())
        return false;
    // Moved out under the lock and dispatched after it is released, since handlers may post and
    // would otherwise block on lock_.
    item = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

void EventLoop::DispatchItem(QueueItem& item) {
    switch (item.kind) {
        case QueueItem::Kind::Posted:
            DispatchMessage(item.message);
            break;
        case QueueItem::Kind::Closure:
            if (item.closure)
                item.closure();
            break;
        case QueueItem::Kind::Device: {
            if (item.event.kind == DeviceEvent::Kind::FocusLost) {
                ReleaseCaptureNow();
                break;
            }
            std::vector<Message> messages;
            // Routed now rather than on arrival, so the targets reflect what earlier items did to
            // focus, capture and windows.
            router_.Route(*this, item.event, messages);
            for (Message& m : messages)
                DispatchMessage(m);
            break;
        }
    }
}

void EventLoop::DispatchMessage(Message& m) {
    if (!FromHandle(m.target))
        return;
    const bool consumed = WalkPreTranslate(m);
    if (!consumed) {
        // Looked up again because a PreTranslateMessage may have destroyed the target. A key-down
        // is translated even if its handler closed the window; the resulting chars are then
        // dropped on their own dispatch.
        if (Window* w = FromHandle(m.target))
            w->WindowProc(m);
        if (m.id == WM_KEYDOWN || m.id == WM_SYSKEYDOWN)
            Translate(m);
    }
}

bool EventLoop::WalkPreTranslate(Message& m) {
    WindowHandle h = m.target;
    while (h) {
        Window* w = FromHandle(h);
        if (!w)
            return true;  // gone while the walk ran: nobody gets it
        if (w->PreTranslateMessage(m))
            return true;
        // The call may have destroyed the window it was made on, so w must not be used before this
        // lookup.
        w = FromHandle(h);
        if (!w)
            return true;
        // The walk ends at the top-level window itself, so a parent it may have is not asked.
        if (w->IsTopLevel() || !w->GetParent())
            break;
        h = w->GetParent()->Handle();
    }
    return false;
}

void EventLoop::Translate(const Message& key_down) {
    std::wstring chars = key_down.text;
    if (chars.empty()) {
        if (wchar_t c = control_char_of(key_down.key_code))
            chars.assign(1, c);
    }
    if (chars.empty())
        return;
    const uint32_t id = key_down.system ? WM_SYSCHAR : WM_CHAR;
    std::lock_guard<std::mutex> g(lock_);
    // The chars come right after their key-down, before anything queued meanwhile.
    auto pos = queue_.begin();
    for (wchar_t c : chars) {
        QueueItem item;
        item.kind = QueueItem::Kind::Posted;
        item.message = Message::Make(key_down.target, id, uintptr_t(c), key_down.lparam);
        item.message.from_device = key_down.from_device;
        // insert invalidates deque iterators, so pos is taken afresh, one past the new item. With
        // x queued, the text "ab" gives a, x and then a, b, x; without the step forward it would
        // come out as b, a, x.
        pos = queue_.insert(pos, std::move(item)) + 1;
    }
}

bool EventLoop::HasQueuedMessage(WindowHandle window, uint32_t first, uint32_t last) {
    assert_ui_thread("EventLoop::HasQueuedMessage");
    CollectDeviceEvents(0);
    std::vector<QueueItem> device;
    {
        std::lock_guard<std::mutex> g(lock_);
        for (const QueueItem& item : queue_) {
            if (item.kind == QueueItem::Kind::Posted) {
                if (item.message.target == window && item.message.id >= first &&
                    item.message.id <= last)
                    return true;
            } else if (item.kind == QueueItem::Kind::Device) {
                // Copied so that Preview runs without lock_: it is given the loop, and any
                // FromHandle call made from there would lock the same non-recursive mutex again.
                device.push_back(item);
            }
        }
    }
    for (const QueueItem& item : device) {
        WindowHandle target = 0;
        uint32_t id = 0;
        if (router_.Preview(*this, item.event, target, id) && target == window && id >= first &&
            id <= last)
            return true;
    }
    return false;
}

void EventLoop::FlushInput() {
    assert_ui_thread("EventLoop::FlushInput");
    backend_.DropPendingInput();
    // The releases of keys and buttons held now may be among what was dropped. Were they
    // still counted as down, the next press of such a key would be taken for the display's
    // own repeat and ignored, while the layer went on repeating the first one.
    router_.StopRepeat();
    keys_.ReleaseAll();
    for (;;) {
        // Collected anew on each turn, because the items dispatched below may take time or queue
        // more, and input arriving meanwhile is to be dropped too.
        CollectDeviceEvents(0);
        QueueItem item;
        if (!PopItem(item))
            break;
        bool input = false;
        if (item.kind == QueueItem::Kind::Posted) {
            input = is_input_message(item.message.id);
        } else if (item.kind == QueueItem::Kind::Device) {
            using Kind = DeviceEvent::Kind;
            const Kind k = item.event.kind;
            // Losing the focus and a request to close are not typing or clicking, so they are
            // still carried out.
            input = k != Kind::FocusLost && k != Kind::CloseRequest;
        }
        if (!input)
            DispatchItem(item);
    }
    PresentDirty();
}

// --- Painting and presentation ---

bool EventLoop::HasPaintWork() const {
    for (WindowHandle h : pending_paint_) {
        const Window* w = FromHandle(h);
        // Handles of gone or hidden windows may stay in the set. Counting them would make HasWork
        // true on every turn, and the loop would spin instead of waiting.
        if (!w || !w->IsWindowVisible())
            continue;
        bool held = false;
        // Redraw switched off on any ancestor holds back the whole subtree, matching PaintTree,
        // which does not descend past such a window.
        for (const Window* a = w; a; a = a->GetParent())
            if (!a->IsRedrawOn())
                held = true;
        if (!held)
            return true;
    }
    return false;
}

bool EventLoop::PaintPending() {
    if (!HasPaintWork())
        return false;
    bool painted = false;
    // Handles are copied because painting runs window code that may create, raise or destroy
    // top-level windows and so change the list.
    std::vector<WindowHandle> tops;
    for (TopLevelWindow* t : top_levels_)
        tops.push_back(t->Handle());
    for (WindowHandle h : tops)
        if (Window* w = FromHandle(h))
            PaintTree(*w, painted);
    return painted;
}

void EventLoop::PaintTree(Window& window, bool& painted) {
    // Returning here skips the children as well, whatever they have pending.
    if (!(window.GetStyle() & WS_VISIBLE) || !window.IsRedrawOn())
        return;
    const WindowHandle h = window.Handle();
    if (pending_paint_.count(h)) {
        window.PaintNow();
        painted = true;
        // PaintNow may have destroyed the window, in which case the reference is dead and its
        // children must not be read.
        if (!FromHandle(h))
            return;
    }
    std::vector<WindowHandle> children;
    for (const Window* c : window.Children())
        children.push_back(c->Handle());
    for (WindowHandle c : children)
        if (Window* w = FromHandle(c); w && w->GetParent() == &window)
            PaintTree(*w, painted);
}

void EventLoop::PresentDirty() {
    for (TopLevelWindow* top : top_levels_) {
        if (top->DirtyRects().empty())
            continue;
        // Taken before the visibility test, so rectangles of a hidden window are discarded rather
        // than presented.
        std::vector<gfx::Rect> dirty = top->TakeDirty();
        if (top->IsWindowVisible())
            backend_.Present(*top, dirty);
    }
}

Window* EventLoop::WindowFromPoint(gfx::Point screen) const {
    for (auto it = top_levels_.rbegin(); it != top_levels_.rend(); ++it) {
        const TopLevelWindow* top = *it;
        // A disabled or hidden top-level window does not stop the search: the point falls through
        // to the next one below.
        if (!top->CanTakeInput() || !top->GetNormalRect().Contains(screen))
            continue;
        const Window* w = top;
        gfx::Point p = screen - top->GetNormalRect().TopLeft();  // in w's client coordinates
        for (;;) {
            const Window* hit = nullptr;
            const auto& kids = w->Children();
            // Backwards, because the last child is topmost. A disabled child is passed over, so a
            // sibling beneath it or else the parent gets the point.
            for (auto c = kids.rbegin(); c != kids.rend(); ++c) {
                const Window* k = *c;
                if (!(k->GetStyle() & WS_VISIBLE) || (k->GetStyle() & WS_DISABLED))
                    continue;
                if (k->GetNormalRect().Contains(p)) {
                    hit = k;
                    break;
                }
            }
            if (!hit)
                break;
            const gfx::Rect r = hit->GetNormalRect();
            const int b = hit->BorderWidth();
            // Shifts the point into the child's client area. For a child at (10, 20) with border
            // 2, (15, 25) becomes (3, 3) and the descent goes on, while (11, 21) becomes (-1, -1),
            // on the border, and ends it.
            p = p - gfx::Point{r.left + b, r.top + b};
            w = hit;
            // A point on a child's border belongs to the child itself.
            if (!hit->GetClientRect().Contains(p))
                break;
        }
        return const_cast<Window*>(w);
    }
    return nullptr;
}

gfx::Image EventLoop::CaptureScreen(const gfx::Rect& screen_rect) const {
    gfx::Image out(screen_rect.Width(), screen_rect.Height(), gfx::PixelFormat::Rgb24);
    if (out.IsEmpty())
        return out;
    out.Fill(gfx::Colour(0, 0, 0));
    for (const TopLevelWindow* top : top_levels_) {
        if (!top->IsWindowVisible())
            continue;
        const gfx::Image& fb = top->FrameBuffer();
        const gfx::Point at = top->GetNormalRect().TopLeft();
        // The visible part in screen coordinates. A 200 by 100 frame at (100, 50) and a request
        // from (150, 0) to (400, 100) share (150, 50) to (300, 100); its first row is read from
        // frame row 0, column 50, and written to output row 50, column 0.
        const gfx::Rect part = fb.Bounds().Offset(at).Intersect(screen_rect);
        if (part.IsEmpty())
            continue;
        for (int y = part.top; y < part.bottom; ++y) {
            const uint32_t* src = fb.Row(y - at.y) + (part.left - at.x);
            // Pixels are overwritten without blending, so going bottom to top leaves the uppermost
            // window visible where frames overlap.
            std::copy_n(src, part.Width(),
                        out.Row(y - screen_rect.top) + (part.left - screen_rect.left));
        }
    }
    out.MarkDirty();
    return out;
}

}  // namespace ui
