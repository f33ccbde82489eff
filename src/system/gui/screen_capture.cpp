/*
 * Takes a screenshot in two steps joined by a posted message. The request stores the window
 * handle, the path and the armed flag, then posts to the top-level window. The later call checks
 * the flag, looks the window up again, captures and saves it, and clears the stored state.
 */
#include "system/gui/screen_capture.h"

#include <exception>

#include "platform/code_page.h"
#include "platform/gfx/image.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/top_level_window.h"
#include "core/log_sink.h"
#include "system/utils_error.h"
#include "system/gui/image_saving.h"
#include "system/gui/window_helpers.h"

namespace {

// The capture in progress (one at a time).
bool g_armed = false;
// A handle instead of a pointer: the window may be destroyed between request and capture, and the
// lookup then gives null.
ui::WindowHandle g_window = 0;
std::wstring g_path;

void disarm() {
    g_armed = false;
    g_window = 0;
    g_path.clear();
}

}  // namespace

gfx::Image capture_client_area(ui::Window& window) {
    ui::EventLoop* loop = ui::EventLoop::Current();
    if (loop == nullptr)
        return {};
    // What the screen changed just before the shot must be on it.
    if (ui::TopLevelWindow* main = window.GetTopLevel())
        main->UpdateWindow();
    return loop->CaptureScreen(utils::client_rect_on_screen(window));
}

void capture_window_to_png(ui::Window* window, const std::wstring& path) {
    if (window == nullptr || !window->IsWindow())
        return;
    utils::log_line(L"PrintScreen: Start begin");
    g_window = window->Handle();
    g_path = path;
    g_armed = true;
    // Posted only after the state is set, since on_clipboard_capture returns at once when nothing
    // is armed.
    if (ui::TopLevelWindow* main = window->GetTopLevel())
        main->PostMessage(ui::WM_CLIPBOARDUPDATE);
    utils::log_line(L"PrintScreen: Start end");
}

void on_clipboard_capture() {
    // The message may also report a real clipboard change, which must not take a picture.
    if (!g_armed)
        return;
    ui::Window* window = ui::Window::FromHandle(g_window);
    if (window == nullptr || ui::EventLoop::Current() == nullptr) {
        disarm();
        return;
    }
    utils::log_line(L"PrintScreen: Capture begin");
    const gfx::Image shot = capture_client_area(*window);
    std::wstring path = g_path;
    // Exceptions from saving are caught so that disarm is still reached; otherwise the next
    // message would repeat the capture.
    try {
        utils::SaveImageHelperImg saver(shot, L".png");
        saver.Save(path);
    } catch (const utils::UtilsError& e) {
        e.Show();
    } catch (const std::exception& e) {
        utils::log_format(L"PrintScreen: Capture failed (%s)", platform::from_utf8(e.what()));
    } catch (...) {
        utils::log_line(L"PrintScreen: Capture failed");
    }
    disarm();
    utils::log_line(L"PrintScreen: Capture end");
}
