/*
 * Tests the status bar's text fields, its separate message, and the free functions that route a
 * status message to one of two current bars. Start comes first in a test, because it chooses the
 * facelift and starts the layout whose fonts the bars are created with. After that, texts are
 * written by field and part, read back through Of, and a paint counter tells whether a change
 * really redrew the bar. The current bars are shared pointers to locals of a test, so TearDown
 * resets them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/font.h"
#include "system/gui/text_measure.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/status_bar.h"
#include "widgets/window_bases.h"
#include "widgets_fixture.h"

namespace {

class CountingBar : public CMyStatusBar {
  public:
    int paints = 0;

  protected:
    void OnPaint(gfx::DrawContext& dc) override {
        ++paints;
        CMyStatusBar::OnPaint(dc);
    }
};

// The three parts of one field taken together, so a single comparison also catches a part that
// should have been cleared and was not.
struct Texts {
    std::wstring left, centred, right;
    bool operator==(const Texts&) const = default;
};

// Google Test finds this operator by argument lookup and prints the parts when a comparison fails.
// PrintToString turns the wide texts into something a narrow stream can take.
std::ostream& operator<<(std::ostream& os, const Texts& t) {
    return os << "{" << testing::PrintToString(t.left) << ", " << testing::PrintToString(t.centred)
              << ", " << testing::PrintToString(t.right) << "}";
}

class StatusBarTest : public test::WidgetsTest {
  protected:
    void Start(const wchar_t* facelift) {
        // Set before StartLayout so that the layout starts with it. In the tests below "1" stands
        // for the classic layout and "2" for the soft key layout.
        SetGlobal(L"facelift", facelift);
        StartLayout();
        ASSERT_TRUE(parent_.Create(widgets::kPlainWindowClass, L"", ui::WS_VISIBLE,
                                   {0, 0, 700, 500}, &main_, 1));
    }
    void TearDown() override {
        // The bars were locals of the test and are gone by now, so the shared pointers must not
        // keep their addresses. The parent is destroyed before the base class tears down the main
        // window that holds it.
        current_status_bar() = nullptr;
        current_message_bar() = nullptr;
        parent_.DestroyWindow();
        WidgetsTest::TearDown();
    }
    const gfx::FontPtr& First() const { return drawing_style().Fonts[style::FontNormal]; }
    const gfx::FontPtr& Other() const { return drawing_style().Fonts[style::FontSmall]; }
    void CreateBar(CMyStatusBar& bar, int fields, int width) {
        ASSERT_TRUE(bar.Create(&parent_, First(), Other(), fields, 0, 0, width));
    }
    static Texts Of(const CMyStatusBar& bar, int index) {
        // A field the bar does not have reads as three empty texts, the same as a blank field.
        const StatusField* f = bar.Field(index);
        return f ? Texts{f->left, f->centred, f->right} : Texts{};
    }
    // Paints what is pending; true when the bar was painted.
    bool Painted(CountingBar& bar) {
        // Compares with the count at entry, so several paints in one run still give true. The call
        // also uses up what was pending, so the next one reports just the changes made since.
        const int before = bar.paints;
        harness_.RunUntilIdle();
        return bar.paints > before;
    }

    ui::Window parent_;
};

TEST_F(StatusBarTest, EachPartClearsTheOthersItReplaces) {
    Start(L"2");
    CountingBar bar;
    CreateBar(bar, 2, 400);
    // A new bar stays hidden until a text is set.
    EXPECT_FALSE(bar.IsWindowVisible());
    // Far too wide for a bar of 400 pixels, whatever the font.
    const std::wstring wide(200, L'W');
    struct Step {
        int part;
        std::wstring text;
        Texts after;
    };
    // The steps run in order on the same field, so each expected state builds on the one before.
    // In the last step part 0 names no text: the parts stay as they were, though the bar is shown
    // and painted.
    const std::vector<Step> steps{
        {2, L"R", {L"", L"", L"R"}},
        {3, L"C", {L"", L"C", L""}},   // centred clears left and right
        {2, L"R", {L"", L"", L"R"}},   // right clears centred
        {1, L"L", {L"L", L"", L"R"}},  // left keeps the right text
        {3, L"C", {L"", L"C", L""}},
        {1, L"L", {L"L", L"", L""}},       // left clears centred
        {3, L"a\nb", {L"", L"a b", L""}},  // line feeds show as blanks
        {3, wide, {wide, L"", L""}},       // too wide to centre: the left text
        {0, L"x", {wide, L"", L""}},
    };
    for (const Step& s : steps) {
        bar.SetFieldText(s.text, 1, s.part);
        EXPECT_TRUE(bar.IsWindowVisible());
        EXPECT_EQ(Of(bar, 1), s.after) << s.part << " " << testing::PrintToString(s.text);
        EXPECT_TRUE(Painted(bar));
    }
    // The steps wrote to field 1 alone, so field 0 must still be blank.
    EXPECT_EQ(Of(bar, 0), Texts{});
}

TEST_F(StatusBarTest, TheShownTextAgainNeitherRepaintsNorEmptiesTheMessage) {
    Start(L"2");
    CountingBar bar;
    CreateBar(bar, 2, 400);
    bar.SetFieldText(L"left", 0, 1);
    bar.SetFieldText(L"a\nb", 0, 2);
    bar.SetMessage(L"Saving\ndata");
    EXPECT_EQ(bar.Message(), L"Saving data");
    EXPECT_EQ(Of(bar, 1).right, L"");
    EXPECT_TRUE(Painted(bar));
    // Texts with line feeds have to be compared in their shown form. If "a\nb" were held against
    // the stored "a b", it would look new each time, repaint the bar and empty the message.
    bar.SetFieldText(L"left", 0, 1);
    bar.SetFieldText(L"a\nb", 0, 2);
    bar.SetMessage(L"Saving\ndata");
    EXPECT_FALSE(Painted(bar));
    EXPECT_EQ(bar.Message(), L"Saving data");
    bar.SetFieldText(L"other", 1, 1);  // another field keeps the message
    EXPECT_EQ(bar.Message(), L"Saving data");
    // A changed text in field 0 ends the message, unlike the repeated text and the text for field
    // 1 before it.
    bar.SetFieldText(L"new", 0, 1);
    EXPECT_EQ(bar.Message(), L"");
    EXPECT_TRUE(Painted(bar));
}

TEST_F(StatusBarTest, UpdateShortensTheLeftTextBeforeTheRightOne) {
    Start(L"2");
    const std::wstring path = L"/data/projects/pump/record";
    // Measured with the font the bar uses for its first field, so the cases sit exactly on the
    // point where a text stops fitting.
    auto width_of = [&](const std::wstring& t) { return measure_text_with_font(First(), t).cx; };
    struct Case {
        std::wstring text;
        std::wstring right;
        int fieldWidth;
        std::wstring shown;
    };
    // Leading folders go first: one pixel too few for ".../projects/pump/record" gives
    // ".../.../pump/record". A right text takes its width from the room of the left one and stays
    // whole itself. Without folders the end is cut, "abcdefgh" to "ab...".
    const std::vector<Case> cases{
        {path, L"", width_of(path), path},
        {path, L"", width_of(L".../projects/pump/record"), L".../projects/pump/record"},
        {path, L"", width_of(L".../projects/pump/record") - 1, L".../.../pump/record"},
        {path, L"R 12", width_of(L".../projects/pump/recordR 12"), L".../projects/pump/record"},
        {L"abcdef", L"", 5, L"abcdef"},  // six characters are never cut
        {L"abcdefgh", L"", 5, L"ab..."},
    };
    for (const Case& c : cases) {
        CountingBar bar;
        // The field is the bar's width less 9 pixels of insets.
        CreateBar(bar, 1, c.fieldWidth + 9);
        // The right text goes in first because the left one is fitted to the room that remains.
        if (!c.right.empty())
            bar.SetFieldText(c.right, 0, 2);
        bar.UpdateFieldText(c.text, 0, 1);
        EXPECT_EQ(Of(bar, 0).left, c.shown) << c.fieldWidth;
        EXPECT_EQ(Of(bar, 0).right, c.right);
        EXPECT_TRUE(Painted(bar));
        // The same text again changes nothing and paints nothing; a centred text does.
        bar.UpdateFieldText(c.text, 0, 1);
        EXPECT_FALSE(Painted(bar));
        // An empty centred text still clears the left and right parts, so the field ends up blank
        // and is painted.
        bar.UpdateFieldText(L"", 0, 3);
        EXPECT_EQ(Of(bar, 0), Texts{});
        EXPECT_TRUE(Painted(bar));
        bar.DestroyWindow();
    }
}

TEST_F(StatusBarTest, ClassicLayoutRoutesStatusMessagesToTheStatusBar) {
    Start(L"1");
    CMyStatusBar status, messages;
    CreateBar(status, 2, 400);
    CreateBar(messages, 1, 400);
    // In the classic layout such a bar ignores messages and field texts and stays hidden.
    messages.SetSoftKeyOnly(true);
    current_status_bar() = &status;
    current_message_bar() = &messages;
    show_status_message(L"Measuring\n1");
    // The message becomes the left text of the last field, with its line feed shown as a blank.
    EXPECT_EQ(Of(status, 1), (Texts{L"Measuring 1", L"", L""}));
    EXPECT_FALSE(messages.IsWindowVisible());
    messages.SetMessage(L"lost");
    messages.SetFieldText(L"lost", 0, 1);
    EXPECT_EQ(messages.Message(), L"");
    EXPECT_EQ(Of(messages, 0), Texts{});
    EXPECT_FALSE(messages.IsWindowVisible());

    status.AppendFieldText(L" more", 1, 1);
    EXPECT_EQ(Of(status, 1).left, L"Measuring 1 more");
    // With two fields the last one is field 1, so the text appended next lands behind this one.
    status.SetLastFieldRight(L"R");
    status.AppendFieldText(L"!", 1, 2);
    EXPECT_EQ(Of(status, 1).right, L"R!");
    // A field that does not exist: nothing changes.
    status.AppendFieldText(L"x", 9, 1);
    EXPECT_EQ(Of(status, 0), Texts{});
    EXPECT_EQ(Of(status, 1), (Texts{L"Measuring 1 more", L"", L"R!"}));
    // Filled with recognisable values to show that an unknown field leaves the caller's rectangle
    // untouched.
    gfx::Rect r(1, 2, 3, 4);
    status.GetFieldRect(9, r);
    EXPECT_EQ(r, gfx::Rect(1, 2, 3, 4));
    status.GetFieldRect(1, r);
    // The field runs from 3 to 394, the bar's 400 pixels less the 9 of insets. Fields are stacked,
    // so field 1 starts one line of the first font down.
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.right, 394);
    EXPECT_EQ(r.top, font_height(First()));
}

TEST_F(StatusBarTest, SoftKeyLayoutShowsTheMessageBar) {
    Start(L"2");
    CMyStatusBar status, messages;
    CreateBar(status, 2, 400);
    CreateBar(messages, 2, 400);
    messages.SetSoftKeyOnly(true);
    messages.SetFieldText(L"R", 1, 2);
    // Setting the right text made the bar visible, so it is hidden again to show that the message
    // itself brings it up.
    messages.ShowWindow(false);
    current_status_bar() = &status;
    current_message_bar() = &messages;
    show_status_message(L"Saved\nto disk");
    EXPECT_TRUE(messages.IsWindowVisible());
    EXPECT_EQ(messages.Message(), L"Saved to disk");
    EXPECT_EQ(Of(messages, 1).right, L"");
    // In this layout the status bar gets nothing, although it is current as well.
    EXPECT_EQ(Of(status, 1), Texts{});
    hide_status_message();
    EXPECT_FALSE(messages.IsWindowVisible());
    current_message_bar() = nullptr;
    show_status_message(L"nobody");  // no bar: nothing happens
}

TEST_F(StatusBarTest, PaintFillsTheBarAndDrawsTheBottomLine) {
    Start(L"2");
    const DrawingStyle& s = drawing_style();
    // If both colours were equal, the pixel checks could not tell the line from the fill.
    ASSERT_NE(s.Colors[2], s.Colors[35]);
    for (bool line : {true, false}) {
        CMyStatusBar bar;
        bar.SetBottomLine(line);
        CreateBar(bar, 2, 400);
        // Makes the hidden bar visible without writing a text, so the column at x = 200 shows
        // plain fill.
        bar.SetFieldText(L"", 0, 0);
        harness_.RunUntilIdle();
        const gfx::Image shot = harness_.Snapshot(bar);
        const int bottom = shot.Height() - 1;
        // The bar is two text lines plus one row for the bottom line: heights of 20 and 16 give 37
        // rows, the last with index 36. The height is the same when the line is switched off.
        EXPECT_EQ(bottom, font_height(First()) + font_height(Other()));
        EXPECT_EQ(shot.GetPixel(200, bottom), line ? s.Colors[2] : s.Colors[35]);
        EXPECT_EQ(shot.GetPixel(200, bottom - 1), s.Colors[35]);
    }
}

}  // namespace
