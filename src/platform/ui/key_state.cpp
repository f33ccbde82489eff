/*
 * Keeps one atomic byte per virtual key, with a down bit and a toggle bit that change
 * independently. Codes beyond the table are ignored when written and read as up and untoggled, so
 * callers need no range check.
 */
#include "platform/ui/key_state.h"

namespace ui {

KeyState::KeyState() {
    for (auto& k : keys_)
        k.store(0, std::memory_order_relaxed);
}

// The toggle flips only on the change from up to down, so auto-repeat cannot disturb it: 0x00
// becomes 0x81 and stays so, release leaves 0x01, and the next press gives 0x80. Load and store
// are separate steps, which relies on a single writing thread.
void KeyState::Press(uint32_t vk) {
    if (vk >= keys_.size())
        return;
    uint8_t old = keys_[vk].load(std::memory_order_relaxed);
    uint8_t now = uint8_t(old | kDown);
    if (!(old & kDown))
        now ^= kToggled;
    keys_[vk].store(now, std::memory_order_release);
}

void KeyState::Release(uint32_t vk) {
    if (vk >= keys_.size())
        return;
    keys_[vk].fetch_and(uint8_t(~kDown), std::memory_order_acq_rel);
}

void KeyState::SetToggle(uint32_t vk, bool on) {
    if (vk >= keys_.size())
        return;
    if (on)
        keys_[vk].fetch_or(kToggled, std::memory_order_acq_rel);
    else
        keys_[vk].fetch_and(uint8_t(~kToggled), std::memory_order_acq_rel);
}

void KeyState::ReleaseAll() {
    for (auto& k : keys_)
        k.fetch_and(uint8_t(~kDown), std::memory_order_acq_rel);
}

bool KeyState::IsDown(uint32_t vk) const {
    return vk < keys_.size() && (keys_[vk].load(std::memory_order_acquire) & kDown);
}

bool KeyState::IsToggled(uint32_t vk) const {
    return vk < keys_.size() && (keys_[vk].load(std::memory_order_acquire) & kToggled);
}

int16_t KeyState::AsyncState(uint32_t vk) const {
    return IsDown(vk) ? int16_t(0x8000) : 0;
}

int16_t KeyState::State(uint32_t vk) const {
    return int16_t((IsDown(vk) ? 0x8000 : 0) | (IsToggled(vk) ? 1 : 0));
}

}  // namespace ui
