#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_support.h"
#include "system/gui/window_helpers.h"
#include "system/settings_records.h"
#include "widgets/layout_record.h"
#include "widgets/window_pos_dlg.h"

namespace {

using widgets::WindowPosDlg;

constexpr uint32_t ENTER = ui::VK_RETURN;
constexpr uint32_t ESC = ui::VK_ESCAPE;

class WindowPosTest : public test::DialogTest {
  protected:
    // Presses keys (down and up each) inside the dialog's loop, runs check, closes with Esc.
    int Run(WindowPosDlg& dialog, std::vector<uint32_t> keys,
            const std::function<void()>& check) {
        Script([this, keys, check] {
            for (uint32_t k : keys)
                harness_.Key(k);
            check();
            harness_.Key(ESC);
        });
        return dialog.DoModal();
    }
};

TEST_F(WindowPosTest, MoveModeMovesTheLeftEdgeAndTheWindowFollowsAtOnce) {
    UseSoftKeys();
    const gfx::Rect start = utils::normal_window_rect(recMain_);
    WindowPosDlg dialog;
    Run(dialog, {ui::VK_RIGHT, ui::VK_RIGHT, ui::VK_RIGHT, ui::VK_DOWN}, [&] {
        const gfx::Rect r = dialog.Current();
        EXPECT_EQ(r, gfx::Rect(start.left + 3, start.top + 1, start.right, start.bottom));
        const std::wstring text = dialog.Text();
        EXPECT_NE(text.find(L"x = " + std::to_wstring(start.left + 3) + L" (66)\n"),
                  std::wstring::npos)
            << text;
        EXPECT_NE(text.find(L"w = " + std::to_wstring(start.Width() - 3) + L" (1125)\n"),
                  std::wstring::npos)
            << text;
        EXPECT_EQ(utils::normal_window_rect(recMain_).left, start.left + 3);
        EXPECT_EQ(recMain_.GetClientRect().Width(), start.Width() - 3);
        EXPECT_EQ(layout_settings().screenX, std::to_wstring(start.left + 3));
        EXPECT_EQ(layout_settings().screenWidth, std::to_wstring(start.Width() - 3));
    });
    // Esc keeps what was applied.
    EXPECT_EQ(utils::normal_window_rect(recMain_).left, start.left + 3);
}

TEST_F(WindowPosTest, SoftKeysFactoryKeyThenSizeMode) {
    UseSoftKeys();
    WindowPosDlg dialog;
    Run(dialog, {ui::vk_f(7), ui::VK_F2, ui::VK_LEFT, ui::VK_UP}, [&] {
        EXPECT_EQ(soft_key_manager().GetKeyCaption(SoftKeyManager::KeyIndexOf(ui::VK_F2)),
                  L"Shift");
        EXPECT_TRUE(dialog.SizeMode());
        EXPECT_EQ(dialog.Current(), gfx::Rect(66, 0, 66 + 1124, 799));
        EXPECT_EQ(dialog.Text(),
                  L"x = 66 (66)\ny = 0 (0)\nw = 1124 (1125)\nh = 799 (800)\nshift = 1");
        EXPECT_EQ(utils::normal_window_rect(recMain_), gfx::Rect(66, 0, 66 + 1124, 799));
    });
}

TEST_F(WindowPosTest, SideButtonsFactoryKeyThenSizeMode) {
    UseClassic();
    WindowPosDlg dialog;
    Run(dialog, {ui::vk_f(3), ui::VK_F10, ui::VK_LEFT, ui::VK_UP}, [&] {
        EXPECT_EQ(dialog_button_bar().Button(side_button_index(ui::vk_f(3))).ShownCaption(),
                  L"Factory");
        EXPECT_TRUE(dialog.SizeMode());
        EXPECT_EQ(dialog.Current(), gfx::Rect(85, 0, 85 + 1139, 799));
        EXPECT_EQ(dialog.Text(),
                  L"x = 85 (85)\ny = 0 (0)\nw = 1139 (1140)\nh = 799 (800)\nshift = 1");
    });
}

TEST_F(WindowPosTest, EnterAndEscCloseOnTheReleaseAndControllerKeysPass) {
    UseSoftKeys();
    for (const auto& [key, code] : {std::pair{ENTER, 1}, std::pair{ESC, 2}}) {
        WindowPosDlg dialog;
        Script([&] {
            recMain_.preTranslatedKeys.clear();
            harness_.Key(ui::VK_F13);
            EXPECT_EQ(recMain_.preTranslatedKeys, std::vector<uint32_t>{ui::VK_F13});
            harness_.KeyDown(key);
            EXPECT_EQ(Depth(), 1u) << "closed on the press";
            harness_.KeyUp(key);
        });
        EXPECT_EQ(dialog.DoModal(), code);
    }
}

TEST_F(WindowPosTest, NoKeyTakesTheWidthOrHeightBelowOnePixel) {
    UseSoftKeys();
    recMain_.MoveWindow({40, 30, 42, 32});
    ASSERT_EQ(utils::normal_window_rect(recMain_), gfx::Rect(40, 30, 42, 32));
    WindowPosDlg dialog;
    // Move mode: right and down twice each; size mode: left and up twice each.
    Run(dialog, {ui::VK_RIGHT, ui::VK_RIGHT, ui::VK_DOWN, ui::VK_DOWN}, [&] {
        EXPECT_EQ(dialog.Current(), gfx::Rect(41, 31, 42, 32));
        harness_.Key(ui::VK_F2);
        for (uint32_t k : {ui::VK_LEFT, ui::VK_LEFT, ui::VK_UP, ui::VK_UP})
            harness_.Key(k);
        EXPECT_EQ(dialog.Current(), gfx::Rect(41, 31, 42, 32));
        EXPECT_EQ(layout_record().windowWidth, 1);
        EXPECT_EQ(layout_record().windowHeight, 1);
    });
}

}  // namespace
