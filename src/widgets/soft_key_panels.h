#pragma once
// The soft-key panels of the soft-key layout: the nineteen keys of the soft-key manager
// shown in three panels around the screen area. The left panel holds F2 to F7 with three
// pair captions, the bottom panel F8 to F11 with two, the right panel the navigation keys
// (ESC, the arrows, ENTER, BACK, TAB, HOME). Buttons carry their key's virtual-key code as
// control id; a touch posts that key to the focus window. Caption labels lie above the
// buttons they overlap. Nothing here has the tab-stop style: a modal dialog disables its
// parent's tab-stop children, and the keys must stay usable.
//
// build_soft_key_manager places everything from the layout record's stop lists (each made
// relative to its first stop; all divisions truncate), renders the pair and navigation
// pictures from the skin, connects the manager to the windows, resets it and switches the
// soft-key mode on. The windows live until release_soft_key_panels or the next build.
// UI thread only.

#include <array>

#include "platform/gfx/geometry.h"
#include "widgets/keyboard_panel.h"
#include "widgets/my_button.h"
#include "widgets/my_static_display.h"

namespace widgets {

struct SoftKeyPanels {
    // Left, bottom, right.
    std::array<KeyboardPanel, 3> panels;
    // Button k shows key k of the manager.
    std::array<CMyButton, 19> buttons;
    // Label p shows the caption of pair p.
    std::array<MyStaticDisplay, 5> labels;
    std::array<KeyPicture, 8> pairPictures;
    // The navigation backgrounds of keys 10-18, in key order.
    std::array<KeyPicture, 9> navigationPictures;
    // The face of a key of the left panel that shows the choice in force (a page's mode).
    KeyPicture selectedFace;
};

// Builds the panels on the main window (nothing without one) once the layout record, the
// skin and the drawing style are ready, in the soft-key layout.
void build_soft_key_manager();
// The panels built, or null.
SoftKeyPanels* soft_key_panels();
// The selected face of a left-panel key (F2-F7), or null without the panels.
const KeyPicture* soft_key_selected_face();
// Disconnects the manager and destroys the panels.
void release_soft_key_panels();
// The bottom panel's rectangle in the main window's client coordinates; empty when none.
gfx::Rect soft_key_bottom_panel_rect();

}  // namespace widgets
