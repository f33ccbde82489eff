#pragma once
// Window messages: Windows' message ids and the message record the layer dispatches.
//
// A message keeps wParam and lParam exactly as they were posted or sent, and also the
// fields decoded from them, so handlers need no bit fiddling:
// - key messages: key code (wParam) and key data (lParam: repeat count, bit 29 Alt,
//   bit 30 already down, bit 31 up); `system` tells the SYS variant;
// - char messages: the character (wParam);
// - mouse messages: the point in the target's client coordinates (lParam, 16-bit signed
//   x and y) and the button flags (wParam); the wheel: delta in the high word of wParam
//   (+-120 per notch) and the point in screen coordinates;
// - WM_TIMER: the timer id (wParam);
// - WM_NOTIFY: the notification record (lParam points at it; only ever sent, never posted).
// Device keys also carry the text the keyboard typed with them (turned into char
// messages after the key-down, see EventLoop).

#include <cstdint>
#include <string>

#include "platform/gfx/geometry.h"

namespace ui {

// A window's id: 32 bits, never reused within a run, 0 for none. Threads and queued
// messages hold handles, never pointers.
using WindowHandle = uint32_t;

constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_ENABLE = 0x000A;
constexpr uint32_t WM_SETREDRAW = 0x000B;
constexpr uint32_t WM_SETTEXT = 0x000C;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_ERASEBKGND = 0x0014;
// The session ends (wParam 1): the system asked the program to end; the main window runs
// its clean-up and closes.
constexpr uint32_t WM_ENDSESSION = 0x0016;
// The system asks whether the session may end (1: yes).
constexpr uint32_t WM_QUERYENDSESSION = 0x0011;
constexpr uint32_t WM_SHOWWINDOW = 0x0018;
constexpr uint32_t WM_SETFONT = 0x0030;
constexpr uint32_t WM_WINDOWPOSCHANGED = 0x0047;
constexpr uint32_t WM_NOTIFY = 0x004E;
constexpr uint32_t WM_NCDESTROY = 0x0082;
constexpr uint32_t WM_KEYFIRST = 0x0100;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCHAR = 0x0106;
constexpr uint32_t WM_KEYLAST = 0x0109;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_CTLCOLOREDIT = 0x0133;
constexpr uint32_t WM_CTLCOLORLISTBOX = 0x0134;
constexpr uint32_t WM_CTLCOLORSTATIC = 0x0138;
constexpr uint32_t WM_MOUSEFIRST = 0x0200;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_MOUSELAST = 0x020E;  // WM_MOUSEHWHEEL
constexpr uint32_t WM_CAPTURECHANGED = 0x0215;
// A power event: wParam 4 going to stand-by, 7 woken up, or the battery's change event.
constexpr uint32_t WM_POWERBROADCAST = 0x0218;
constexpr uint32_t WM_CLIPBOARDUPDATE = 0x031D;
constexpr uint32_t WM_USER = 0x0400;
constexpr uint32_t WM_APP = 0x8000;

// System commands (wParam of WM_SYSCOMMAND).
constexpr uint32_t SC_CLOSE = 0xF060;

constexpr bool is_key_message(uint32_t id) {
    return id >= WM_KEYFIRST && id <= WM_KEYLAST;
}
constexpr bool is_mouse_message(uint32_t id) {
    return id >= WM_MOUSEFIRST && id <= WM_MOUSELAST;
}
constexpr bool is_input_message(uint32_t id) {
    return is_key_message(id) || is_mouse_message(id);
}

// The notification record of WM_NOTIFY (NMHDR with a result slot).
struct Notification {
    WindowHandle from = 0;
    int control_id = 0;
    uint32_t code = 0;
    intptr_t result = 0;
};

// Windows' word packing of the message parameters.
constexpr uint32_t make_long(uint16_t low, uint16_t high) {
    return uint32_t(low) | (uint32_t(high) << 16);
}
constexpr intptr_t point_to_lparam(gfx::Point p) {
    return intptr_t(make_long(uint16_t(int16_t(p.x)), uint16_t(int16_t(p.y))));
}
constexpr gfx::Point lparam_to_point(intptr_t l) {
    return {int16_t(uint16_t(uintptr_t(l) & 0xFFFF)),
            int16_t(uint16_t((uintptr_t(l) >> 16) & 0xFFFF))};
}
constexpr uint16_t low_word(uintptr_t v) {
    return uint16_t(v & 0xFFFF);
}
constexpr uint16_t high_word(uintptr_t v) {
    return uint16_t((v >> 16) & 0xFFFF);
}

struct Message {
    uint32_t id = WM_NULL;
    WindowHandle target = 0;
    uintptr_t wparam = 0;
    intptr_t lparam = 0;

    // Decoded fields (see the file comment).
    uint32_t key_code = 0;
    uint32_t key_data = 0;
    wchar_t character = 0;
    gfx::Point point;
    uint32_t button_flags = 0;
    int wheel_delta = 0;
    uint32_t timer_id = 0;
    Notification* notification = nullptr;
    bool system = false;  // WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR

    // Device input (keyboard, pointer, and what a test injects), as opposed to posted.
    bool from_device = false;
    // Device key-down: the text typed with the key (may be empty).
    std::wstring text;

    // A message with the fields decoded from id, wParam and lParam.
    static Message Make(WindowHandle target, uint32_t id, uintptr_t wparam, intptr_t lparam);
    // Re-reads the decoded fields from id, wParam and lParam.
    void Decode();
};

}  // namespace ui
