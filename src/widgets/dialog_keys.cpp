/*
 * Sorts key codes and messages for the dialogs and enables soft keys; whether a key is disabled is
 * decided by the soft-key manager in soft-key mode and by the active button bar otherwise.
 */
#include "widgets/dialog_keys.h"

#include "platform/ui/message.h"
#include "platform/ui/virtual_keys.h"
#include "widgets/btn_bar.h"
#include "widgets/soft_key_manager.h"

namespace widgets {

bool is_controller_key(uint32_t vk) {
    // Relies on the codes of F13 to F24 being consecutive.
    return vk >= ui::VK_F13 && vk <= ui::VK_F24;
}

void enable_soft_keys(std::initializer_list<uint32_t> keys) {
    SoftKeyManager& manager = soft_key_manager();
    for (uint32_t vk : keys)
        manager.SetKey(SoftKeyManager::KeyIndexOf(vk), nullptr, true, nullptr, nullptr);
}

bool key_is_disabled(uint32_t vk) {
    if (soft_key_mode())
        return !soft_key_manager().IsKeyEnabled(vk);
    return !BtnBar::Active().IsKeyEnabled(vk);
}

bool is_key_down_message(uint32_t message) {
    return message == ui::WM_KEYDOWN || message == ui::WM_SYSKEYDOWN;
}

}  // namespace widgets
