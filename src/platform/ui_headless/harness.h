#pragma once
// The test harness of the window layer: a headless display, the manual clock at 0 and the
// event loop, with input injection, virtual-time stepping, scripted modal loops and
// inspection.
//
// Time: the harness installs a ManualClock for its lifetime; nothing moves it but
// Advance, RunUntil and code that sleeps through the clock. RunUntilIdle does all that is
// due (messages, due timers, paints, idle hooks) with the clock still.
//
// Modal loops: code under test often blocks in a modal loop (a dialog's DoModal). A script
// entry says "when the modal loop of a window of class X (or with text Y) becomes idle,
// run these actions"; each entry runs once, in the order added, so such code is tested on
// one thread. Actions may inject input, advance the clock, open further dialogs or end
// loops. A loop that the actions end (a key that closes a box) returns only after they
// do: from then on the loop dispatches nothing, so input the same actions inject later
// waits and reaches whatever loop runs next, as keys typed ahead on a display would.
// ModalWindows leaves such a loop out.
//
// The harness lives on the UI thread (the test's thread); only the loop's thread-safe
// calls may be used from other threads.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/gfx/image.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"
#include "platform/ui_headless/headless_backend.h"

namespace ui {

// The display sizes of the instrument and PC layouts.
constexpr gfx::Size kDisplay800x600{800, 600};
constexpr gfx::Size kDisplay1140x800{1140, 800};
constexpr gfx::Size kDisplay1125x800{1125, 800};
constexpr gfx::Size kDisplay1225x864{1225, 864};

// Which modal loop a script entry waits for: empty fields match anything.
struct ModalMatch {
    std::wstring class_name;
    std::wstring text;
};

class Harness {
  public:
    explicit Harness(gfx::Size display = kDisplay800x600);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    EventLoop& Loop() { return loop_; }
    HeadlessBackend& Backend() { return backend_; }
    platform::ManualClock& Clock() { return clock_; }
    int64_t Now() const { return clock_.monotonic_ms(); }

    // --- Input (points in screen coordinates); each call runs the loop until idle ---
    void KeyDown(uint32_t vk, std::wstring text = {}, bool alt = false);
    void KeyUp(uint32_t vk);
    // Down, held for held_ms of virtual time (repeats come as the loop makes them), up.
    void Key(uint32_t vk, int held_ms = 0, std::wstring text = {});
    // Text typed without a key-down of its own.
    void Chars(std::wstring text);
    // The instrument controller's function key F13 ... F24 (n = 13 ... 24), pressed and
    // released as the controller's keyboard report does.
    void ControllerKey(int n);
    void PointerDown(gfx::Point p);
    void PointerUp(gfx::Point p);
    void PointerMove(gfx::Point p);
    void Tap(gfx::Point p);
    // Two taps 100 ms of virtual time apart.
    void DoubleTap(gfx::Point p);
    // Press at from, steps moves towards to (the last at to), release at to.
    void Drag(gfx::Point from, gfx::Point to, int steps);
    void Wheel(gfx::Point p, int notches);
    // The display takes the input focus away / asks to close a window.
    void LoseFocus();
    void RequestClose(WindowHandle top_level);

    // --- Running ---
    void RunUntilIdle();
    // Moves the clock on by ms, stopping at every deadline on the way (due timers in
    // order, the loop idle after each).
    void Advance(int ms);
    // Runs and advances until pred holds or limit_ms of virtual time have passed;
    // returns pred's last answer.
    bool RunUntil(const std::function<bool()>& pred, int limit_ms);

    // --- Scripted modal loops ---
    void OnModalIdle(ModalMatch match, std::function<void()> actions);
    // Entries that have not run yet.
    size_t PendingScripts() const;

    // --- Inspection ---
    // One line per window, children indented: class, text, id, rectangle, flags.
    std::string DescribeTree() const;
    // The windows whose modal loops run and are not marked to end, outermost first.
    std::vector<Window*> ModalWindows() const;
    // The timers that run: window, id, interval and next deadline.
    const std::vector<TimerTable::Timer>& LiveTimers() const { return loop_.Timers().Timers(); }
    // Application messages (WM_APP and above) posted since the last clear, in order.
    std::vector<Message> PostedAppMessages() const;
    void ClearPostedAppMessages();

    // --- Rendering ---
    // The pixels of a window (its whole rectangle) as they are in the frame buffer now.
    gfx::Image Snapshot(const Window& window) const;
    // The composed virtual display.
    gfx::Image Screen() const;

  private:
    void OnIdle();
    void Inject(DeviceEvent e);

    mutable platform::ManualClock clock_{platform::kFiletimeUnixEpoch};
    platform::ScopedClock scoped_clock_{clock_};
    HeadlessBackend backend_;
    EventLoop loop_;
    gfx::Size display_;
    int idle_hook_ = 0;

    struct Script {
        ModalMatch match;
        std::function<void()> actions;
        bool done = false;
    };
    std::vector<Script> scripts_;

    mutable std::mutex recorder_lock_;
    std::vector<Message> app_messages_;
};

}  // namespace ui
