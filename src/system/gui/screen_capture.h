#pragma once
// The screenshot of a window: its client area, as it is on the screen (overlapping
// windows included), saved as a PNG picture.
//
// capture_window_to_png remembers the window and the path (one capture at a time: a
// second call replaces both) and asks the main window (the window's top-level window) to
// take it, by posting WM_CLIPBOARDUPDATE to it; that window's handler calls
// on_clipboard_capture, which copies the window's client area (capture_client_area) and
// saves it (utils::SaveImageHelperImg, ".png",
// the remembered path: empty asks the user for a name). A failure is shown to the user; a
// failure of another kind is shown nothing but logged. No clipboard is touched.
//
// UI thread; the remembered window and path are plain globals.

#include <string>

#include "platform/gfx/image.h"
#include "platform/ui/window.h"

// The window's client area as the display shows it now (what is pending painted first,
// overlapping windows included), 24-bit RGB; an empty picture without an event loop.
gfx::Image capture_client_area(ui::Window& window);
// Does nothing without a window.
void capture_window_to_png(ui::Window* window, const std::wstring& path);
// Nothing unless a capture was started; a remembered window that is gone only ends it.
void on_clipboard_capture();
