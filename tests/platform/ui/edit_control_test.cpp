#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/brush.h"
#include "platform/gfx/font.h"
#include "platform/ui/edit_control.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui_headless/harness.h"

namespace {

constexpr gfx::Colour kYellow{255, 255, 0};

// A parent that records the change notifications of its controls and colours them.
class Parent : public ui::TopLevelWindow {
  public:
    std::vector<std::pair<uint16_t, int>> commands;  // code, control id
    gfx::BrushPtr brush;

  protected:
    bool OnCommand(uint16_t code, int control_id, ui::WindowHandle control) override {
        (void)control;
        commands.emplace_back(code, control_id);
        return true;
    }
    bool OnCtlColor(ui::ColourRequest& request) override {
        if (!brush)
            return TopLevelWindow::OnCtlColor(request);
        request.text_colour = {0, 0, 255};
        request.brush = brush;
        return true;
    }
};

class EditControlTest : public ::testing::Test {
  protected:
    void Make(uint32_t style, gfx::Rect rect = {10, 10, 210, 40}) {
        ASSERT_TRUE(edit_.CreateEdit(ui::WS_VISIBLE | style, rect, &top_, 50));
        edit_.SetFont(gfx::Font::Create(L"Arial", 20));
        edit_.SetFocus();
        harness_.RunUntilIdle();
        top_.commands.clear();
    }
    void SetUp() override { ASSERT_TRUE(top_.CreateTopLevel(L"t", {0, 0, 300, 200}, false)); }
    std::pair<int, int> Sel() const {
        int s = 0, e = 0;
        edit_.GetSel(s, e);
        return {s, e};
    }

    ui::Harness harness_;
    Parent top_;
    ui::EditControl edit_;
};

TEST_F(EditControlTest, TypingEditsAtTheCaretAndNotifiesTheParent) {
    Make(ui::ES_AUTOHSCROLL);
    EXPECT_EQ(edit_.GetClassName(), ui::kEditClass);
    harness_.Chars(L"abcd");
    EXPECT_EQ(edit_.GetWindowText(), L"abcd");
    ASSERT_EQ(top_.commands.size(), 4u);
    EXPECT_EQ(top_.commands[0], std::make_pair(ui::EN_UPDATE, 50));

    harness_.Key(ui::VK_LEFT);
    harness_.Key(ui::VK_LEFT);
    harness_.Key(ui::VK_BACK);  // the loop turns it into the control character 8
    EXPECT_EQ(edit_.GetWindowText(), L"acd");
    harness_.Key(ui::VK_DELETE);
    EXPECT_EQ(edit_.GetWindowText(), L"ad");
    harness_.Key(ui::VK_HOME);
    harness_.Chars(L"X");
    harness_.Key(ui::VK_END);
    harness_.Chars(L"Y");
    EXPECT_EQ(edit_.GetWindowText(), L"XadY");
    harness_.Key(ui::VK_RETURN);  // single line: Enter types nothing
    EXPECT_EQ(edit_.GetWindowText(), L"XadY");
}

TEST_F(EditControlTest, SelectionIsReplacedAndTheCaretFollows) {
    Make(ui::ES_AUTOHSCROLL);
    edit_.SetWindowText(L"hello");
    EXPECT_EQ(top_.commands.size(), 1u);  // a set text is announced too
    edit_.SetSel(1, 3);
    EXPECT_EQ(Sel(), std::make_pair(1, 3));
    edit_.ReplaceSel(L"XYZ");
    EXPECT_EQ(edit_.GetWindowText(), L"hXYZlo");
    EXPECT_EQ(Sel(), std::make_pair(4, 4));
    edit_.SetSel(0, -1);
    EXPECT_EQ(Sel(), std::make_pair(0, 6));
    edit_.SetSel(-1, 0);  // removes the selection, the caret stays
    EXPECT_EQ(Sel(), std::make_pair(6, 6));
    edit_.SetSel(2, 99);
    EXPECT_EQ(Sel(), std::make_pair(2, 6));
    harness_.Chars(L"!");
    EXPECT_EQ(edit_.GetWindowText(), L"hX!");
}

TEST_F(EditControlTest, LimitCountsUtf16Units) {
    Make(ui::ES_AUTOHSCROLL);
    edit_.SetLimitText(3);
    edit_.ReplaceSel(L"a\U0001F600bc");  // the emoji takes two units
    EXPECT_EQ(edit_.GetWindowText(), L"a\U0001F600");
    harness_.Chars(L"z");
    EXPECT_EQ(edit_.GetWindowText(), L"a\U0001F600");
    edit_.SetLimitText(0);  // no practical limit
    harness_.Chars(L"zz");
    EXPECT_EQ(edit_.GetWindowText(), L"a\U0001F600zz");
    edit_.SetLimitText(-5);
    EXPECT_GT(edit_.GetLimitText(), 1000000);
}

TEST_F(EditControlTest, MultiLineBreaksAndMovesBetweenLines) {
    Make(ui::ES_MULTILINE | ui::ES_AUTOVSCROLL | ui::WS_VSCROLL, {10, 10, 210, 80});
    harness_.Chars(L"abc");
    harness_.Key(ui::VK_RETURN);
    harness_.Chars(L"de");
    EXPECT_EQ(edit_.GetWindowText(), L"abc\r\nde");
    EXPECT_EQ(edit_.GetLineCount(), 2);
    harness_.Key(ui::VK_UP);
    EXPECT_EQ(edit_.GetCaret(), 2);  // same column on the line above
    harness_.Key(ui::VK_DOWN);
    harness_.Key(ui::VK_HOME);
    harness_.Key(ui::VK_BACK);  // the line break goes as one
    EXPECT_EQ(edit_.GetWindowText(), L"abcde");
    // Many lines: the caret's line is scrolled into view.
    for (int i = 0; i < 10; ++i)
        harness_.Key(ui::VK_RETURN);
    EXPECT_GT(edit_.GetFirstVisibleLine(), 0);
}

TEST_F(EditControlTest, MultiLineWrapsAtWordsAndKeepsItsOwnBreaks) {
    Make(ui::ES_MULTILINE | ui::ES_AUTOVSCROLL | ui::WS_VSCROLL, {10, 10, 210, 190});
    // The text's width: the client less the scroll bar and the two margins.
    const int width = 200 - ui::EditControl::kScrollBarWidth - 2 * ui::EditControl::kTextMargin;
    gfx::DrawContext dc;
    dc.SelectFont(edit_.GetFont());
    auto extent = [&](std::wstring s) {
        while (!s.empty() && s.back() == L' ')
            s.pop_back();  // blanks at a wrap take no room
        return dc.GetTextExtent(s).cx;
    };
    std::wstring words;
    for (int i = 0; words.size() < 300; ++i)
        words += L"word" + std::to_wstring(i) + L" ";
    struct Case {
        std::wstring text;
        int minLines;
        bool atBlanks;  // every wrap falls after a blank
    };
    const Case cases[] = {
        {words, 5, true},
        // A word wider than the line breaks inside itself.
        {std::wstring(120, L'W'), 3, false},
        // The text's own break stays a break, and the lines after it wrap too.
        {L"short\r\n" + words, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.size() << " characters");
        edit_.SetWindowText(c.text);
        EXPECT_EQ(edit_.GetWindowText(), c.text) << "wrapping adds no characters";
        ASSERT_GE(edit_.GetLineCount(), c.minLines);
        std::wstring shown;
        for (int l = 0; l < edit_.GetLineCount(); ++l) {
            const std::wstring line = edit_.GetLine(l);
            EXPECT_LE(extent(line), width) << "line " << l;
            if (c.atBlanks && l + 1 < edit_.GetLineCount() && line != L"short") {
                EXPECT_EQ(line.back(), L' ') << "line " << l;
            }
            shown += line;
        }
        std::wstring plain = c.text;
        if (plain.starts_with(L"short\r\n"))
            plain.erase(5, 2);
        EXPECT_EQ(shown, plain) << "the lines hold the text in order";
    }
    // The caret keeps to a wrapped line: End stops before its blank, Down goes on below.
    edit_.SetWindowText(words);
    edit_.SetSel(0, 0);
    harness_.Key(ui::VK_END);
    EXPECT_EQ(edit_.GetCaret(), int(edit_.GetLine(0).size()) - 1);
    harness_.Key(ui::VK_HOME);
    harness_.Key(ui::VK_DOWN);
    EXPECT_EQ(edit_.GetCaret(), int(edit_.GetLine(0).size()));
    // A control that scrolls sideways does not wrap.
    ui::EditControl wide;
    ASSERT_TRUE(wide.CreateEdit(ui::WS_VISIBLE | ui::ES_MULTILINE | ui::ES_AUTOHSCROLL,
                                {10, 10, 210, 190}, &top_, 51));
    wide.SetFont(edit_.GetFont());
    wide.SetWindowText(words);
    EXPECT_EQ(wide.GetLineCount(), 1);
}

TEST_F(EditControlTest, ClickPlacesTheCaretAndColoursComeFromTheParent) {
    top_.brush = gfx::Brush::Create(kYellow);
    Make(ui::ES_AUTOHSCROLL);
    edit_.SetWindowText(L"iiiiiiiiii");
    harness_.Tap({11, 25});  // before the first character
    EXPECT_EQ(Sel(), std::make_pair(0, 0));
    harness_.Tap({205, 25});  // past the end
    EXPECT_EQ(Sel(), std::make_pair(10, 10));
    harness_.RunUntilIdle();
    EXPECT_EQ(top_.FrameBuffer().GetPixel(200, 35), kYellow);
}

TEST_F(EditControlTest, RightAlignedTextEndsAtTheRightEdge) {
    Make(ui::ES_AUTOHSCROLL | ui::ES_RIGHT);
    edit_.SetWindowText(L"88");
    edit_.SetSel(0, 0);
    harness_.RunUntilIdle();
    // Ink near the right edge and none at the left.
    bool ink_right = false, ink_left = false;
    const gfx::Image& fb = top_.FrameBuffer();
    for (int y = 12; y < 38; ++y) {
        for (int x = 180; x < 207; ++x)
            ink_right |= fb.GetPixel(x, y) == gfx::Colour(0, 0, 0);
        for (int x = 14; x < 60; ++x)
            ink_left |= fb.GetPixel(x, y) == gfx::Colour(0, 0, 0);
    }
    EXPECT_TRUE(ink_right);
    EXPECT_FALSE(ink_left);
}

TEST_F(EditControlTest, LongTextScrollsToKeepTheCaretInView) {
    Make(ui::ES_AUTOHSCROLL, {10, 10, 60, 40});
    harness_.Chars(L"abcdefghijklmnopqrstuvwxyz");
    EXPECT_GT(edit_.GetScrollX(), 0);
    harness_.Key(ui::VK_HOME);
    EXPECT_EQ(edit_.GetScrollX(), 0);
}

}  // namespace
