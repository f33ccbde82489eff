/*
 * Stands in for a real display in tests: keeps one record per window of what the program asked
 * for, a list of what it presented, and a queue of injected events. Events enter through Inject,
 * wait in the queue, and leave in order when the loop calls WaitEvents, which empties the queue in
 * one go. One mutex guards the queue, the records and the wake flag, so another thread can inject
 * or wake while the loop waits.
 */
#include "platform/ui_headless/headless_backend.h"

#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/ui/top_level_window.h"

namespace ui {

HeadlessBackend::HeadlessBackend(gfx::Size display) : display_(display) {}

void HeadlessBackend::UpdateSurface(TopLevelWindow& window) {
    std::lock_guard<std::mutex> g(lock_);
    // Raises and has_icon stay as they are here, since RaiseSurface and SetIcon own them. All
    // three methods create the record when it is absent, so they may come in any order.
    Surface& s = surfaces_[window.Handle()];
    s.rect = window.GetNormalRect();
    s.title = window.GetWindowText();
    s.decorated = window.IsDecorated();
    s.visible = window.IsWindowVisible();
}

void HeadlessBackend::DestroySurface(WindowHandle window) {
    std::lock_guard<std::mutex> g(lock_);
    surfaces_.erase(window);
}

void HeadlessBackend::RaiseSurface(TopLevelWindow& window) {
    std::lock_guard<std::mutex> g(lock_);
    surfaces_[window.Handle()].raises++;
}

void HeadlessBackend::SetIcon(TopLevelWindow& window, const gfx::Image& icon) {
    std::lock_guard<std::mutex> g(lock_);
    surfaces_[window.Handle()].has_icon = !icon.IsEmpty();
}

void HeadlessBackend::Present(TopLevelWindow& window, std::span<const gfx::Rect> dirty) {
    std::lock_guard<std::mutex> g(lock_);
    presentations_.push_back({window.Handle(), {dirty.begin(), dirty.end()}});
}

void HeadlessBackend::WaitEvents(int timeout_ms, std::vector<DeviceEvent>& out) {
    std::unique_lock<std::mutex> g(lock_);
    auto ready = [&] { return woken_ || !pending_.empty(); };
    if (!ready() && timeout_ms != 0) {
        // A wait ends with an injection, a post from another thread or the time-out. Under
        // a clock that does not move on its own, waiting on and on while the clock stands
        // still means the program can never go on.
        const auto now = std::chrono::steady_clock::now();
        const int64_t program_ms = platform::clock().monotonic_ms();
        // A stall starts afresh when the program clock has moved since the last empty wait.
        // Otherwise the start time stays, so short waits add up: with the 10 s default, 200 waits
        // of 50 ms in a row reach the limit.
        if (!stalling_ || program_ms != stall_program_ms_) {
            stalling_ = true;
            stall_since_ = now;
            stall_program_ms_ = program_ms;
        }
        auto limit = stall_since_ + stall_timeout_;
        if (timeout_ms > 0)
            limit = std::min(limit, now + std::chrono::milliseconds(timeout_ms));
        // The wait gives up the lock while it sleeps, so Inject and Wake can get in. An ordinary
        // time-out falls through with nothing to deliver; only the stall limit aborts.
        if (!cv_.wait_until(g, limit, ready) &&
            std::chrono::steady_clock::now() >= stall_since_ + stall_timeout_) {
            std::fprintf(stderr,
                         "headless display: the event loop waits for input that never comes "
                         "(nothing injected or posted for %lld ms while the clock stood still)\n",
                         static_cast<long long>(stall_timeout_.count()));
            std::abort();
        }
    }
    if (ready())
        stalling_ = false;
    // The flag is cleared only here, so a Wake that came before the wait still ends it at once.
    woken_ = false;
    while (!pending_.empty()) {
        out.push_back(std::move(pending_.front()));
        pending_.pop_front();
    }
}

void HeadlessBackend::Wake() {
    std::lock_guard<std::mutex> g(lock_);
    woken_ = true;
    cv_.notify_all();
}

void HeadlessBackend::DropPendingInput() {
    std::lock_guard<std::mutex> g(lock_);
    std::erase_if(pending_, [](const DeviceEvent& e) {
        using Kind = DeviceEvent::Kind;
        // Focus loss, close requests and exposes report the state of a window rather than user
        // input, so they survive.
        return e.kind != Kind::FocusLost && e.kind != Kind::CloseRequest && e.kind != Kind::Expose;
    });
}

void HeadlessBackend::SetCursorVisible(bool visible) {
    std::lock_guard<std::mutex> g(lock_);
    cursor_visible_ = visible;
}

void HeadlessBackend::Inject(DeviceEvent event) {
    std::lock_guard<std::mutex> g(lock_);
    pending_.push_back(std::move(event));
    cv_.notify_all();
}

size_t HeadlessBackend::PendingInjections() const {
    std::lock_guard<std::mutex> g(lock_);
    return pending_.size();
}

std::vector<HeadlessBackend::Presentation> HeadlessBackend::Presentations() const {
    std::lock_guard<std::mutex> g(lock_);
    return presentations_;
}

void HeadlessBackend::ClearPresentations() {
    std::lock_guard<std::mutex> g(lock_);
    presentations_.clear();
}

std::optional<HeadlessBackend::Surface> HeadlessBackend::SurfaceOf(WindowHandle window) const {
    std::lock_guard<std::mutex> g(lock_);
    auto it = surfaces_.find(window);
    if (it == surfaces_.end())
        return std::nullopt;
    return it->second;
}

bool HeadlessBackend::CursorVisible() const {
    std::lock_guard<std::mutex> g(lock_);
    return cursor_visible_;
}

}  // namespace ui
