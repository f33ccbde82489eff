// The calculator menu, its host dialog and the keypad pages, driven headless.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/pages/calculator_dialog.h"
#include "calculator/pages/calculator_menu_dialog.h"
#include "calculator/pages/scien_calculator_layer.h"
#include "core/app_constants.h"
#include "widgets/dialog_support.h"
#include "widgets/text_cells.h"

namespace {

// Runs the menu and the keypad pages in real modal loops, feeds them scripted taps, keys and timer
// steps, and checks display lines, key states and the code the dialog returns. The script is
// handed over before DoModal and runs inside its loop, so the tests copy what they see into locals
// there and mostly compare after the dialog has closed. A key is found by its caption and tapped
// at its centre in screen coordinates. The closing codes tell the exits apart: 2 for Escape and
// Home, 1 for Enter on a plain page.
class CalculatorPagesTest : public test::DialogTest {
  protected:
    // The centre of the key in screen coordinates.
    static gfx::Point Centre(const StdCalculatorLayer& page, const std::wstring& caption) {
        const widgets::CalcKey* key = page.FindKey(caption);
        EXPECT_NE(key, nullptr) << "no key";
        // EXPECT_NE records a failure but does not stop, so a missing key falls back to a default
        // rectangle instead of dereferencing null.
        const gfx::Rect r = key ? key->Rect() : gfx::Rect();
        return page.ClientToScreen(gfx::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    // Each caption is looked up when its tap is made, while the queue is run to idle once, after
    // the last tap. Read the display only after this returns.
    void TapKeys(const StdCalculatorLayer& page, const std::vector<std::wstring>& captions) {
        for (const std::wstring& c : captions)
            harness_.Tap(Centre(page, c));
        harness_.RunUntilIdle();
    }
    // Runs the page in its dialog; actions run in its modal loop.
    int RunPage(CalculatorLayer& page, std::function<void()> actions) {
        Script(std::move(actions));
        CalculatorDialog dialog(&page);
        const int code = dialog.DoModal();
        // The page belongs to the caller and its window can outlast the modal loop, so it is
        // destroyed here while the dialog object still exists.
        if (page.IsWindow())
            page.DestroyWindow();
        return code;
    }
};

// A menu that records the cells it built.
class ProbeMenu : public CalculatorMenuDialog {
  public:
    std::vector<std::pair<int, std::wstring>> cells;  // column, text
    int minimumColumnWidth = 0;

  protected:
    // The base call must come first because it fills the box. The cells are copied as plain values
    // so that the test can compare them after the menu has closed.
    void BuildMenu() override {
        CalculatorMenuDialog::BuildMenu();
        minimumColumnWidth = box.MinimumColumnWidth();
        for (unsigned i = 0; i < box.Count(); ++i)
            cells.emplace_back(box.GetCell(i)->column, box.GetCell(i)->Text());
    }
};

TEST_F(CalculatorPagesTest, MenuListsThePagesInTwoHalfWidthColumns) {
    UseSoftKeys();
    ProbeMenu menu;
    // No actions are needed: Escape alone ends the menu, with code 2.
    Script({}, ui::VK_ESCAPE);
    EXPECT_EQ(menu.DoModal(), 2);
    EXPECT_EQ(menu.minimumColumnWidth, r6600::screen_area().width / 2);
    // The comparison covers order as well as text. Headings are cells too, so column 0 holds one
    // heading and three pages, column 1 one heading and four.
    const std::vector<std::pair<int, std::wstring>> expected{
        {0, L"CALCULATOR"},
        {0, L"Standard Calculator"},
        {0, L"Scientific Calculator"},
        {0, L"Units Converter"},
        {1, L"VIBRATION CALCULATOR"},
        {1, L"Vibration Units Converter"},
        {1, L"Bearings Calculator"},
        {1, L"Belt Frequency Calculator"},
        {1, L"Gearbox Calculator"},
    };
    EXPECT_EQ(menu.cells, expected);
    // No page belongs to 4: creation gives null, and running it gives 0, which differs from the 1
    // and 2 of a page that was opened and closed.
    EXPECT_EQ(CalculatorMenuDialog::CreatePage(4), nullptr);
    EXPECT_EQ(CalculatorMenuDialog::RunPage(4), 0);
}

TEST_F(CalculatorPagesTest, ScientificPageEvaluatesInDegreesAndEscapeClearsThenCloses) {
    UseSoftKeys();
    ScienCalculatorLayer page;
    std::wstring shown, afterEscape;
    bool openAfterFirstEscape = false;
    const int code = RunPage(page, [&] {
        // The result depends on the angle unit: sin 30 is 0.5 in degrees but about -0.988 in
        // radians.
        TapKeys(page, {L"sin", L"3", L"0", L"="});
        shown = page.MainLine().Text();
        harness_.Key(ui::VK_ESCAPE);
        afterEscape = page.MainLine().Text();
        // The depth has to be read inside the loop, between the two Escapes, because the dialog is
        // gone once RunPage returns.
        openAfterFirstEscape = Depth() == 1;
        harness_.Key(ui::VK_ESCAPE);
    });
    EXPECT_EQ(code, 2);
    EXPECT_EQ(shown, L"0.5");
    EXPECT_TRUE(openAfterFirstEscape);
    // A cleared line may be empty or show a lone 0; both are accepted.
    EXPECT_TRUE(afterEscape.empty() || afterEscape == L"0")
        << std::string(afterEscape.begin(), afterEscape.end());
}

TEST_F(CalculatorPagesTest, HomeClosesAndPostsTheSoftKeyUpdateEnterClosesPlainPages) {
    UseSoftKeys();
    {
        StdCalculatorLayer page;
        // Both the posted queue and the recorded list are emptied, so a match below can only come
        // from this Home key.
        harness_.ClearPostedAppMessages();
        recMain_.appMessages.clear();
        EXPECT_EQ(RunPage(page, [&] { harness_.Key(ui::VK_HOME); }), 2);
        // The message is posted, not sent, so it may still be queued when the dialog has returned.
        // Running to idle delivers it to the recording main window before the search.
        harness_.RunUntilIdle();
        EXPECT_NE(std::find(recMain_.appMessages.begin(), recMain_.appMessages.end(),
                            kHomeRequestMessage),
                  recMain_.appMessages.end());
    }
    {
        // The base page passes escape on to the dialog; enter closes with 1.
        CalculatorLayer plain;
        EXPECT_EQ(RunPage(plain, [&] { harness_.Key(ui::VK_RETURN); }), 1);
        CalculatorLayer again;
        EXPECT_EQ(RunPage(again, [&] { harness_.Key(ui::VK_ESCAPE); }), 2);
    }
}

TEST_F(CalculatorPagesTest, ButtonBarCancelClosesThePage) {
    UseClassic();
    StdCalculatorLayer page;
    // Nothing has been typed, so one Escape is enough; the scientific page above, with an
    // expression on it, needs two.
    EXPECT_EQ(RunPage(page, [&] { harness_.Key(ui::VK_ESCAPE); }), 2);
}

TEST_F(CalculatorPagesTest, HeldBackspaceRepeatsAndSlidingOffCancelsAKey) {
    UseSoftKeys();
    StdCalculatorLayer page;
    std::vector<std::wstring> seen;
    std::wstring afterSlideOff, afterSlideBack;
    RunPage(page, [&] {
        TapKeys(page, {L"1", L"2", L"3", L"4", L"5"});
        const gfx::Point back = Centre(page, L"\u232B");
        // Backspace acts on the press itself: 12345 is already 1234 before any time has passed.
        harness_.PointerDown(back);  // at 0 ms
        harness_.RunUntilIdle();
        seen.push_back(page.MainLine().Text());
        // One millisecond short of the first repeat, so the line must still be 1234; the next step
        // reaches 500 ms and gives 123.
        harness_.Advance(499);
        seen.push_back(page.MainLine().Text());
        harness_.Advance(1);  // 500 ms
        seen.push_back(page.MainLine().Text());
        // One further repeat falls within these 90 ms: 123 becomes 12.
        harness_.Advance(90);  // 590 ms
        seen.push_back(page.MainLine().Text());
        harness_.PointerUp(back);
        harness_.RunUntilIdle();
        // A wait as long as the first delay shows that the release stopped the repeat.
        harness_.Advance(500);
        seen.push_back(page.MainLine().Text());

        // Press 7, slide off, release: nothing. Press 7, slide off and back, release: 7.
        const gfx::Point seven = Centre(page, L"7");
        const gfx::Point outside = page.ClientToScreen(gfx::Point{1, 1});
        harness_.PointerDown(seven);
        // Unlike backspace, a digit acts on release, and only if the pointer is over the key then.
        // Sliding off leaves 12; sliding back before the release adds a single 7, giving 127.
        harness_.PointerMove(outside);
        harness_.PointerUp(outside);
        harness_.RunUntilIdle();
        afterSlideOff = page.MainLine().Text();
        harness_.PointerDown(seven);
        harness_.PointerMove(outside);
        harness_.PointerMove(seven);
        harness_.PointerUp(seven);
        harness_.RunUntilIdle();
        afterSlideBack = page.MainLine().Text();
        harness_.Key(ui::VK_HOME);
    });
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"1234", L"1234", L"123", L"12", L"12"}));
    EXPECT_EQ(afterSlideOff, L"12");
    EXPECT_EQ(afterSlideBack, L"127");
}

TEST_F(CalculatorPagesTest, MemoryKeysFollowTheResultAndTheMemoryAndTheAngleKeyCycles) {
    UseSoftKeys();
    ScienCalculatorLayer page;
    struct State {
        bool ms, mr, mc;
        std::wstring line;
    };
    std::vector<State> states;
    std::vector<std::wstring> angles;
    auto record = [&] {
        // Records the three key states and the memory line at one moment. The lookups are
        // dereferenced directly, so these captions must exist on the page used.
        states.push_back({page.FindKey(L"MS")->IsEnabled(), page.FindKey(L"MR")->IsEnabled(),
                          page.FindKey(L"MC")->IsEnabled(), page.MemoryLine().Text()});
    };
    RunPage(page, [&] {
        record();
        // This gives a result to store while the memory is still empty: MS becomes enabled, MR and
        // MC stay disabled.
        TapKeys(page, {L"4", L"="});
        record();
        TapKeys(page, {L"MS"});
        record();
        TapKeys(page, {L"MC"});
        record();
        // The pointer is kept because the caption changes with each tap; looking up DEG again
        // would not find the key after the first one.
        const widgets::CalcKey* angle = page.FindKey(L"DEG");
        ASSERT_NE(angle, nullptr);
        // Three taps make a full cycle, so the last caption must be DEG again.
        for (int i = 0; i < 3; ++i) {
            harness_.Tap(
                page.ClientToScreen(gfx::Point{(angle->Rect().left + angle->Rect().right) / 2,
                                               (angle->Rect().top + angle->Rect().bottom) / 2}));
            harness_.RunUntilIdle();
            angles.push_back(angle->Caption());
        }
        harness_.Key(ui::VK_HOME);
    });
    // Stops the test if a snapshot is missing, since the lines below index all four.
    ASSERT_EQ(states.size(), 4u);
    EXPECT_FALSE(states[0].ms || states[0].mr || states[0].mc);
    EXPECT_TRUE(states[1].ms);
    EXPECT_FALSE(states[1].mr || states[1].mc);
    EXPECT_FALSE(states[2].ms);
    EXPECT_TRUE(states[2].mr && states[2].mc);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the number's format open.
    EXPECT_EQ(states[2].line.rfind(L"M = ", 0), 0u);
    EXPECT_FALSE(states[3].mr || states[3].mc);
    EXPECT_TRUE(states[3].line.empty());
    EXPECT_EQ(angles, (std::vector<std::wstring>{L"RAD", L"GRAD", L"DEG"}));
}

TEST_F(CalculatorPagesTest, NumericKeypadTypesAndKeyFontsShareOneIndex) {
    UseSoftKeys();
    StdCalculatorLayer page;
    std::wstring typed;
    RunPage(page, [&] {
        // The order of the virtual keys spells the expression. No equals key follows, so the line
        // must show the typed text, not a value.
        for (uint32_t vk : {ui::VK_NUMPAD0 + 1, ui::VK_DECIMAL, ui::VK_NUMPAD0 + 5, ui::VK_ADD,
                            ui::VK_NUMPAD0 + 2, ui::VK_SUBTRACT, ui::VK_NUMPAD0 + 3,
                            ui::VK_MULTIPLY, ui::VK_NUMPAD0 + 4, ui::VK_DIVIDE, ui::VK_NUMPAD0 + 8})
            harness_.Key(vk);
        typed = page.MainLine().Text();
        harness_.Key(ui::VK_HOME);
    });
    EXPECT_EQ(typed, L"1.5+2-3*4/8");

    // Every digit key in the key table at the common index, every other key two below.
    const int index = page.KeyFontIndex();
    // The loop looks up index - 2, so a smaller index would be out of range.
    ASSERT_GE(index, 2);
    for (const auto& key : page.Keys()) {
        const wchar_t c = key->Caption()[0];
        // Only a one-character caption from 0 to 9 counts as a digit; a longer caption that begins
        // with a digit does not.
        const bool digit = key->Caption().size() == 1 && c >= L'0' && c <= L'9';
        EXPECT_EQ(key->UsesLargeFont(), digit);
        EXPECT_EQ(key->Font(), digit ? FontTableBold().At(index) : FontTableNormal().At(index - 2))
            << std::string(1, char(c));
    }
}

}  // namespace
