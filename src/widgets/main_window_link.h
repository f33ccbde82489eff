#pragma once
// The program's main window as the widgets reach it: the layout record places it, the
// drawing style measures its client area and the soft keys send it their requests.
//
// The main dialog registers itself once it exists and removes itself before it goes;
// until then (and in tests without one) there is no main window and the operations that
// need it do nothing. The display's size comes from the event loop's back end.
//
// UI thread only.

#include "platform/gfx/geometry.h"

namespace ui {
class Window;
}

// Registers the main window (not owned), or removes it with nullptr.
void set_main_window(ui::Window* window);
// The registered main window, or null.
ui::Window* main_window();

// The size of the display (the whole virtual screen); 0 x 0 without an event loop.
gfx::Size display_size();
