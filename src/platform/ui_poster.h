#pragma once
// The engine's one way into the user interface: posting a message to a window.
//
// Libraries below the user interface (the measurement engine, device threads) must tell
// windows about finished runs and similar events without linking the window layer. The
// window layer registers a poster at start; anyone may then post a Windows-style message
// (window handle, message id, two integers) from any thread. Posting never blocks on the
// user interface and never runs window code on the caller's thread.

#include <cstdint>

namespace platform {

class UiPoster {
  public:
    virtual ~UiPoster() = default;
    // Queues the message for the window; false when the window does not exist (any more).
    virtual bool Post(uint32_t window, uint32_t message, uintptr_t wparam, intptr_t lparam) = 0;
};

// Registers the poster (not owned), or removes it with nullptr. Removing waits until posts
// running on other threads have returned, so the poster may be destroyed right after.
void set_ui_poster(UiPoster* poster);

// Posts through the registered poster; false when none is registered or the window is gone.
// Any thread.
bool post_to_ui(uint32_t window, uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0);

}  // namespace platform
