#pragma once
// The way to the instrument keyboard's backlight. The USB manager, which talks to the
// keyboard controller, installs its sender when it starts; until one is installed nothing
// is sent. The settings dialogs send the state the user chose.
//
// UI thread.

// Sends the backlight state (on or off) to the keyboard controller.
using KeyboardBacklightSender = void (*)(bool on);

// Installs the sender (null removes it); returns the previous one.
KeyboardBacklightSender set_keyboard_backlight_sender(KeyboardBacklightSender sender);

// Sends the state through the installed sender; nothing without one.
void send_keyboard_backlight(bool on);
