/*
 * Keeps a list of held keys from key messages and paints it in the middle of the dialog.
 * PreTranslateMessage adds or removes a key in heldKeys_ and invalidates the window. OnPaint then
 * calls HeldKeysText, which first removes keys that are no longer down and so changes the list
 * during painting. An empty result makes OnPaint switch to the prompt with its own font and
 * colour.
 */
#include "widgets/held_keys_dlg.h"

#include <algorithm>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/virtual_keys.h"
#include "system/gui/text_measure.h"
#include "system/text_helpers.h"
#include "widgets/dialog_keys.h"
#include "widgets/drawing_style.h"
#include "widgets/soft_key_manager.h"

namespace widgets {

namespace {

// Bit 0x8000 is set while the key is down. Without an event loop each key counts as released, so
// HeldKeysText empties the list.
bool key_is_down(uint32_t vk) {
    const ui::EventLoop* loop = ui::EventLoop::Current();
    return loop && (loop->GetAsyncKeyState(vk) & 0x8000) != 0;
}

std::wstring key_text(uint32_t vk) {
    if (soft_key_mode()) {
        const int index = SoftKeyManager::KeyIndexOf(vk);
        if (index >= 0)
            return std::wstring(r6600::key_name(size_t(index)));
    }
    return fmt::sprintf(L"%d", vk);
}

}  // namespace

bool KeyboardTest::OnInitDialog() {
    MyDialog::OnInitDialog();
    // The prompt is measured in the key font, not in the font it is painted with; its width and
    // three times its height make the window's size.
    const gfx::Size size = measure_text_with_font(FontTableNormal().At(keyFontIndex), kPrompt);
    const r6600::ScreenArea& area = r6600::screen_area();
    const int width = size.cx;
    const int height = size.cy * 3;
    const int x = area.left + area.width / 2 - width / 2;
    const int y = area.top + area.height / 2 - height / 2;
    MoveWindow(gfx::Rect(x, y, x + width, y + height), true);
    return true;
}

bool KeyboardTest::PreTranslateMessage(ui::Message& m) {
    const bool down = m.id == ui::WM_KEYDOWN || m.id == ui::WM_SYSKEYDOWN;
    const bool up = m.id == ui::WM_KEYUP || m.id == ui::WM_SYSKEYUP;
    if (!down && !up)
        return MyDialog::PreTranslateMessage(m);
    const uint32_t vk = m.key_code;
    if (is_controller_key(vk))
        return false;
    if (down) {
        // Escape closes the dialog on key-down and so never gets into the list.
        if (vk == ui::VK_ESCAPE) {
            EndModalLoop(2);
            return true;
        }
        // Holding a key down repeats its key-down message. The search keeps one entry per key, at
        // the place of its first press.
        if (std::find(heldKeys_.begin(), heldKeys_.end(), vk) == heldKeys_.end())
            heldKeys_.push_back(vk);
    } else {
        std::erase(heldKeys_, vk);
    }
    Invalidate(true);
    return true;
}

std::wstring KeyboardTest::HeldKeysText() {
    std::erase_if(heldKeys_, [](uint32_t vk) { return !key_is_down(vk); });
    std::wstring text;
    // The sizes are unsigned, so the comparison must come before the subtraction. With seven keys
    // held, first is 2 and entries 2 to 6 are shown; the two older ones stay in the list and
    // reappear when newer ones are released.
    const size_t first = heldKeys_.size() > kShownKeys ? heldKeys_.size() - kShownKeys : 0;
    for (size_t i = first; i < heldKeys_.size(); ++i)
        utils::append_line(text, key_text(heldKeys_[i]));
    return text;
}

void KeyboardTest::OnPaint(gfx::DrawContext& dc) {
    const std::wstring keys = HeldKeysText();
    const gfx::Rect client = GetClientRect();
    if (backgroundBrush)
        dc.FillRect(client, *backgroundBrush);
    DrawFrame(dc, client);

    gfx::SavedState saved(dc);
    const bool prompt = keys.empty();
    dc.SelectFont(FontTableNormal().At(prompt ? promptFontIndex : keyFontIndex));
    dc.SetTextColor(prompt ? gfx::Colour(0x82, 0x82, 0x82) : gfx::Colour(0, 0, 0));
    dc.SetBkMode(gfx::BkMode::Transparent);
    // The conditional makes a temporary string in either case, and binding it to a const reference
    // keeps it alive to the end of the function.
    const std::wstring& text = prompt ? std::wstring(kPrompt) : keys;
    const gfx::Size size = measure_text(dc, text);
    const int cx = (client.left + client.right) / 2;
    const int cy = (client.top + client.bottom) / 2;
    // Right and bottom are start plus full size, not centre plus half, so odd sizes lose no pixel:
    // centre 100 and width 31 give 85 to 116.
    gfx::Rect r(cx - size.cx / 2, cy - size.cy / 2, cx - size.cx / 2 + size.cx,
                cy - size.cy / 2 + size.cy);
    dc.DrawText(text, r, gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_WORDBREAK);
}

}  // namespace widgets
