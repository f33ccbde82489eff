// A screen's key table drawn on each layout: a row on both layouts does the same on both, a
// row of one layout leaves the other alone, and the shared routines run in their place.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/virtual_keys.h"
#include "shell/screen_keys.h"
#include "widgets/btn_bar.h"
#include "widgets/dialog_support.h"
#include "widgets/soft_key_manager.h"

namespace {

// The tests tell handlers apart by address, comparing GetCallbackAt with a pointer to one of
// these, so each role needs an object of its own.
struct Counted : Ftion {
    void Invoke() override { ++runs; }
    int runs = 0;
};

class ScreenKeysTest : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        // The manager is shared by the whole program, so captions and callbacks of an earlier test
        // must be gone before a table is drawn.
        soft_key_manager().Reset();
    }
    void TearDown() override {
        // The soft keys can still point at esc_, f2_ and own_. They are reset here because the
        // manager outlives the fixture that holds these members.
        soft_key_manager().Reset();
        test::DialogTest::TearDown();
    }
    // The screen's handlers of ESC and F2.
    Ftion* Handler(uint32_t code) {
        if (code == ui::VK_ESCAPE)
            return &esc_;
        if (code == ui::VK_F2)
            return &f2_;
        // A key without a handler is allowed: the VK_TAB row of the first test gets null here and
        // is still drawn with its caption.
        return nullptr;
    }
    void Draw(const ScreenKeys& keys, KeyLayout layout) {
        // Rows made with Key carry a key code and no callback. Drawing asks this function for the
        // handler, which is how soft key 0 ends up with esc_.
        draw_screen_keys(keys, layout, [this](uint32_t code) { return Handler(code); });
    }
    // Finds the button by its key code and returns the bar's own face, so the result shows what
    // the latest drawing left there.
    static const KeyFace& Side(uint32_t code) {
        return screen_button_bar().Button(side_button_index(code));
    }

    Counted esc_;
    Counted f2_;
    Counted own_;
};

TEST_F(ScreenKeysTest, ARowOnBothLayoutsRunsTheSideKeysHandlerOnItsSoftKey) {
    ScreenKeys keys;
    keys.Key(0, ui::VK_ESCAPE, L"Stop", true);
    // With two captions the first goes to the soft key and the second, here with a line break, to
    // the side button. The rows with one caption show it on both.
    keys.Key(5, ui::VK_F2, L"Save", L"Save\nAs", true);
    keys.Key(6, ui::VK_TAB, L"Mode", false);

    Draw(keys, KeyLayout::SoftKeys);
    SoftKeyManager& soft = soft_key_manager();
    EXPECT_EQ(soft.GetKeyCaption(0), L"Stop");
    EXPECT_TRUE(soft.IsKeyEnabledAt(0));
    EXPECT_EQ(soft.GetCallbackAt(0), &esc_);
    EXPECT_EQ(soft.GetKeyCaption(5), L"Save");
    EXPECT_EQ(soft.GetCallbackAt(5), &f2_);
    EXPECT_EQ(soft.GetKeyCaption(6), L"Mode");
    EXPECT_FALSE(soft.IsKeyEnabledAt(6));

    // The same table is drawn again without being refilled: drawing must not use up its rows.
    Draw(keys, KeyLayout::SideButtons);
    EXPECT_EQ(Side(ui::VK_ESCAPE).ShownCaption(), L"Stop");
    EXPECT_TRUE(Side(ui::VK_ESCAPE).enabled);
    EXPECT_EQ(Side(ui::VK_F2).ShownCaption(), L"Save\nAs");
    EXPECT_TRUE(Side(ui::VK_F2).enabled);
    EXPECT_EQ(Side(ui::VK_TAB).ShownCaption(), L"Mode");
    EXPECT_FALSE(Side(ui::VK_TAB).enabled);
}

TEST_F(ScreenKeysTest, ARowOfOneLayoutLeavesTheOtherAlone) {
    SoftKeyManager& soft = soft_key_manager();
    BtnBar& bar = screen_button_bar();
    // These two keys are named by no row below. Their text would be lost if drawing cleared a
    // whole layout before filling in its rows.
    soft.SetKeyText(3, L"kept", true, nullptr, &own_);
    bar.SetButtonText(side_button_index(ui::VK_RETURN), nullptr, L"kept", true);

    ScreenKeys keys;
    keys.Soft(4, L"Zoom", true, &own_);
    keys.Side(ui::vk_f(6), L"Level2", true);
    // Both layouts are drawn so that each one-layout row also meets the layout it must skip.
    Draw(keys, KeyLayout::SoftKeys);
    Draw(keys, KeyLayout::SideButtons);

    EXPECT_EQ(soft.GetKeyCaption(4), L"Zoom");
    EXPECT_EQ(soft.GetCallbackAt(4), &own_);
    EXPECT_EQ(soft.GetKeyCaption(3), L"kept");
    EXPECT_EQ(Side(ui::vk_f(6)).ShownCaption(), L"Level2");
    EXPECT_EQ(Side(ui::VK_RETURN).ShownCaption(), L"kept");
}

TEST_F(ScreenKeysTest, OffRowsClearASoftKeyAndKeepASideButtonsFace) {
    SoftKeyManager& soft = soft_key_manager();
    soft.SetKeyText(2, L"Old", true, nullptr, &own_);
    screen_button_bar().SetButtonText(side_button_index(ui::VK_TAB), nullptr, L"Arrow\nMode", true);

    ScreenKeys keys;
    // The two kinds of off row differ: SoftOff removes caption, callback and enabled state, while
    // SideState changes the enabled state and leaves the caption as it was.
    keys.SoftOff({2});
    keys.SideState({ui::VK_TAB}, false);
    Draw(keys, KeyLayout::SoftKeys);
    Draw(keys, KeyLayout::SideButtons);

    EXPECT_EQ(soft.GetKeyCaption(2), L"");
    EXPECT_FALSE(soft.IsKeyEnabledAt(2));
    EXPECT_EQ(soft.GetCallbackAt(2), nullptr);
    EXPECT_EQ(Side(ui::VK_TAB).ShownCaption(), L"Arrow\nMode");
    EXPECT_FALSE(Side(ui::VK_TAB).enabled);
}

TEST_F(ScreenKeysTest, StepsRunInTheirLayoutInTableOrder) {
    std::vector<std::wstring> ran;
    ScreenKeys keys;
    keys.Step([&] { ran.push_back(L"both"); });
    // This step draws soft key 1 enabled as "from the step". The Soft row added further down names
    // the same key, so the final "Find", disabled, proves that steps and rows run in one sequence.
    keys.SoftStep([&] {
        ran.push_back(L"soft");
        soft_key_manager().SetKeyText(1, L"from the step", true, nullptr, &own_);
    });
    keys.SideStep([&] { ran.push_back(L"side"); });
    // A later row wins over what a step drew.
    keys.Soft(1, L"Find", false, &own_);

    Draw(keys, KeyLayout::SoftKeys);
    EXPECT_EQ(ran, (std::vector<std::wstring>{L"both", L"soft"}));
    EXPECT_EQ(soft_key_manager().GetKeyCaption(1), L"Find");
    EXPECT_FALSE(soft_key_manager().IsKeyEnabledAt(1));

    // Emptied so that the second drawing is judged alone; the common step has to run again in it.
    ran.clear();
    Draw(keys, KeyLayout::SideButtons);
    EXPECT_EQ(ran, (std::vector<std::wstring>{L"both", L"side"}));
}

TEST_F(ScreenKeysTest, APairReachesTheSoftKeysOnly) {
    Counted second;
    ScreenKeys keys;
    // Pair 1 covers soft keys 2 and 3, that is 1 * 2 and 1 * 2 + 1. The first flag and handler
    // belong to key 2, the second to key 3, so key 2 is enabled and key 3 is not.
    keys.SoftPair(1, L"Zoom Y", true, &own_, false, &second);
    Draw(keys, KeyLayout::SoftKeys);
    SoftKeyManager& soft = soft_key_manager();
    EXPECT_EQ(soft.PairCaption(1), L"Zoom Y");
    EXPECT_EQ(soft.GetCallbackAt(2), &own_);
    EXPECT_TRUE(soft.IsKeyEnabledAt(2));
    EXPECT_FALSE(soft.IsKeyEnabledAt(3));

    // The side button is given a text first, so that a pair drawn on the wrong layout would have
    // something to overwrite.
    screen_button_bar().SetButtonText(side_button_index(ui::VK_F2), nullptr, L"kept", true);
    Draw(keys, KeyLayout::SideButtons);
    EXPECT_EQ(Side(ui::VK_F2).ShownCaption(), L"kept");
}

}  // namespace
