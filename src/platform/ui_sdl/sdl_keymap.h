#pragma once
// SDL scancodes to the layer's key codes (Windows' virtual-key values).
//
// Both Enter keys give VK_RETURN, both Shift, Ctrl and Alt keys their common code, keypad
// digits VK_NUMPAD0-9. F13-F24 map one to one, as the kernel reports the instrument
// controller's keys under KMSDRM (under X11 they depend on the X keymap). Keys the
// program does not use give 0 and are not delivered.

#include <cstdint>

namespace ui {

// scancode: an SDL_Scancode value.
uint32_t vk_from_scancode(int scancode);

}  // namespace ui
