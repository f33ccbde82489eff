#pragma once
// Small key helpers shared by the dialogs: the instrument controller's keys, the soft keys
// a dialog enables with their default actions, and the filter that swallows disabled keys.
// UI thread only.

#include <cstdint>
#include <initializer_list>

namespace widgets {

// F13 to F24: the keys of the instrument's USB manager, always passed on to the main window.
bool is_controller_key(uint32_t vk);
// Enables each key's soft key (by virtual-key code) without caption, picture or callback,
// so the dialog's own key handling sees it.
void enable_soft_keys(std::initializer_list<uint32_t> keys);
// True when the key's soft key (soft-key layout) or side button (classic layout) is
// disabled: the key is to be swallowed.
bool key_is_disabled(uint32_t vk);
// Key-down or system key-down.
bool is_key_down_message(uint32_t message);

}  // namespace widgets
