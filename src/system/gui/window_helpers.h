#pragma once
// Helpers on windows: message pumping, searching child windows, order on the screen,
// focus, client and normal rectangles and window texts. Thin calls on the window layer's
// tree; they keep no state.
//
// "The main window" is the top-level window a window belongs to (the program's main
// dialog: every screen and dialog is one of its descendants).
//
// UI thread.

#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/ui/window.h"

namespace utils {

// Drops waiting key and mouse input and dispatches every other waiting message until none
// is left (the layer's flush input). Nothing without an event loop.
void pump_messages();

// Depth-first over the children in their order: the first child whose text equals the
// text (case-sensitive); its own children are searched before its next sibling. Null when
// none matches.
ui::Window* find_child_by_text(const ui::Window& window, std::wstring_view text);

// The direct children of the parent whose class name and text match (without regard to
// letter case; an empty class name or text matches any), in the layer's order; with
// visible_only only the visible ones.
std::vector<ui::Window*> find_child_windows(const ui::Window& parent, std::wstring_view class_name,
                                            std::wstring_view window_name, bool visible_only);

// True when a comes first on the screen: its top edge is higher, or at the same height its
// left edge lies further left.
bool window_above_or_left(const ui::Window& a, const ui::Window& b);

// Puts the window at the top of its siblings' z-order, without moving or sizing it.
void bring_to_top(ui::Window& window);

// Sets the focus to the window; when that does not take because its parent is disabled,
// enables the parent for a moment, sets the focus and disables the parent again. (The
// layer clears the focus of a window whose ancestor is disabled, so the window keeps the
// focus only once its parent is enabled.)
void force_focus(ui::Window& window);

gfx::Rect client_rect(const ui::Window& window);
int client_width(const ui::Window& window);
int client_height(const ui::Window& window);
// The client rectangle in screen coordinates.
gfx::Rect client_rect_on_screen(const ui::Window& window);
// The client rectangle relative to the main window's outer rectangle, 2 pixels further
// left.
gfx::Rect client_rect_in_main_window(const ui::Window& window);

// The window's restored ("normal") rectangle and its parts.
gfx::Rect normal_window_rect(const ui::Window& window);
int normal_left(const ui::Window& window);
int normal_top(const ui::Window& window);
int normal_right(const ui::Window& window);
int normal_bottom(const ui::Window& window);
// The top edge of the window's restored rectangle; -1 without a window. Status lines and
// dialogs keep their content above it.
int window_top(const ui::Window* window);
gfx::Point normal_top_left(const ui::Window& window);
// Moves and sizes the target to the source's normal rectangle, keeping its z-order.
void move_to_normal_rect(const ui::Window& source, ui::Window& target);

std::wstring window_text(const ui::Window& window);
// The size of the window's text in the window's font (the system font when it has none).
gfx::Size window_text_extent(const ui::Window& window);
// Its width plus the margin.
int window_text_width(const ui::Window& window, int margin);

}  // namespace utils
