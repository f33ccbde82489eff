#include "widgets/main_window_link.h"

#include "platform/ui/event_loop.h"
#include "platform/ui/window.h"

namespace {

// The handle, not the object: a main window destroyed without unregistering is then
// simply gone instead of dangling.
ui::WindowHandle g_main_window = 0;

}  // namespace

void set_main_window(ui::Window* window) {
    g_main_window = window ? window->Handle() : 0;
}

ui::Window* main_window() {
    return g_main_window ? ui::Window::FromHandle(g_main_window) : nullptr;
}

gfx::Size display_size() {
    ui::EventLoop* loop = ui::EventLoop::Current();
    return loop ? loop->Backend().DisplaySize() : gfx::Size{};
}
