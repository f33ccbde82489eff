#pragma once
// The event loop of the UI thread: message queue, timers, modal loops, focus, capture,
// key state, painting and presentation.
//
// One loop exists per program (EventLoop::Current()); the thread that constructs it is the
// UI thread. It registers itself as the platform's UI poster, so libraries below the user
// interface post to windows through platform::post_to_ui.
//
// Each pass of a loop (main or modal) does one piece of work, in this order of priority:
// 1. the next queued item: posted messages (from any thread), device input and closures,
//    in arrival order;
// 2. when none is left, one timer that is due (the earliest; a late timer fires once);
// 3. when nothing is left, the paint of every window with a pending update region
//    (parents before children, siblings bottom to top);
// 4. when nothing is left, the idle hooks, then a wait for the next device event, post or
//    deadline.
// After every pass that changed a frame buffer (paint or immediate drawing) the dirty
// rectangles go to the display back end.
//
// Every message taken from the queue, whatever its kind, goes through the pre_translate
// walk: the target's PreTranslateMessage, then each ancestor's up to the top-level
// window; the first that returns true consumes it, otherwise the target's handler gets it.
// A key-down that was not consumed is then translated: its typed text, or for Space,
// Back, Enter, Escape and Tab without text their control character, comes next as char
// messages. Sent messages bypass all of this.
//
// Keys go to the focus window, or without one to the active top-level window with the
// system flag; F10 and keys pressed with Alt are system keys as well. Mouse messages go
// to the capture window, else to the deepest visible enabled window under the point. A
// second press within 500 ms and 4 pixels of the last one on the same window is a double
// click. The loop repeats held keys itself (500 ms delay, 30 ms rate by default).
//
// Modal loops stack: RunModal runs the same passes for all windows until EndModal marks
// it; a loop returns after the pass in which it was marked, and only when it is the
// innermost one.
//
// Thread rule: Post, InvokeLater, InvokeAndWait, the key-state reads and tick() may be
// called from any thread; everything else only on the UI thread (asserted in test builds).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/gfx/image.h"
#include "platform/ui/display_backend.h"
#include "platform/ui/input_router.h"
#include "platform/ui/key_state.h"
#include "platform/ui/message.h"
#include "platform/ui/timer_table.h"
#include "platform/ui_poster.h"

namespace ui {

class Window;
class TopLevelWindow;

// Aborts with a message when called off the UI thread (debug builds only: NDEBUG leaves it out).
void assert_ui_thread(const char* what);

class EventLoop final : public platform::UiPoster {
  public:
    static constexpr int kDefaultInvokeTimeoutMs = 5000;

    explicit EventLoop(DisplayBackend& backend);
    // Destroys the windows that still exist and unregisters the UI poster.
    ~EventLoop() override;
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // The program's loop, or null when none exists. Any thread.
    static EventLoop* Current();
    DisplayBackend& Backend() const { return backend_; }

    // --- Any thread ---
    // Queues a message for a window and wakes the loop; false when the window does not
    // exist.
    bool Post(WindowHandle target, uint32_t message, uintptr_t wparam = 0,
              intptr_t lparam = 0) override;
    // Runs fn on the UI thread in queue order.
    void InvokeLater(std::function<void()> fn);
    // Runs fn on the UI thread and waits for it (at once when called on the UI thread).
    // Gives up after timeout_ms of real time when the UI thread does not get to it (it may
    // be blocked waiting for the caller); fn then never runs and false is returned.
    bool InvokeAndWait(std::function<void()> fn, int timeout_ms = kDefaultInvokeTimeoutMs);
    // GetAsyncKeyState and GetKeyState: 0x8000 when down (and 1 when toggled).
    int16_t GetAsyncKeyState(uint32_t vk) const { return keys_.AsyncState(vk); }
    int16_t GetKeyState(uint32_t vk) const { return keys_.State(vk); }
    const KeyState& Keys() const { return keys_; }
    bool IsUiThread() const { return std::this_thread::get_id() == ui_thread_; }
    // Called for every accepted post, on the posting thread (test recorders). Replacing
    // the observer waits for calls in progress.
    void SetPostObserver(std::function<void(const Message&)> observer);

    // --- UI thread ---
    intptr_t Send(WindowHandle target, uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0);
    // Runs until Quit; returns Quit's code.
    int Run();
    // Ends Run (and every modal loop, with -1).
    void Quit(int code);
    int RunModal(Window& window);
    // Marks the innermost modal loop of the window to end with code; false when the
    // window runs none.
    bool EndModal(Window& window, int code);
    bool IsInModalLoop(const Window& window) const;
    // True when the window's innermost modal loop is marked to end but has not returned
    // yet: the pass in which it was marked (an idle hook's, say) still runs.
    bool IsModalLoopEnding(const Window& window) const;
    // The windows whose modal loops run, outermost first.
    std::vector<WindowHandle> ModalStack() const;
    // True when a message with an id in [first, last] for the window waits in the queue
    // (or in the display, for device input); nothing is removed.
    bool HasQueuedMessage(WindowHandle window, uint32_t first, uint32_t last);
    // Drops waiting key and mouse input (queued and held by the display) and dispatches
    // every other waiting message, until none is left.
    void FlushInput();
    // Does everything that is due (queue, due timers, paints, idle hooks) without waiting
    // and without moving the clock; returns when nothing is left.
    void RunPending();
    // Lets ms pass on the program clock (a manual clock just moves on).
    void Sleep(int ms);
    int AddIdleHook(std::function<void()> hook);
    void RemoveIdleHook(int id);
    // The next timer or key-repeat deadline (program clock, ms).
    std::optional<int64_t> NextDeadline() const;
    void SetKeyRepeat(int delay_ms, int rate_ms) { router_.SetRepeat(delay_ms, rate_ms); }
    // ShowCursor: counts up or down; the cursor shows while the count is >= 0.
    int ShowCursor(bool show);

    Window* FromHandle(WindowHandle handle) const;
    Window* GetFocus() const;
    Window* GetCapture() const;
    // Top-level windows from the bottom of the screen's z-order to the top.
    const std::vector<TopLevelWindow*>& TopLevels() const { return top_levels_; }
    // The top-level window that gets keys when no window has the focus.
    TopLevelWindow* ActiveTopLevel() const;
    // The deepest visible enabled window under a screen point (what a click reaches).
    Window* WindowFromPoint(gfx::Point screen) const;
    const TimerTable& Timers() const { return timers_; }
    // The composed screen in a rectangle: every visible top-level frame, bottom to top.
    gfx::Image CaptureScreen(const gfx::Rect& screen_rect) const;

  private:
    friend class Window;
    friend class TopLevelWindow;
    friend class WindowDC;
    friend class InputRouter;

    struct ModalFrame {
        WindowHandle window = 0;
        bool ended = false;
        int code = 0;
    };
    struct WaitState {
        std::mutex lock;
        std::condition_variable done_cv;
        bool running = false;
        bool done = false;
        bool cancelled = false;
    };
    struct QueueItem {
        enum class Kind { Posted, Device, Closure } kind = Kind::Posted;
        Message message;
        DeviceEvent event;
        std::function<void()> closure;
        std::shared_ptr<WaitState> wait;
    };

    // Window registry (Window calls these).
    WindowHandle Register(Window* window);
    void Unregister(WindowHandle handle);
    void AddTopLevel(TopLevelWindow* window);
    void RemoveTopLevel(TopLevelWindow* window);
    void RaiseTopLevel(TopLevelWindow* window);
    // Drops what the loop holds for windows that are being destroyed: focus, capture,
    // timers, queued messages; ends their modal loops with 2.
    void ForgetWindows(const std::vector<WindowHandle>& handles);
    // Clears the focus when it lies in the window or one of its descendants.
    void ClearFocusWithin(const Window& window);
    bool SetFocusTo(Window* window);
    void SetCaptureTo(Window* window);
    void ReleaseCaptureNow();
    void MarkPending(WindowHandle handle) { pending_paint_.insert(handle); }
    void UnmarkPending(WindowHandle handle) { pending_paint_.erase(handle); }
    void SetTimer(WindowHandle window, uint32_t id, int interval_ms);
    bool KillTimer(WindowHandle window, uint32_t id);

    // The passes.
    void Pump(ModalFrame* frame, bool may_wait, bool until_quit);
    bool Finished(ModalFrame* frame, bool until_quit) const;
    bool DoOneWork();
    bool HasWork();
    void WaitForWork();
    void RunIdleHooks();
    void CollectDeviceEvents(int timeout_ms);
    void Arrive(DeviceEvent event);
    void PushItem(QueueItem item);
    bool PopItem(QueueItem& item);
    void DispatchItem(QueueItem& item);
    void DispatchMessage(Message& m);
    bool WalkPreTranslate(Message& m);
    void Translate(const Message& key_down);
    bool PaintPending();
    void PaintTree(Window& window, bool& painted);
    bool HasPaintWork() const;
    void PresentDirty();
    int64_t Now() const;

    DisplayBackend& backend_;
    std::thread::id ui_thread_;

    // Guards the handle table (for posts from other threads) and the queue.
    mutable std::mutex lock_;
    std::unordered_map<WindowHandle, Window*> windows_;
    std::deque<QueueItem> queue_;
    // Held while the observer runs, so that replacing it waits for calls in progress.
    std::mutex observer_lock_;
    std::function<void(const Message&)> post_observer_;

    std::vector<TopLevelWindow*> top_levels_;  // not owned
    WindowHandle active_ = 0;
    WindowHandle focus_ = 0;
    WindowHandle capture_ = 0;
    TimerTable timers_;
    KeyState keys_;
    InputRouter router_;
    std::unordered_set<WindowHandle> pending_paint_;
    std::vector<std::unique_ptr<ModalFrame>> modal_;
    bool quit_ = false;
    int quit_code_ = 0;
    std::vector<std::pair<int, std::function<void()>>> idle_hooks_;
    int next_idle_id_ = 1;
    std::vector<size_t> idle_depths_;  // modal depths of the idle-hook runs in progress
    int cursor_count_ = 0;
};

}  // namespace ui
