#pragma once
// Virtual-key codes and key-data bits with Windows' values: the program compares them as
// numbers (function keys, the instrument controller's F13-F24, the repeat bit).

#include <cstdint>

namespace ui {

// Mouse button, as a key-state index (the primary button, never swapped).
constexpr uint32_t VK_LBUTTON = 0x01;

constexpr uint32_t VK_BACK = 0x08;
constexpr uint32_t VK_TAB = 0x09;
constexpr uint32_t VK_RETURN = 0x0D;  // both Enter keys
constexpr uint32_t VK_SHIFT = 0x10;
constexpr uint32_t VK_CONTROL = 0x11;
constexpr uint32_t VK_MENU = 0x12;  // Alt
constexpr uint32_t VK_PAUSE = 0x13;
constexpr uint32_t VK_CAPITAL = 0x14;  // Caps Lock
constexpr uint32_t VK_ESCAPE = 0x1B;
constexpr uint32_t VK_SPACE = 0x20;
constexpr uint32_t VK_PRIOR = 0x21;  // Page Up
constexpr uint32_t VK_NEXT = 0x22;   // Page Down
constexpr uint32_t VK_END = 0x23;
constexpr uint32_t VK_HOME = 0x24;
constexpr uint32_t VK_LEFT = 0x25;
constexpr uint32_t VK_UP = 0x26;
constexpr uint32_t VK_RIGHT = 0x27;
constexpr uint32_t VK_DOWN = 0x28;
constexpr uint32_t VK_SNAPSHOT = 0x2C;  // Print Screen
constexpr uint32_t VK_INSERT = 0x2D;
constexpr uint32_t VK_DELETE = 0x2E;
// Digits are '0'..'9' (0x30-0x39), letters 'A'..'Z' (0x41-0x5A).
constexpr uint32_t VK_NUMPAD0 = 0x60;  // keypad digits 0x60-0x69
// The keypad's operator keys.
constexpr uint32_t VK_MULTIPLY = 0x6A;
constexpr uint32_t VK_ADD = 0x6B;
constexpr uint32_t VK_SUBTRACT = 0x6D;
constexpr uint32_t VK_DECIMAL = 0x6E;
constexpr uint32_t VK_DIVIDE = 0x6F;
constexpr uint32_t VK_F1 = 0x70;       // F1-F24: 0x70-0x87
constexpr uint32_t VK_F2 = 0x71;
constexpr uint32_t VK_F10 = 0x79;
constexpr uint32_t VK_F12 = 0x7B;
constexpr uint32_t VK_F13 = 0x7C;
constexpr uint32_t VK_F24 = 0x87;
constexpr uint32_t VK_NUMLOCK = 0x90;
constexpr uint32_t VK_SCROLL = 0x91;

constexpr uint32_t vk_f(int n) {
    return VK_F1 + uint32_t(n - 1);
}  // F1..F24

// Key data (lParam of key messages).
constexpr uint32_t kKeyDataRepeatMask = 0x0000FFFF;  // repeat count
constexpr uint32_t kKeyDataAlt = 1u << 29;           // Alt was held
constexpr uint32_t kKeyDataPrevDown = 1u << 30;      // the key was already down (repeat)
constexpr uint32_t kKeyDataUp = 1u << 31;            // key-up

// Mouse button and modifier flags (wParam of mouse messages).
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_SHIFT = 0x0004;
constexpr uint32_t MK_CONTROL = 0x0008;

constexpr int WHEEL_DELTA = 120;

// True for the keys the layer delivers; input of any other key is dropped.
bool is_delivered_key(uint32_t vk);

// The control character that a posted or injected key-down of Space, Back, Enter, Escape
// or Tab yields; 0 for other keys.
wchar_t control_char_of(uint32_t vk);

}  // namespace ui
