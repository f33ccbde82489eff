/*
 * Presses the side buttons with the harness's pointer and clock and checks the key messages that
 * arrive at the focus window, as well as the faces the buttons show. Two bars hold the content,
 * one for the screen and one for dialogs; the windows show the current page of the active bar.
 * BtnKeyboardSwitcher makes the dialog bar active with TakeOver and puts the former state back
 * with Restore, and such pairs must nest. Bars and windows are shared objects that outlive a test,
 * so each fixture clears them in TearDown.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/virtual_keys.h"
#include "side_button_support.h"
#include "texts/button_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/drawing_style_names.h"
#include "widgets_fixture.h"

namespace {

// A window that takes the focus and records the keys that reach it, with the time.
class KeySink : public ui::Window {
  public:
    struct Key {
        uint32_t message;
        uint32_t code;
        intptr_t lparam;
        int64_t at_ms;
    };
    std::vector<Key> keys;
    // Must be set before a key arrives, since Record reads the clock through it.
    const ui::Harness* harness = nullptr;

  protected:
    void OnKeyDown(const ui::Message& m) override { Record(m); }
    void OnKeyUp(const ui::Message& m) override { Record(m); }

  private:
    void Record(const ui::Message& m) {
        keys.push_back({m.id, m.key_code, m.lparam, harness->Now()});
    }
};

bool SamePixels(const gfx::Image& a, const gfx::Image& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y))
                return false;
    return true;
}

class SideButtonsTest : public test::WidgetsTest {
  protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // Set before StartLayout, because the layout depends on it: the last fixture leaves it out
        // and gets buttons without any area.
        SetGlobal(L"facelift", L"1");
        StartLayout();
        start_side_buttons(&main_);
        sink_.harness = &harness_;
        ASSERT_TRUE(sink_.Create(L"Wnd", L"", ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP,
                                 {300, 300, 310, 310}, &main_, 99));
        // Keys go to the window with the focus. Running until idle afterwards clears what the
        // creation has queued before a test looks.
        sink_.SetFocus();
        harness_.RunUntilIdle();
    }
    void TearDown() override {
        test::remove_side_buttons();
        WidgetsTest::TearDown();
    }
    CMyButton& Button(int index) { return side_button_windows().At(index); }
    gfx::Point Centre(int index) {
        const gfx::Rect r = Button(index).GetWindowRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The lparam tells the presses apart: 0 for a first key-down, and for a repeat 0x40000000, the
    // bit Windows sets when the key was already down.
    size_t Count(uint32_t message, intptr_t lparam) const {
        size_t n = 0;
        for (const auto& k : sink_.keys)
            n += k.message == message && k.lparam == lparam;
        return n;
    }

    KeySink sink_;
};

constexpr int kF2Button = 3;
constexpr int kUpButton = 14;
constexpr int kTabButton = 1;
constexpr int kF3Button = 4;  // typing key 2

TEST_F(SideButtonsTest, TapPostsOneKeyDownAndOneKeyUpToTheFocusWindow) {
    harness_.PointerDown(Centre(kF2Button));
    harness_.Advance(200);
    harness_.PointerUp(Centre(kF2Button));
    // The long wait after the release would show any repeat or second key-up that came late.
    harness_.Advance(1000);
    ASSERT_EQ(sink_.keys.size(), 2u);
    EXPECT_EQ(sink_.keys[0].message, ui::WM_KEYDOWN);
    EXPECT_EQ(sink_.keys[0].code, 113u);
    EXPECT_EQ(sink_.keys[0].lparam, 0);
    EXPECT_EQ(sink_.keys[1].message, ui::WM_KEYUP);
    EXPECT_EQ(sink_.keys[1].code, 113u);
    EXPECT_TRUE(
        harness_.LiveTimers().empty() ||
        std::none_of(harness_.LiveTimers().begin(), harness_.LiveTimers().end(),
                     [&](const auto& t) { return t.window == Button(kF2Button).Handle(); }));
}

TEST_F(SideButtonsTest, HeldArrowRepeatsEvery30MsAfterHalfASecond) {
    harness_.PointerDown(Centre(kUpButton));
    harness_.Advance(1000);
    harness_.PointerUp(Centre(kUpButton));
    ASSERT_FALSE(sink_.keys.empty());
    EXPECT_EQ(sink_.keys.front().lparam, 0);
    EXPECT_EQ(Count(ui::WM_KEYDOWN, 0), 1u);
    std::vector<int64_t> repeats;
    for (const auto& k : sink_.keys) {
        if (k.message == ui::WM_KEYDOWN && k.lparam == 0x40000000)
            repeats.push_back(k.at_ms);
    }
    // The repeats come at 530, 560 and so on to 980, which makes (980 - 530) / 30 + 1 = 16. The
    // next one would fall at 1010, after the release at 1000.
    ASSERT_EQ(repeats.size(), 16u);
    EXPECT_EQ(repeats.front(), 530);
    EXPECT_EQ(repeats.back(), 980);
    EXPECT_EQ(Count(ui::WM_KEYUP, 0), 1u);
    EXPECT_EQ(sink_.keys.back().message, ui::WM_KEYUP);
    EXPECT_EQ(sink_.keys.back().at_ms, 1000);
}

TEST_F(SideButtonsTest, HeldNonRepeatingButtonEndsItsPressAtHalfASecond) {
    ASSERT_EQ(Button(kTabButton).Face().repeat, 0);
    harness_.PointerDown(Centre(kTabButton));
    harness_.Advance(800);
    ASSERT_EQ(sink_.keys.size(), 2u);
    EXPECT_EQ(sink_.keys[1].message, ui::WM_KEYUP);
    EXPECT_EQ(sink_.keys[1].at_ms, 500);
    // The press already ended at 500, yet the real release still sends a key-up, so a receiver
    // gets two of them for one key-down.
    harness_.PointerUp(Centre(kTabButton));
    ASSERT_EQ(sink_.keys.size(), 3u);
    EXPECT_EQ(sink_.keys[2].message, ui::WM_KEYUP);
}

TEST_F(SideButtonsTest, ReleaseOutsideTheButtonStillEndsThePress) {
    harness_.PointerDown(Centre(kUpButton));
    harness_.PointerMove({400, 300});
    harness_.PointerUp({400, 300});
    const size_t after_release = sink_.keys.size();
    harness_.Advance(1000);
    EXPECT_EQ(sink_.keys.size(), after_release);  // no repeats after the release
    ASSERT_EQ(after_release, 2u);
    EXPECT_EQ(sink_.keys[1].message, ui::WM_KEYUP);
}

TEST_F(SideButtonsTest, DisabledButtonShowsOnlyItsFaceAndLongCaptionsTakeTheSmallFont) {
    BtnBar& bar = screen_button_bar();
    bar.SetButtonText(kF2Button, nullptr, L"", false);
    harness_.RunUntilIdle();
    // The reference picture is the disabled button with no caption. WWW must leave it unchanged
    // while disabled and alter it once enabled, which shows that the caption is kept and merely
    // not drawn.
    const gfx::Image bare = harness_.Snapshot(Button(kF2Button));
    bar.SetButtonText(kF2Button, nullptr, L"WWW", false);
    harness_.RunUntilIdle();
    EXPECT_TRUE(SamePixels(harness_.Snapshot(Button(kF2Button)), bare));
    bar.EnableButton(kF2Button, true);
    harness_.RunUntilIdle();
    EXPECT_FALSE(SamePixels(harness_.Snapshot(Button(kF2Button)), bare));
    EXPECT_EQ(Button(kF2Button).CaptionFont(), drawing_style().Fonts[style::KeyFont]);

    // One long word offers no place to break, so the small font is chosen; the checks below cover
    // a word that is too wide even then.
    bar.SetButtonText(kF2Button, nullptr, L"Unbelievablylongcaptionword", true);
    EXPECT_EQ(Button(kF2Button).CaptionFont(), drawing_style().Fonts[style::SmallKeyFont]);
    // Clipped to the space beside the picture.
    const gfx::Rect client = Button(kF2Button).GetClientRect();
    EXPECT_LE(Button(kF2Button).CaptionRect().right, client.right);
    EXPECT_GE(Button(kF2Button).CaptionRect().left, client.left);
}

TEST_F(SideButtonsTest, OnlyTheActiveBarAndCurrentPageReachTheWindows) {
    BtnBar& screen = screen_button_bar();
    screen.Reset(2);
    screen.SetButtonText(kF2Button, nullptr, L"one", true, 1);
    EXPECT_EQ(Button(kF2Button).Face().caption, L"");
    screen.SetPage(1);
    EXPECT_EQ(Button(kF2Button).Face().caption, L"one");
    screen.SetPage(5);  // beyond the page count
    EXPECT_EQ(screen.CurrentPage(), 1);
    // A reset keeps the current page and shows its cleared content.
    screen.Reset(1);
    EXPECT_EQ(screen.CurrentPage(), 1);
    // A null reference empties the own caption; SetButtonText clears the reference.
    screen.SetButtonText(kF2Button, nullptr, L"x", true);
    screen.SetButton(kF2Button, nullptr, nullptr, true);
    EXPECT_EQ(screen.Button(kF2Button).caption, L"");
    screen.SetButton(kF2Button, nullptr, &texts::Buttons().Ok, true);
    screen.SetButtonText(kF2Button, nullptr, L"y", true);
    EXPECT_EQ(screen.Button(kF2Button).captionRef, nullptr);
    // Arrows repeat after a page reset, others not.
    EXPECT_EQ(screen.Button(kUpButton).repeat, 1);
    EXPECT_EQ(screen.Button(kTabButton).repeat, 0);

    BtnKeyboardSwitcher s;
    s.TakeOver();
    // With the dialog bar active, writing to the screen bar must not change what the windows show.
    dialog_button_bar().Reset(1);
    screen.SetButtonText(kF2Button, nullptr, L"hidden", true);
    EXPECT_NE(Button(kF2Button).Face().caption, L"hidden");
    s.Restore();
}

TEST_F(SideButtonsTest, IsKeyEnabledReadsTheWindowAndAnswersTrueForOtherKeys) {
    BtnBar& bar = screen_button_bar();
    bar.Reset(1);  // every button disabled
    // With all buttons disabled, a true answer here cannot come from the state of a button.
    for (uint32_t key : {ui::vk_f(1), ui::vk_f(4), ui::vk_f(11), ui::vk_f(12), uint32_t('A')})
        EXPECT_TRUE(bar.IsKeyEnabled(key)) << key;
    EXPECT_FALSE(bar.IsKeyEnabled(ui::VK_F2));
    // The model of page 1 says enabled, but the window shows page 0.
    bar.Reset(2);
    bar.EnableButton(kF2Button, true, 1);
    EXPECT_FALSE(bar.IsKeyEnabled(ui::VK_F2));
}

TEST_F(SideButtonsTest, TextEntryPagesCarryCaptionsAndCharacters) {
    BtnKeyboardSwitcher s;
    s.TakeOver();
    BtnBar& bar = dialog_button_bar();
    // The second argument lists letters to leave out: without b, key 2 yields AC2 and ac2, and
    // without e, key 3 yields DF3. A caption puts the digit first and the letters below it.
    bar.SetupTextEntry(true, L"be", false, true);
    EXPECT_EQ(bar.PageCount(), 3);
    EXPECT_EQ(bar.Button(0, 0).caption, L"Shift\nA/a/<->");
    EXPECT_EQ(bar.Button(0, 2).caption, L"Shift\nA/a/<->");
    EXPECT_EQ(bar.Button(kF3Button, 0).caption, L"2\nAC");  // key 2 ("abc2")
    EXPECT_EQ(bar.Button(kF3Button, 1).caption, L"2\nac");
    EXPECT_EQ(bar.UpperKeys()[2].characters, L"AC2");
    EXPECT_EQ(bar.LowerKeys()[2].characters, L"ac2");
    EXPECT_EQ(bar.UpperKeys()[3].characters, L"DF3");
    EXPECT_EQ(Button(kF3Button).Face().caption, L"2\nAC");
    EXPECT_EQ(bar.Button(13, 2).captionRef, &texts::Buttons().Delete);
    EXPECT_EQ(bar.Button(14, 0).captionRef, &texts::Buttons().BackSpace);

    // With no letters left out and the last argument false, there is no third page and the Shift
    // caption no longer lists the pages.
    bar.SetupTextEntry(true, nullptr, false, false);
    EXPECT_EQ(bar.PageCount(), 2);
    EXPECT_EQ(bar.Button(0, 0).caption, L"Shift");

    bar.SetupNumericEntry(false, true);
    // With the second argument true, key 0 gives point and colon after the digit; with false it
    // gives point, minus and e.
    EXPECT_EQ(bar.UpperKeys()[0].characters, L"0.:");
    EXPECT_EQ(bar.Button(13, 0).secondCaption, L".:");
    EXPECT_EQ(bar.Button(13, 0).font, drawing_style().Fonts[style::LargeKeyFont]);
    EXPECT_FALSE(bar.Button(kTabButton, 0).enabled);
    bar.SetupNumericEntry(false, false);
    EXPECT_EQ(bar.LowerKeys()[0].characters, L"0.-e");
    EXPECT_EQ(bar.LowerKeys()[5].characters, L"5");
    s.Restore();

    // These keys share the answer 12, whereas Down and Left below stand for the typing keys 0 and
    // 9.
    for (uint32_t key : {ui::VK_RETURN, ui::VK_ESCAPE, ui::VK_TAB, ui::VK_UP, ui::VK_F10})
        EXPECT_EQ(key_char_index(key), 12) << key;
    EXPECT_EQ(key_char_index(ui::VK_DOWN), 0);
    EXPECT_EQ(key_char_index(ui::VK_LEFT), 9);
}

TEST_F(SideButtonsTest, NestedTakeOversRestoreInReverseOrder) {
    screen_button_bar().SetButtonText(kF2Button, nullptr, L"screen", true);
    harness_.RunUntilIdle();
    // Each level is captured before the next one takes over, to be compared after the matching
    // Restore.
    const gfx::Image screen_column = harness_.Snapshot(Button(kF2Button));

    BtnKeyboardSwitcher outer;
    outer.TakeOver();
    BtnBar& bar = dialog_button_bar();
    bar.SetupTextEntry(true, nullptr, true, true);
    bar.SetPage(2);
    harness_.RunUntilIdle();
    const gfx::Image outer_f2 = harness_.Snapshot(Button(kF2Button));
    EXPECT_EQ(Button(kF2Button).Face().picture, shared_button_pictures().upMirrored);
    {
        BtnKeyboardSwitcher inner;
        inner.TakeOver();
        // This overwrites the very bar the outer level is using and cuts it to one page. Restore
        // must therefore bring back the content, the page count and the page shown, not just which
        // bar is active.
        bar.SetDialogButtons(true, true, true, true);
        harness_.RunUntilIdle();
        EXPECT_EQ(bar.PageCount(), 1);
        EXPECT_EQ(Button(12).Face().captionRef, &texts::Buttons().Ok);
        inner.Restore();
    }
    harness_.RunUntilIdle();
    EXPECT_EQ(bar.PageCount(), 3);
    EXPECT_EQ(bar.CurrentPage(), 2);
    EXPECT_EQ(Button(kF2Button).Face().picture, shared_button_pictures().upMirrored);
    EXPECT_TRUE(SamePixels(harness_.Snapshot(Button(kF2Button)), outer_f2));

    // The outer Restore comes last and hands the windows back to the screen bar, whose text was
    // not touched in between.
    outer.Restore();
    harness_.RunUntilIdle();
    EXPECT_FALSE(dialog_bar_active());
    EXPECT_EQ(Button(kF2Button).Face().caption, L"screen");
    EXPECT_TRUE(SamePixels(harness_.Snapshot(Button(kF2Button)), screen_column));
}

}  // namespace

namespace {

// Has no SetUp of its own, so that the test starts the layout itself, without the facelift
// setting.
class SoftKeyLayoutSideButtonsTest : public test::WidgetsTest {
  protected:
    void TearDown() override {
        test::remove_side_buttons();
        WidgetsTest::TearDown();
    }
};

TEST_F(SoftKeyLayoutSideButtonsTest, WindowsExistWithoutAreaAndTheBarsAreStillWritten) {
    StartLayout();  // the soft-key layout
    start_side_buttons(&main_);
    for (int i = 0; i < BtnWindows::kCount; ++i) {
        ASSERT_TRUE(side_button_windows().At(i).IsWindow());
        EXPECT_TRUE(side_button_windows().At(i).GetClientRect().IsEmpty());
    }
    // Window 3 has no area but still takes its face from the bar, so code that writes captions
    // need not ask which layout is in use.
    screen_button_bar().SetButtonText(3, nullptr, L"F2 text", true);
    EXPECT_EQ(side_button_windows().At(3).Face().caption, L"F2 text");
    harness_.RunUntilIdle();
}

}  // namespace
