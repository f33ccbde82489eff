/*
 * Types into the edit field through the side buttons and checks multi-press typing, editing keys,
 * number reading and focus handling. The fixture puts the field into a recording dialog, hands the
 * keyboard to the switcher and starts on the lower-case page, so a test that needs other keys
 * changes the page or the entry mode first. A typed character stays pending and selected until its
 * time runs out or another key arrives. Time moves only through the harness, which lets the tests
 * stop one millisecond before a limit.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/gfx/brush.h"
#include "platform/gfx/font.h"
#include "platform/ui/virtual_keys.h"
#include "side_button_support.h"
#include "widgets/btn_bar.h"
#include "widgets/my_display.h"
#include "widgets_fixture.h"

namespace {

// The dialog around the field: records the keys its pre-translation sees.
class Dialog : public ui::Window {
  public:
    std::vector<uint32_t> pretranslated;
    std::vector<std::pair<uintptr_t, intptr_t>> focus_notes;

    bool PreTranslateMessage(ui::Message& m) override {
        if (m.id == ui::WM_KEYDOWN || m.id == ui::WM_SYSKEYDOWN)
            pretranslated.push_back(m.key_code);
        // Returning false lets the key go on to its normal handling, so recording does not change
        // what the tests observe.
        return false;
    }

  protected:
    intptr_t OnMessage(ui::Message& m) override {
        if (m.id == MyDisplay::kFocusMessage)
            focus_notes.emplace_back(m.wparam, m.lparam);
        return 0;
    }
};

constexpr uint32_t kAbc2 = 0x72;  // F3: typing key 2
constexpr uint32_t kDef3 = 0x74;  // F5: typing key 3
constexpr uint32_t kOne = 0x71;   // F2: typing key 1

class MyDisplayTest : public test::WidgetsTest {
  protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        SetGlobal(L"facelift", L"1");
        StartLayout();
        start_side_buttons(&main_);
        ASSERT_TRUE(dialog_.Create(L"Wnd", L"", ui::WS_CHILD | ui::WS_VISIBLE, {200, 50, 600, 400},
                                   &main_, 0));
        switcher_.TakeOver();
        // The text pages have to be set up before page 1 is chosen and before the field receives
        // keys.
        dialog_button_bar().SetupTextEntry(true, nullptr, true, true);
        dialog_button_bar().SetPage(1);  // lower case
        // The first brush, yellow, is for the field with focus and the second, white, for the
        // field without it.
        ASSERT_TRUE(field_.Create(
            &dialog_, gfx::Font::Create(L"Arial", 20), 0, gfx::Brush::Create({255, 255, 0}),
            gfx::Brush::Create({255, 255, 255}), 0, 0, 10, 10, 300, 30, false, true));
        field_.SetFocus();
        harness_.RunUntilIdle();
    }
    void TearDown() override {
        // Taken down in reverse: the windows go first, while the switcher and the side buttons
        // they use still exist, and the base fixture goes last.
        field_.DestroyWindow();
        dialog_.DestroyWindow();
        switcher_.Restore();
        test::remove_side_buttons();
        WidgetsTest::TearDown();
    }
    std::pair<int, int> Sel(const MyDisplay& f) const {
        int s = 0, e = 0;
        f.GetSel(s, e);
        return {s, e};
    }
    std::pair<int, int> Sel() const { return Sel(field_); }
    bool FieldHasTimers() const {
        // Counts just the timers that belong to the field, since other windows may have their own.
        for (const auto& t : harness_.LiveTimers()) {
            if (t.window == field_.Handle())
                return true;
        }
        return false;
    }

    Dialog dialog_;
    MyDisplay field_;
    BtnKeyboardSwitcher switcher_;
};

TEST_F(MyDisplayTest, RepeatedPressesCycleAndCommitASecondAfterRelease) {
    // Each press follows the release before it by 400 ms, within the second allowed, so the three
    // presses step through d, e and f in one place. After the loop 400 ms have already passed
    // since the last release.
    for (int i = 0; i < 3; ++i) {
        harness_.Key(kDef3, 100);
        harness_.Advance(400);
    }
    EXPECT_EQ(field_.GetWindowText(), L"f");
    EXPECT_EQ(Sel(), std::make_pair(0, 1));  // still pending, shown selected
    harness_.Advance(599);                   // 999 ms after the last release
    EXPECT_EQ(Sel(), std::make_pair(0, 1));
    harness_.Advance(1);
    EXPECT_EQ(field_.GetWindowText(), L"f");
    EXPECT_EQ(Sel(), std::make_pair(1, 1));
    // -1 means that no key is pending.
    EXPECT_EQ(field_.PendingKey(), -1);
}

TEST_F(MyDisplayTest, AnotherKeyCommitsThePendingCharacterAtOnce) {
    harness_.Key(kAbc2);
    harness_.Key(kDef3);
    EXPECT_EQ(field_.GetWindowText(), L"ad");
    // The a is committed at once and the d is pending: the selection from 1 to 2 covers just the
    // new character.
    EXPECT_EQ(Sel(), std::make_pair(1, 2));
    EXPECT_EQ(field_.PendingKey(), 3);
}

TEST_F(MyDisplayTest, HoldingAKeyStepsAfterTwoSecondsThenEveryHalfSecond) {
    harness_.KeyDown(kAbc2);
    EXPECT_EQ(field_.GetWindowText(), L"a");
    harness_.Advance(1999);  // the keyboard's own repeats are swallowed meanwhile
    EXPECT_EQ(field_.GetWindowText(), L"a");
    harness_.Advance(1);
    EXPECT_EQ(field_.GetWindowText(), L"b");
    harness_.Advance(500);
    EXPECT_EQ(field_.GetWindowText(), L"c");
    // Two steps of 500 ms: from c to 2, then round to a.
    harness_.Advance(1000);  // wraps: "abc2" has four characters
    EXPECT_EQ(field_.GetWindowText(), L"a");
    harness_.KeyUp(kAbc2);
    // The release ends the stepping and starts the usual second, after which the character is
    // committed and the caret stands behind it.
    harness_.Advance(1000);
    EXPECT_EQ(Sel(), std::make_pair(1, 1));
}

TEST_F(MyDisplayTest, OneCharacterKeyInsertsAtOnceWithoutTimers) {
    dialog_button_bar().SetupNumericEntry(true, false);
    dialog_button_bar().SetPage(0);
    harness_.Key(kAbc2);  // "2" alone
    harness_.Key(kOne);   // "1" alone
    EXPECT_EQ(field_.GetWindowText(), L"21");
    EXPECT_EQ(Sel(), std::make_pair(2, 2));
    // A key with a single character leaves nothing to choose, so nothing is pending and no timer
    // runs.
    EXPECT_FALSE(FieldHasTimers());
    // Key 0 carries "0.-e": pending, then committed by the one-character key.
    harness_.Key(ui::VK_DOWN);
    // The second press moves from 0 to the point, the second character of the key.
    harness_.Key(ui::VK_DOWN);
    EXPECT_EQ(field_.GetWindowText(), L"21.");
    harness_.Key(kOne);
    EXPECT_EQ(field_.GetWindowText(), L"21.1");
}

TEST_F(MyDisplayTest, NavigationPageEditsAndUpIsBackspaceOnEveryPage) {
    field_.SetText(L"abc");
    field_.SetSel(3, 3);
    // One backspace on each of the pages 0, 1 and 2 empties the three characters, so a page on
    // which Up did something else would leave text behind.
    for (int page = 0; page < 3; ++page) {
        dialog_button_bar().SetPage(page);
        harness_.Key(ui::VK_UP);
    }
    EXPECT_EQ(field_.GetWindowText(), L"");

    field_.SetText(L"abc");
    field_.SetSel(1, 1);
    dialog_button_bar().SetPage(2);
    harness_.Key(ui::VK_DOWN);  // Delete
    EXPECT_EQ(field_.GetWindowText(), L"ac");

    MyDisplay notes;
    ASSERT_TRUE(notes.Create(&dialog_, gfx::Font::Create(L"Arial", 20), 0, nullptr, nullptr, 0, 0,
                             10, 60, 300, 120, true, false));
    notes.AppendLine(L"ab");
    notes.AppendLine(L"cd");
    EXPECT_EQ(notes.GetWindowText(), L"ab\r\ncd");
    // The line break counts as two characters, so the text is 6 long and the caret starts at its
    // end. Up keeps column 2 and reaches position 2; down returns to 2 + 2 + 2 = 6.
    notes.SetFocus();
    harness_.Key(ui::VK_F2);  // caret up
    EXPECT_EQ(Sel(notes), std::make_pair(2, 2));
    harness_.Key(ui::vk_f(3));  // caret down
    EXPECT_EQ(Sel(notes), std::make_pair(6, 6));
}

TEST_F(MyDisplayTest, DisabledKeysAreSwallowedAndControllerKeysGoOn) {
    dialog_button_bar().EnableButton(4, false, 1);  // F3 on the lower-case page
    harness_.Key(kAbc2);
    EXPECT_EQ(field_.GetWindowText(), L"");
    field_.SetText(L"xy");
    field_.SetSel(0, 0);
    dialog_button_bar().SetPage(2);
    dialog_button_bar().EnableButton(13, false, 2);  // DOWN (Delete) on the editing page
    harness_.Key(ui::VK_DOWN);
    EXPECT_EQ(field_.GetWindowText(), L"xy");

    // Controller key 13 arrives as F13. The field does not use it up, so the dialog's
    // pre-translation sees it exactly once.
    harness_.ControllerKey(13);
    EXPECT_EQ(std::count(dialog_.pretranslated.begin(), dialog_.pretranslated.end(), ui::VK_F13),
              1);
    // F10 switches the page.
    dialog_button_bar().SetPage(0);
    harness_.Key(ui::VK_F10);
    EXPECT_EQ(dialog_button_bar().CurrentPage(), 1);
}

TEST_F(MyDisplayTest, NumbersAreReadWithoutLocaleOrNonFiniteValues) {
    // GetDouble reports unreadable input as the largest double, not as zero or NaN. Text after a
    // number is ignored, so 3.5x reads as 3.5, while 1e999 overflows and counts as invalid.
    const double invalid = std::numeric_limits<double>::max();
    const struct {
        const wchar_t* text;
        double value;
    } cases[] = {{L"3.5x", 3.5},    {L" -2e3", -2000.0}, {L"nan", invalid},  {L"inf", invalid},
                 {L"abc", invalid}, {L"", invalid},      {L"1e999", invalid}};
    for (const auto& c : cases) {
        field_.SetText(c.text);
        EXPECT_EQ(field_.GetDouble(), c.value) << c.text;
    }
    // The start value shows that a failed GetInt leaves its argument alone. 99999999999 does not
    // fit into an int, x1 has no number at its start, and -42 apples is read up to the space.
    int v = 7;
    field_.SetText(L"99999999999");
    EXPECT_FALSE(field_.GetInt(v));
    EXPECT_EQ(v, 7);
    field_.SetText(L"x1");
    EXPECT_FALSE(field_.GetInt(v));
    field_.SetText(L"-42 apples");
    EXPECT_TRUE(field_.GetInt(v));
    EXPECT_EQ(v, -42);
}

TEST_F(MyDisplayTest, FocusIsAnnouncedAndChoosesTheBrush) {
    // Setting up the fixture has already moved the focus, so the notes of that are dropped first.
    dialog_.focus_notes.clear();
    dialog_.SetFocus();
    harness_.RunUntilIdle();
    field_.SetFocus();
    harness_.RunUntilIdle();
    ASSERT_EQ(dialog_.focus_notes.size(), 2u);
    // wparam is the field's handle and lparam tells the direction: 1 when the field loses the
    // focus, 0 when it gets it.
    EXPECT_EQ(dialog_.focus_notes[0], std::make_pair(uintptr_t(field_.Handle()), intptr_t(1)));
    EXPECT_EQ(dialog_.focus_notes[1], std::make_pair(uintptr_t(field_.Handle()), intptr_t(0)));
    const gfx::Rect r = field_.GetWindowRect();
    // A point near the bottom right corner is away from the empty field's caret and shows the
    // plain background brush.
    EXPECT_EQ(harness_.Screen().GetPixel(r.right - 3, r.bottom - 3), gfx::Colour(255, 255, 0));
    dialog_.SetFocus();
    harness_.RunUntilIdle();
    EXPECT_EQ(harness_.Screen().GetPixel(r.right - 3, r.bottom - 3), gfx::Colour(255, 255, 255));
}

TEST_F(MyDisplayTest, SoftKeyLayoutWithOneLayerHasNoModeSwitchKey) {
    soft_key_mode() = true;
    MyDisplay f;
    ASSERT_TRUE(f.Create(&dialog_, nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 10, 10, false, false));
    // With the layers reset there is nothing to switch between, hence key 0. The same field
    // answers TAB once layers are set, so the keyboard follows the manager's current state and not
    // the one at creation.
    soft_key_manager().Reset();
    EXPECT_EQ(f.Keyboard()->ModeSwitchKey(), 0u);
    set_typing_layers(L"", false, true, true, true);
    EXPECT_EQ(f.Keyboard()->ModeSwitchKey(), uint32_t(ui::VK_TAB));
    EXPECT_TRUE(f.Keyboard()->IsNavigationMode(2));
    EXPECT_FALSE(f.Keyboard()->IsNavigationMode(1));
}

}  // namespace
