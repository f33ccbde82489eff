/*
 * Exercises the soft key panels inside the dialog fixture: where the panels, buttons and pair
 * captions are placed, when a caption appears, and which messages a tap sends. A test switches to
 * the soft keys first, then asks soft_key_panels for the panel set. Captions are set through the
 * shared soft_key_manager and their effect is read back from the panels' own windows. The expected
 * rectangles are plain pixels, so they hold for one window size, screen area and frame width.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_constants.h"
#include "dialog_support.h"
#include "system/gui/text_measure.h"
#include "widgets/soft_key_panels.h"

namespace {

using widgets::SoftKeyPanels;

class SoftKeyPanelsTest : public test::DialogTest {};

// What the focus window receives.
class KeyReceiver : public ui::Window {
  public:
    std::vector<std::pair<uint32_t, uint32_t>> keys;  // message with the key code
    // Filled on key-down alone, so its length counts the key-downs, while keys holds both
    // directions in order of arrival.
    std::vector<uint32_t> keyData;

  protected:
    void OnKeyDown(const ui::Message& m) override {
        keys.emplace_back(m.id, m.key_code);
        keyData.push_back(m.key_data);
    }
    void OnKeyUp(const ui::Message& m) override { keys.emplace_back(m.id, m.key_code); }
};

// Depth-first search that tests the window before its children and stops at the first hit, so a
// tab stop nested deep in a panel is found too.
bool has_tab_stop(const ui::Window& w) {
    if (w.GetStyle() & ui::WS_TABSTOP)
        return true;
    for (const ui::Window* c : w.Children()) {
        if (has_tab_stop(*c))
            return true;
    }
    return false;
}

TEST_F(SoftKeyPanelsTest, PanelsAndKeysSitAtTheStopsOfThePcLayout) {
    UseSoftKeys();
    // ASSERT, not EXPECT: the pixel values below follow from these. The side panels fill the 100
    // pixels left and right of the screen area, the bottom panel the 864 - 800 = 64 below it.
    ASSERT_EQ(recMain_.GetClientRect(), gfx::Rect(0, 0, 1225, 864));
    const r6600::ScreenArea& area = r6600::screen_area();
    ASSERT_EQ(gfx::Rect(area.left, area.top, area.right, area.bottom),
              gfx::Rect(100, 64, 1125, 800));
    ASSERT_EQ(drawing_style().FrameWidth, 5);
    SoftKeyPanels* p = widgets::soft_key_panels();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(soft_key_mode());

    EXPECT_EQ(p->panels[KeyboardPanel::Left].GetNormalRect(), gfx::Rect(0, 64, 100, 857));
    EXPECT_EQ(p->panels[KeyboardPanel::Bottom].GetNormalRect(), gfx::Rect(191, 800, 960, 864));
    EXPECT_EQ(widgets::soft_key_bottom_panel_rect(), gfx::Rect(191, 800, 960, 864));
    EXPECT_EQ(p->panels[KeyboardPanel::Right].GetNormalRect(), gfx::Rect(1125, 64, 1225, 857));

    struct Key {
        int index;
        uint32_t vk;
        gfx::Rect rect;
    };
    // Rectangles are relative to the panel that holds the button. Left and Right meet at 52 and
    // together span the same 5 to 99 as Up and Down. Key 18 ends at 788, which is 5 short of the
    // right panel's height of 857 - 64 = 793.
    const std::vector<Key> keys{
        {0, ui::VK_F2, {0, 5, 90, 123}},        {6, ui::vk_f(8), {10, 5, 186, 64}},
        {10, ui::VK_ESCAPE, {10, 5, 100, 112}}, {11, ui::VK_UP, {5, 117, 99, 191}},
        {12, ui::VK_LEFT, {5, 191, 52, 266}},   {13, ui::VK_RIGHT, {52, 191, 99, 266}},
        {14, ui::VK_DOWN, {5, 266, 99, 340}},   {18, ui::VK_HOME, {10, 681, 100, 788}},
    };
    for (const Key& k : keys) {
        const CMyButton& b = p->buttons[size_t(k.index)];
        EXPECT_EQ(b.GetNormalRect(), k.rect) << "key " << k.index;
        EXPECT_EQ(uint32_t(b.GetDlgCtrlID()), k.vk) << "key " << k.index;
    }
    // Every button's id is its key's code; nothing can be reached by the tab walk.
    for (int k = 0; k < SoftKeyManager::kKeyCount; ++k)
        EXPECT_EQ(uint32_t(p->buttons[size_t(k)].GetDlgCtrlID()), SoftKeyManager::KeyCode(k));
    for (const KeyboardPanel& panel : p->panels)
        EXPECT_FALSE(has_tab_stop(panel));
}

TEST_F(SoftKeyPanelsTest, CaptionLabelsCentreOnPairBoundariesAboveTheButtons) {
    UseSoftKeys();
    SoftKeyPanels* p = widgets::soft_key_panels();
    ASSERT_NE(p, nullptr);
    // The height depends on the font, so it is measured. The halves use integer division: a height
    // of 21 would place the first label from 123 - 10 = 113 to 134.
    const int h = font_height(drawing_style().Fonts[14]);
    const int width = 100 - 2 * 5;
    // Left labels on the boundaries 123, 389 and 654; bottom labels on 191 and 573
    // (relative to the first bottom stop 191), at the panel's bottom edge.
    EXPECT_EQ(p->labels[0].GetNormalRect(), gfx::Rect(0, 123 - h / 2, width, 123 - h / 2 + h));
    EXPECT_EQ(p->labels[2].GetNormalRect(), gfx::Rect(0, 654 - h / 2, width, 654 - h / 2 + h));
    EXPECT_EQ(p->labels[3].GetNormalRect(),
              gfx::Rect(191 - width / 2, 64 - h, 191 - width / 2 + width, 64));
    EXPECT_EQ(p->labels[4].GetNormalRect(),
              gfx::Rect(573 - width / 2, 64 - h, 573 - width / 2 + width, 64));
    // Hidden until a pair caption is set; then shown above the buttons it overlaps.
    EXPECT_FALSE(p->labels[0].IsWindowVisible());
    // Captioning the first pair is enough to show its label; no layout call or idle run is needed
    // in between.
    soft_key_manager().SetKeyPair(0, L"Range", true, nullptr, true, nullptr);
    EXPECT_TRUE(p->labels[0].IsWindowVisible());
    EXPECT_EQ(p->labels[0].GetStoredText(), L"Range");
    const auto& siblings = p->panels[KeyboardPanel::Left].Children();
    EXPECT_EQ(siblings.back(), &p->labels[2]);
    // Compares addresses: the face has to point at the panel set's own picture, not at an equal
    // copy.
    EXPECT_EQ(p->buttons[0].Face().picture, &p->pairPictures[SoftKeyManager::LeftUp]);
}

TEST_F(SoftKeyPanelsTest, TapOnAKeyPostsItsKeyToTheFocusWindow) {
    UseSoftKeys();
    KeyReceiver receiver;
    ASSERT_TRUE(receiver.Create(L"Wnd", L"", ui::WS_CHILD | ui::WS_VISIBLE, {300, 300, 310, 310},
                                &recMain_, 5));
    // The focus is set before the tap because the tap lands on the button, yet the key has to
    // arrive at whichever window holds the focus.
    receiver.SetFocus();
    soft_key_manager().SetKeyText(0, L"Go", true, nullptr, nullptr);
    harness_.RunUntilIdle();
    const CMyButton& f2 = widgets::soft_key_panels()->buttons[0];
    // The button's own rectangle is relative to its panel, so the tap point is the centre of its
    // window rectangle instead.
    const gfx::Rect r = f2.GetWindowRect();
    harness_.Tap({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    ASSERT_EQ(receiver.keys.size(), 2u);
    // 113 is VK_F2, the id that button 0 carries. One tap gives exactly one key-down followed by
    // one key-up.
    EXPECT_EQ(receiver.keys[0], std::make_pair(ui::WM_KEYDOWN, uint32_t(113)));
    EXPECT_EQ(receiver.keyData, std::vector<uint32_t>{0});
    EXPECT_EQ(receiver.keys[1], std::make_pair(ui::WM_KEYUP, uint32_t(113)));
    // The receiver is a local under recMain_, which outlives the test body, so it leaves the
    // window tree before it goes out of scope.
    receiver.DestroyWindow();
}

}  // namespace
