/*
 * Holds one process-wide poster pointer behind a shared mutex: posts share the lock, and changing
 * the poster takes it alone.
 */
#include "platform/ui_poster.h"

#include <mutex>
#include <shared_mutex>

namespace platform {

namespace {

std::shared_mutex g_lock;
UiPoster* g_poster = nullptr;

}  // namespace

void set_ui_poster(UiPoster* poster) {
    std::unique_lock<std::shared_mutex> g(g_lock);
    g_poster = poster;
}

bool post_to_ui(uint32_t window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    std::shared_lock<std::shared_mutex> g(g_lock);
    // The lock is held throughout Post, so Post must not call set_ui_poster.
    return g_poster != nullptr && g_poster->Post(window, message, wparam, lparam);
}

}  // namespace platform
