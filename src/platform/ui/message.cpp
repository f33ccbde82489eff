/*
 * Builds messages and unpacks their raw parameters into typed fields, and classifies virtual keys.
 * Make fills in the raw values and calls Decode; code that changes id, wparam or lparam afterwards
 * must call Decode again.
 */
#include "platform/ui/message.h"

#include "platform/ui/virtual_keys.h"

namespace ui {

Message Message::Make(WindowHandle target, uint32_t id, uintptr_t wparam, intptr_t lparam) {
    Message m;
    m.id = id;
    m.target = target;
    m.wparam = wparam;
    m.lparam = lparam;
    m.Decode();
    return m;
}

void Message::Decode() {
    // Everything decoded is cleared first, so decoding again under another id leaves no stale
    // fields. The target, from_device and text are not touched.
    key_code = 0;
    key_data = 0;
    character = 0;
    point = {};
    button_flags = 0;
    wheel_delta = 0;
    timer_id = 0;
    notification = nullptr;
    system = false;
    switch (id) {
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            system = true;
            [[fallthrough]];
        case WM_KEYDOWN:
        case WM_KEYUP:
            key_code = uint32_t(wparam);
            key_data = uint32_t(uintptr_t(lparam));
            break;
        case WM_SYSCHAR:
            system = true;
            [[fallthrough]];
        case WM_CHAR:
            character = wchar_t(wparam);
            key_data = uint32_t(uintptr_t(lparam));
            break;
        // Needs its own case although the id lies in the mouse range: the default branch would
        // take the delta into the button flags. A wparam of 0xFF880008 gives delta -120 and flags
        // 8.
        case WM_MOUSEWHEEL:
            wheel_delta = int16_t(high_word(wparam));
            button_flags = low_word(wparam);
            point = lparam_to_point(lparam);
            break;
        case WM_TIMER:
            timer_id = uint32_t(wparam);
            break;
        case WM_NOTIFY:
            // Only borrowed: the record belongs to the sender and must outlive the handling of the
            // message.
            notification = reinterpret_cast<Notification*>(lparam);
            break;
        default:
            if (is_mouse_message(id)) {
                button_flags = uint32_t(wparam);
                point = lparam_to_point(lparam);
            }
            break;
    }
}

bool is_delivered_key(uint32_t vk) {
    switch (vk) {
        case VK_BACK:
        case VK_TAB:
        case VK_RETURN:
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_PAUSE:
        case VK_CAPITAL:
        case VK_ESCAPE:
        case VK_SPACE:
        case VK_SNAPSHOT:
        case VK_INSERT:
        case VK_DELETE:
        case VK_NUMLOCK:
        case VK_SCROLL:
        case VK_MULTIPLY:
        case VK_ADD:
        case VK_SUBTRACT:
        case VK_DECIMAL:
        case VK_DIVIDE:
            return true;
        default:
            break;
    }
    // VK_PRIOR to VK_DOWN is one contiguous run: the paging keys, End, Home and the arrows.
    return (vk >= VK_PRIOR && vk <= VK_DOWN) || (vk >= '0' && vk <= '9') ||
           (vk >= 'A' && vk <= 'Z') || (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) ||
           (vk >= VK_F1 && vk <= VK_F24);
}

// Returns 0 for a key without such a character, so callers must treat 0 as none.
wchar_t control_char_of(uint32_t vk) {
    switch (vk) {
        case VK_SPACE:
            return L' ';
        case VK_BACK:
            return 8;
        case VK_RETURN:
            return 13;
        case VK_ESCAPE:
            return 27;
        case VK_TAB:
            return 9;
        default:
            return 0;
    }
}

}  // namespace ui
