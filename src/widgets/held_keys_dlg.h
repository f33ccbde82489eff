#pragma once
// KeyboardTest: the service dialog that shows which hardware keys are held: the last five
// pressed keys, oldest first, in very large letters, or a grey prompt when none is held.
// Esc ends it with 2. Key-ups it misses (another window had the focus) are caught at the
// next paint from the asynchronous key state. F13 to F24 never enter the list.
// UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "core/app_constants.h"
#include "widgets/my_dialog.h"

namespace widgets {

class KeyboardTest : public MyDialog {
  public:
    static constexpr const wchar_t* kPrompt = r6600::kKeyboardTestPrompt;
    static constexpr size_t kShownKeys = 5;

    KeyboardTest() = default;

    bool PreTranslateMessage(ui::Message& m) override;

    // Drops the keys that are no longer down, then gives the text the dialog shows (empty
    // when no key is held): the last five keys, one per line, by soft-key name in the
    // soft-key layout (the decimal code for keys without one), else by decimal code.
    std::wstring HeldKeysText();

    int keyFontIndex = 29;
    int promptFontIndex = 11;

  protected:
    bool OnInitDialog() override;
    void OnPaint(gfx::DrawContext& dc) override;

  private:
    std::vector<uint32_t> heldKeys_;
};

}  // namespace widgets
