#pragma once
// A display without a screen, for tests: a virtual display of a chosen size, input that the
// test injects, and a record of what was presented.
//
// No display library is involved. Injected events wait here until the loop fetches them,
// exactly like device events of a real display. Waiting (a loop with nothing to do) blocks
// until an injection, a wake or the time-out. Under the tests' manual clock nothing moves
// on its own: empty waits that go on for the stall time (real time, 10 s by default)
// while the program clock stands still mean the test can never go on; that is reported
// and the program aborts instead of hanging.
//
// Inject, Wake and the inspection calls may be used from any thread.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/display_backend.h"

namespace ui {

class HeadlessBackend final : public DisplayBackend {
  public:
    explicit HeadlessBackend(gfx::Size display = {800, 600});

    // --- DisplayBackend ---
    gfx::Size DisplaySize() override { return display_; }
    void UpdateSurface(TopLevelWindow& window) override;
    void DestroySurface(WindowHandle window) override;
    void RaiseSurface(TopLevelWindow& window) override;
    void SetIcon(TopLevelWindow& window, const gfx::Image& icon) override;
    void Present(TopLevelWindow& window, std::span<const gfx::Rect> dirty) override;
    void WaitEvents(int timeout_ms, std::vector<DeviceEvent>& out) override;
    void Wake() override;
    void DropPendingInput() override;
    void SetCursorVisible(bool visible) override;
    void KeepDisplayOn(bool on) override { (void)on; }

    // --- Test side ---
    void Inject(DeviceEvent event);
    size_t PendingInjections() const;

    struct Presentation {
        WindowHandle window = 0;
        std::vector<gfx::Rect> rects;
    };
    std::vector<Presentation> Presentations() const;
    void ClearPresentations();

    struct Surface {
        gfx::Rect rect;  // client area on the screen
        std::wstring title;
        bool decorated = false;
        bool visible = false;
        bool has_icon = false;
        int raises = 0;
    };
    std::optional<Surface> SurfaceOf(WindowHandle window) const;
    bool CursorVisible() const;

    void SetStallTimeout(std::chrono::milliseconds timeout) { stall_timeout_ = timeout; }

  private:
    gfx::Size display_;
    mutable std::mutex lock_;
    std::condition_variable cv_;
    std::deque<DeviceEvent> pending_;
    bool woken_ = false;
    std::vector<Presentation> presentations_;
    std::map<WindowHandle, Surface> surfaces_;
    bool cursor_visible_ = true;
    std::chrono::milliseconds stall_timeout_{10000};
    // An unbroken run of empty waits: since when, at which program time.
    bool stalling_ = false;
    std::chrono::steady_clock::time_point stall_since_;
    int64_t stall_program_ms_ = 0;
};

}  // namespace ui
