/*
 * Forwards the backlight state to the one installed sender function and drops it while none is
 * installed.
 */
#include "acquisition/keyboard_backlight.h"

namespace {

KeyboardBacklightSender g_sender = nullptr;

}  // namespace

KeyboardBacklightSender set_keyboard_backlight_sender(KeyboardBacklightSender sender) {
    const KeyboardBacklightSender previous = g_sender;
    g_sender = sender;
    return previous;
}

void send_keyboard_backlight(bool on) {
    if (g_sender != nullptr)
        g_sender(on);
}
