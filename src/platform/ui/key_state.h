#pragma once
// The down and toggle state of every key, from device and injected input.
//
// Written by the UI thread as input arrives; read from any thread (GetAsyncKeyState and
// GetKeyState answer from the same table). Index VK_LBUTTON is the primary pointer button.

#include <array>
#include <atomic>
#include <cstdint>

namespace ui {

class KeyState {
  public:
    KeyState();

    // A key went down; a key that was up also flips its toggle (as a lock key does).
    void Press(uint32_t vk);
    void Release(uint32_t vk);
    void SetToggle(uint32_t vk, bool on);
    // All keys up, toggles kept.
    void ReleaseAll();

    bool IsDown(uint32_t vk) const;
    bool IsToggled(uint32_t vk) const;

    // Windows' forms: 0x8000 when down (GetAsyncKeyState); 0x8000 when down | 1 when
    // toggled (GetKeyState).
    int16_t AsyncState(uint32_t vk) const;
    int16_t State(uint32_t vk) const;

  private:
    static constexpr uint8_t kDown = 0x80;
    static constexpr uint8_t kToggled = 0x01;
    std::array<std::atomic<uint8_t>, 256> keys_;
};

}  // namespace ui
