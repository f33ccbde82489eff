// The page base: the registry of screens and their bars, the stacked content lists, the
// exit key, the graph heights, the classic key map with its held-arrow filter, and the
// F5 to F8 pop-up menus.

#include <gtest/gtest.h>

#include <memory>

#include "acquisition/device/audio_output.h"
#include "instrument/instrument_globals.h"
#include "core/app_constants.h"
#include "graphs/graph_page.h"
#include "platform/audio_playback/fake_playback.h"
#include "platform/ui/virtual_keys.h"
#include "screen_support.h"
#include "shell/screen.h"
#include "widgets/dialog_support.h"
#include "widgets/select_dlg.h"
#include "widgets/soft_key_manager.h"

namespace {

// Bit 30 of a key message's flags is the previous key state: set when the key was already down.
// Flags of 0 therefore mean a fresh press, and this value means auto-repeat of a held key.
constexpr uint32_t kRepeat = 1u << 30;

// Keeps the screens a test opens alive together, so tests can stack several, destroy their windows
// one by one and still read the counters of those already closed.
class ScreenTest : public test::DialogTest {
  protected:
    // The screens go first because their windows were created on the base fixture's main window.
    // The tool menu builder is registered globally, so it is cleared here to keep one test's
    // lambda from reaching the next.
    void TearDown() override {
        screens_.clear();
        set_tool_menu_builder(nullptr);
        test::DialogTest::TearDown();
    }

    // The field count is set before CreateScreen so that it is in place when the bars are built.
    // The returned reference stays valid while more screens are added, since the vector holds
    // pointers and moves only those.
    test::StubScreen& NewScreen(int barFields = 2) {
        auto screen = std::make_unique<test::StubScreen>();
        screen->barFields = barFields;
        EXPECT_TRUE(screen->CreateScreen(&recMain_));
        screens_.push_back(std::move(screen));
        harness_.RunUntilIdle();
        return *screens_.back();
    }
    // Destroys the window but not the object, which stays in screens_ until TearDown. A reference
    // held by the test can still be read afterwards.
    void Destroy(test::StubScreen& screen) {
        screen.DestroyWindow();
        harness_.RunUntilIdle();
    }

    std::vector<std::unique_ptr<test::StubScreen>> screens_;
};

// Only the top content is active: layout 2 hides what lies under it, layout 1 disables
// it; a main list under a second list is hidden in both.
TEST_F(ScreenTest, OnlyTheTopContentIsEnabledAndFocused) {
    for (const bool soft : {true, false}) {
        SCOPED_TRACE(soft ? "layout 2" : "layout 1");
        if (soft)
            UseSoftKeys();
        else
            UseClassic();
        test::StubScreen& s = NewScreen();
        // The content is stacked from the bottom up: the main list, the second list, then the F5
        // pop-up, which must end up as the only active one.
        ASSERT_TRUE(s.ReplaceContentWithList(1));
        s.SetSecondList(s.OpenPickList(6));
        s.ActivateTopContent();
        ASSERT_TRUE(s.OnF5Key());
        harness_.RunUntilIdle();
        ASSERT_NE(s.PopupList(), nullptr);
        EXPECT_TRUE(s.PopupList()->IsWindowEnabled());
        EXPECT_TRUE(s.PopupList()->IsWindowVisible());
        EXPECT_EQ(ui::Window::GetFocus(), s.PopupList());
        EXPECT_FALSE(s.MainList()->IsWindowVisible());
        if (soft) {
            EXPECT_FALSE(s.SecondList()->IsWindowVisible());
        } else {
            EXPECT_TRUE(s.SecondList()->IsWindowVisible());
            EXPECT_FALSE(s.SecondList()->IsWindowEnabled());
        }
        // The page is a layer too: while any content lies on it, it is disabled, and closing the
        // content has to enable it again.
        EXPECT_FALSE(s.IsWindowEnabled());

        // Closing everything gives the focus back to the screen, enabled.
        s.CloseAllContent();
        EXPECT_TRUE(s.IsWindowEnabled());
        EXPECT_EQ(ui::Window::GetFocus(), &s);
        Destroy(s);
        // Both layouts run inside one fixture, so the panels, the side buttons and the mode flag
        // are undone here by hand; otherwise the classic pass would start with the soft-key state
        // of the first.
        widgets::release_soft_key_panels();
        test::remove_side_buttons();
        soft_key_mode() = false;
    }
}

TEST_F(ScreenTest, DestroyingTheCurrentScreenMakesTheOlderOneCurrent) {
    UseSoftKeys();
    test::StubScreen& older = NewScreen();
    test::StubScreen& newer = NewScreen();
    EXPECT_EQ(current_screen(), &newer);
    ASSERT_EQ(screen_stack().size(), 2u);

    Destroy(newer);
    EXPECT_EQ(current_screen(), &older);
    // The address is compared, not the text: the current bar has to be the older screen's own
    // object once the newer window is gone.
    EXPECT_EQ(current_message_bar(), &older.MessageBar());
    show_status_message(L"to the older one");
    EXPECT_EQ(older.MessageBar().Message(), L"to the older one");

    Destroy(older);
    EXPECT_EQ(current_screen(), nullptr);
    EXPECT_TRUE(screen_stack().empty());
    show_status_message(L"nowhere");  // does nothing, and must not touch a freed bar
}

TEST_F(ScreenTest, BarsKeepTheirMinimumFieldCounts) {
    UseSoftKeys();
    for (const int fields : {0, 1, 3}) {
        SCOPED_TRACE(fields);
        test::StubScreen& s = NewScreen(fields);
        // The bars report their last index, so one more is the count. A page asking for 0 or 1
        // fields gets 2 in the message bar and 1 in the status bar; one asking for 3 gets 3 in
        // both.
        const int messageFields = s.MessageBar().LastFieldIndex() + 1;
        const int statusFields = s.StatusBar().LastFieldIndex() + 1;
        EXPECT_EQ(messageFields, std::max(fields, 2));
        EXPECT_EQ(statusFields, std::max(fields, 1));
        Destroy(s);
    }
}

TEST_F(ScreenTest, ExitKeyLeavesOnlyAnIdleScreen) {
    UseSoftKeys();
    test::StubScreen& s = NewScreen();
    s.busy = true;
    // Drops whatever was recorded while the screen opened, so the later checks count only the
    // messages the exit key causes.
    recMain_.appMessages.clear();
    // The key counts as handled even on a busy screen. The refusal shows in Exit's false result,
    // and in the missing deactivation and page switch.
    EXPECT_TRUE(s.OnExitKey());
    EXPECT_FALSE(s.Exit());
    harness_.RunUntilIdle();
    EXPECT_EQ(s.deactivations, 0);
    EXPECT_TRUE(recMain_.appMessages.empty());

    s.busy = false;
    EXPECT_TRUE(s.OnExitKey());
    harness_.RunUntilIdle();
    EXPECT_EQ(s.deactivations, 1);
    EXPECT_FALSE(s.lastDeactivateFinal);
    ASSERT_EQ(recMain_.appMessages.size(), 1u);
    EXPECT_EQ(recMain_.appMessages[0], Screen::kSwitchPageMessage);
    EXPECT_EQ(recMain_.appParams[0], (std::pair<uintptr_t, intptr_t>{0, 0}))
        << "0: back to the launcher";
}

// A small screen area caps every height at E = 3/2 of the free height; kinds 1 to 3 are
// one less after the cap, kinds 0 and 4 are not.
TEST_F(ScreenTest, GraphHeightsAreCappedAndKinds1To3SubtractOne) {
    UseSoftKeys();
    r6600::ScreenArea& area = r6600::screen_area();
    // The area is shrunk before the screen is created, because the screen takes its layout from
    // it.
    area.bottom = area.top + 60;
    area.height = 60;
    test::StubScreen& s = NewScreen();
    const int free = s.GetClientRect().Height() - s.StatusBar().GetNormalRect().bottom;
    // Integer arithmetic, rounding down: a free height of 41 gives 123 / 2 = 61, so the five
    // heights would be 61, 60, 60, 60, 61.
    const int e = (3 * free) / 2;
    const std::array<int32_t, 5> heights = screen_graph_heights();
    EXPECT_EQ(heights[0], e);
    EXPECT_EQ(heights[1], e - 1);
    EXPECT_EQ(heights[2], e - 1);
    EXPECT_EQ(heights[3], e - 1);
    EXPECT_EQ(heights[4], e);
}

TEST_F(ScreenTest, MinimumDynamicHeightRaisesTheDynamicKinds) {
    UseSoftKeys();
    instrument_globals().minimumDynamicHeight = 5;
    test::StubScreen& small = NewScreen();
    const std::array<int32_t, 5> before = screen_graph_heights();
    const int dynamicBefore = dynamic_graph_height();
    // The first screen is closed before the second opens, so each set of heights is read with a
    // single screen on the stack.
    Destroy(small);
    instrument_globals().minimumDynamicHeight = 300;
    NewScreen();
    const std::array<int32_t, 5> after = screen_graph_heights();
    EXPECT_EQ(dynamic_graph_height(), 300);
    // Comparing differences cancels the fixed offset of kind 1. If the dynamic height rose from
    // 120 to 300 and kind 1 from 119 to 299, both sides would be 180.
    EXPECT_EQ(after[1] - before[1], 300 - dynamicBefore) << "kind 1 follows the minimum";
    EXPECT_EQ(after[0], before[0]) << "the static kind ignores it";
    EXPECT_EQ(after[4], before[4]);
    EXPECT_GT(after[2], before[2]);
}

TEST_F(ScreenTest, ClassicKeysAreGatedByTheirSideButtons) {
    UseClassic();
    test::StubScreen& s = NewScreen();
    // A fresh screen's arrows are disabled: the key reaches no operation.
    EXPECT_FALSE(s.HandleKey(ui::VK_UP, 0));
    EXPECT_FALSE(s.Called(L"OtherKey 38"));
    // The side button's enabled state is the gate for the keyboard as well: with it on, the same
    // key passes HandleKey and arrives at the stub as code 38, VK_UP in decimal.
    screen_button_bar().EnableButton(side_button_index(ui::VK_UP), true);
    EXPECT_TRUE(s.HandleKey(ui::VK_UP, 0));
    EXPECT_TRUE(s.Called(L"OtherKey 38"));
}

TEST_F(ScreenTest, HeldArrowMovesOnThePressAndEveryFourthRepeat) {
    UseClassic();
    test::StubScreen& s = NewScreen();
    ASSERT_TRUE(s.OnF5Key());
    ASSERT_NE(s.PopupList(), nullptr);
    const unsigned start = s.PopupList()->CurrentIndex();
    std::vector<int> movedAt;
    unsigned last = start;
    // OnKey is called directly, so the side-button gate in HandleKey plays no part and only the
    // held-arrow filter decides. The stub's 20 rows leave room for all the moves made here.
    s.OnKey(ui::VK_DOWN, 0);
    if (s.PopupList()->CurrentIndex() != last)
        movedAt.push_back(0);
    last = s.PopupList()->CurrentIndex();
    for (int repeat = 1; repeat <= 12; ++repeat) {
        s.OnKey(ui::VK_DOWN, kRepeat);
        if (s.PopupList()->CurrentIndex() != last)
            movedAt.push_back(repeat);
        last = s.PopupList()->CurrentIndex();
    }
    // Entry 0 is the press itself, the others are repeat numbers. One press and twelve repeats
    // give four moves, and HeldSteps counts those moves, not the thirteen key messages.
    EXPECT_EQ(movedAt, (std::vector<int>{0, 4, 8, 12}));
    EXPECT_EQ(s.HeldSteps(), 4);
    // A fresh press acts at once and starts counting again.
    s.OnKey(ui::VK_DOWN, 0);
    EXPECT_NE(s.PopupList()->CurrentIndex(), last);
    EXPECT_EQ(s.HeldSteps(), 1);
}

TEST_F(ScreenTest, PopupTakesEnterAndEscapeButNotTheListKeys) {
    UseClassic();
    test::StubScreen& s = NewScreen();
    ASSERT_TRUE(s.OnF5Key());
    const unsigned index = s.PopupList()->CurrentIndex();
    // Tab, F2, F3 and F10. Their buttons are enabled first so that the gate cannot be what stops
    // them: the open pop-up swallows them, reporting them as handled.
    for (uint32_t key : {ui::VK_TAB, uint32_t(0x71), uint32_t(0x72), uint32_t(0x79)}) {
        screen_button_bar().EnableButton(side_button_index(key), true);
        EXPECT_TRUE(s.HandleKey(key, 0)) << key;
    }
    harness_.RunUntilIdle();
    ASSERT_NE(s.PopupList(), nullptr);
    EXPECT_EQ(s.PopupList()->CurrentIndex(), index);
    for (const wchar_t* op : {L"Tab", L"F2", L"F3", L"F10"})
        EXPECT_FALSE(s.Called(op)) << op;

    // Enter picks the current row, here the first one, whose id is 100 because the stub numbers
    // its rows from there. The page's own Enter operation must not run as well.
    EXPECT_TRUE(s.HandleKey(ui::VK_RETURN, 0));
    harness_.RunUntilIdle();
    EXPECT_EQ(s.PopupList(), nullptr);
    EXPECT_TRUE(s.Called(L"F5 item 0 100"));
    EXPECT_FALSE(s.Called(L"Enter"));

    ASSERT_TRUE(s.OnF5Key());
    EXPECT_TRUE(s.HandleKey(ui::VK_ESCAPE, 0));
    harness_.RunUntilIdle();
    EXPECT_EQ(s.PopupList(), nullptr);
    EXPECT_FALSE(s.Called(L"Esc"));
}

TEST_F(ScreenTest, SameMenuKeyClosesItsMenuAndAnotherReplacesIt) {
    UseClassic();
    test::StubScreen& s = NewScreen();
    s.OnF6Key();
    ASSERT_NE(s.PopupList(), nullptr);
    EXPECT_EQ(s.PopupList()->GetDlgCtrlID(), 2);
    // A second press closes the menu without choosing, so no sensor item may be recorded, unlike
    // closing with Enter.
    s.OnF6Key();
    harness_.RunUntilIdle();
    EXPECT_EQ(s.PopupList(), nullptr);
    EXPECT_FALSE(s.Called(L"sensor item 0"));

    s.OnF6Key();
    // No idle run comes between the two keys: the F7 menu must replace the open F6 menu at once,
    // which the control id shows by changing from 2 to 3.
    s.OnF7Key();
    ASSERT_NE(s.PopupList(), nullptr);
    EXPECT_EQ(s.PopupList()->GetDlgCtrlID(), 3);
}

TEST_F(ScreenTest, SoftKeyF8RunsTheToolMenuWithItsMessage) {
    UseSoftKeys();
    test::StubScreen& s = NewScreen();
    set_tool_menu_builder([](Screen&) { return std::vector<widgets::MainMenuEntry>{{5, 1, 1}}; });
    std::wstring shownWhileOpen;
    // OnF8Key does not return until the menu closes, so the script is set up beforehand. It reads
    // the message while the menu is open, then presses Enter to end it.
    Script([&] {
        shownWhileOpen = s.MessageBar().Message();
        harness_.Key(ui::VK_RETURN);
    });
    EXPECT_TRUE(s.OnF8Key());
    EXPECT_EQ(shownWhileOpen, L"MENU");
    ASSERT_FALSE(s.calls.empty());
    EXPECT_EQ(s.calls.back(), L"tool 0 -1");
    EXPECT_FALSE(s.MessageBar().IsWindowVisible());
}

TEST_F(ScreenTest, ToolFunctionsRunOnlyWhenOfferedWithTheirCaptionShown) {
    // The globals are shared by all tests, so a copy is taken here and put back at the end.
    const InstrumentGlobals saved = instrument_globals();
    test::StubScreen* screen = nullptr;
    std::vector<std::wstring> shownWhileRunning;
    set_tool_function_action(28, [&](Screen& s) {
        EXPECT_EQ(&s, screen);
        shownWhileRunning.push_back(s.MessageBar().Message());
    });
    UseSoftKeys();
    struct Case {
        bool touchscreen;
        bool fullScreen;
        bool offered;
    };
    // Either a touchscreen or running in a window is enough for the calculator to be offered; only
    // full screen without a touchscreen withholds it.
    for (const Case c : {Case{true, true, true}, Case{false, false, true}, Case{false, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.touchscreen << c.fullScreen);
        instrument_globals().enableTouchscreen = c.touchscreen;
        instrument_globals().virtualUseWindow = !c.fullScreen;
        test::StubScreen& s = NewScreen();
        screen = &s;
        shownWhileRunning.clear();
        EXPECT_EQ(s.IsToolFunctionAvailable(28, false), c.offered);
        // The qualified call bypasses the stub's override, which would only record the call, and
        // runs the base class's version with its availability check and caption.
        s.Screen::RunToolFunction(0, 28, L"");
        EXPECT_EQ(shownWhileRunning, c.offered ? std::vector<std::wstring>{L"Calculator"}
                                               : std::vector<std::wstring>{});
        EXPECT_FALSE(s.MessageBar().IsWindowVisible());
        Destroy(s);
    }
    // Ids outside the table are available and do nothing; a function without its action
    // is not offered.
    test::StubScreen& s = NewScreen();
    EXPECT_TRUE(s.IsToolFunctionAvailable(40, false));
    s.Screen::RunToolFunction(0, 40, L"");
    set_tool_function_action(28, nullptr);
    EXPECT_FALSE(s.IsToolFunctionAvailable(28, false));

    std::vector<ToolFunctionEntry> list;
    s.BuildToolFunctionList(list, true);
    ASSERT_EQ(list.size(), 32u);
    EXPECT_EQ(list[3].id, 5);
    EXPECT_EQ(list[21].id, 28);
    EXPECT_EQ(list[0].available, 1) << "the section mark";
    // The list keeps an entry that cannot run and marks it 0, so positions do not shift. This one
    // is 0 because its action was removed just above.
    EXPECT_EQ(list[21].available, 0);
    instrument_globals() = saved;
}

TEST_F(ScreenTest, TheCalculatorIsALayoutTwoFunction) {
    const InstrumentGlobals saved = instrument_globals();
    // Running in a window would offer the calculator in layout 2, so the classic layout is the
    // only thing left to refuse it.
    instrument_globals().virtualUseWindow = true;
    int runs = 0;
    set_tool_function_action(28, [&](Screen&) { ++runs; });
    UseClassic();
    test::StubScreen& s = NewScreen();
    EXPECT_FALSE(s.IsToolFunctionAvailable(28, false));
    s.Screen::RunToolFunction(0, 28, L"");
    EXPECT_EQ(runs, 0);
    set_tool_function_action(28, nullptr);
    instrument_globals() = saved;
}

TEST_F(ScreenTest, KeyCallbacksStepPagesAndTheAudio) {
    UseSoftKeys();
    test::StubScreen& s = NewScreen();
    // Next page skips pages that are not available and wraps after page 6: page 0's keys
    // lead to pages 2 and 5.
    s.fill = [](test::StubScreen& screen) {
        if (screen.SoftKeyPage() != 0)
            return;
        soft_key_manager().SetKeyText(2, L"Two", true, nullptr, &screen.page2Action);
        soft_key_manager().SetKeyText(5, L"Five", true, nullptr, &screen.page5Action);
    };
    s.UpdateSoftKeys();
    ASSERT_EQ(s.PageAvailable(), (std::array<uint8_t, 7>{1, 0, 1, 0, 0, 1, 0}));
    s.nextPageAction.Invoke();
    EXPECT_EQ(s.SoftKeyPage(), 2);
    s.nextPageAction.Invoke();
    EXPECT_EQ(s.SoftKeyPage(), 5);
    s.nextPageAction.Invoke();
    EXPECT_EQ(s.SoftKeyPage(), 0);
    s.fill = nullptr;
    s.UpdateSoftKeys();
    s.nextPageAction.Invoke();
    EXPECT_EQ(s.SoftKeyPage(), 0) << "back where it started";

    // The volume keys step the listening level; the mute key turns the speakers' switch,
    // and leaves a switch alone that cannot be read.
    AudioOutput::SetLevel(0);
    s.volumeUpAction.Invoke();
    s.volumeUpAction.Invoke();
    s.volumeDownAction.Invoke();
    EXPECT_EQ(AudioOutput::GetLevel(), 1);
    AudioOutput::SetLevel(0);
    // The pointer is shared so that the test can go on reading the switch and changing its
    // reachability after handing it over.
    auto mute = std::make_shared<audio_playback::FakeSpeakerMute>();
    audio_playback::use_fake_speaker_mute(mute);
    s.muteAction.Invoke();
    EXPECT_TRUE(mute->muted);
    s.muteAction.Invoke();
    EXPECT_FALSE(mute->muted);
    mute->reachable = false;
    s.muteAction.Invoke();
    // Still the two writes of the first two presses: the third could not read the switch, so it
    // wrote nothing.
    EXPECT_EQ(mute->writes, 2);
    audio_playback::use_fake_speaker_mute(nullptr);
    // The volume key is marked to repeat and the mute key is not; a repeating mute would flip the
    // switch back and forth while held.
    EXPECT_EQ(s.volumeUpAction.repeat, 1);
    EXPECT_EQ(s.muteAction.repeat, 0);
}

}  // namespace
