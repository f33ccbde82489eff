/*
 * Opens the message boxes and dialogs for real and answers them by key, in the soft-key layout and
 * in the classic one. DoModal returns only when the dialog closes, so each test first registers a
 * script that runs inside the modal loop, reads the labels and presses the closing key. Many cases
 * run inside an outer text-entry dialog, which shows that nested loops leave the outer one intact.
 * Results travel back as return values or through locals that the script captures by reference.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <cerrno>

#include "dialog_support.h"
#include "platform/last_error.h"
#include "system/system_error_texts.h"
#include "widgets/msg_dlg.h"
#include "widgets/my_dialog.h"
#include "widgets/text_edit_dlg.h"

namespace {

using widgets::CMsgDlg;
using widgets::CTextEditDlg;

constexpr uint32_t F2 = ui::VK_F2;
// Function keys have consecutive codes, so the others are counted from F2.
constexpr uint32_t F3 = ui::VK_F2 + 1;
constexpr uint32_t F4 = ui::VK_F2 + 2;
constexpr uint32_t F6 = ui::VK_F2 + 4;
constexpr uint32_t ENTER = ui::VK_RETURN;
constexpr uint32_t ESC = ui::VK_ESCAPE;
constexpr uint32_t HOME = ui::VK_HOME;

class DialogsTest : public test::DialogTest {
  protected:
    // Runs body inside an open text-entry dialog (a dialog holding an edit field), then
    // closes that dialog with Esc.
    void InsideOuterDialog(std::function<void()> body) {
        CTextEditDlg outer(L"Outer", L"text", 20, L"", int(CTextEditDlg::Text));
        bool ran = false;
        // Registered before DoModal, which blocks until the Esc at the end of this script. Boxes
        // that the body opens run their own loops inside this one.
        Script([&] {
            body();
            ran = true;
            harness_.Key(ESC);
        });
        // 2 is the result of closing with Esc. The flag then shows that the body ran through to
        // its end.
        EXPECT_EQ(outer.DoModal(), 2);
        EXPECT_TRUE(ran);
    }
    uint32_t Answer(const std::function<uint32_t()>& open, std::vector<uint32_t> ignored,
                    uint32_t closing) {
        // The keys are queued first, because open() does not return until the closing key has
        // ended its loop.
        Script(std::move(ignored), closing);
        return open();
    }
};

uint32_t yes_no() {
    return widgets::ask_yes_no(L"Go on?", L"");
}
uint32_t yes_no_cancel() {
    return widgets::ask_yes_no_cancel(L"Keep?", L"");
}
uint32_t ok_box() {
    widgets::CMsgDlg box(L"Note", widgets::kMsgOk, 0, L"text");
    return uint32_t(box.DoModal());
}
uint32_t custom_f6_box() {
    // The box is given a pointer to the caption, so the string is static and outlives it.
    static const std::wstring caption = L"Mine";
    // Two answers in one value: 0x20 is OK, on F2, and 0x100000 is the custom answer, on F6.
    widgets::CMsgDlg box(L"Note", 0x100020, 0, L"");
    box.customF6Caption = &caption;
    return uint32_t(box.DoModal());
}

// The analyser's "Save data?": Yes, No and Cancel on F4.
uint32_t yes_no_cancel_on_f4() {
    // The sum of three answers: 0x200000 for Cancel, 0x08 for Yes and 0x04 for No.
    widgets::CMsgDlg box(L"Save data?", 0x20000C, 0, L"");
    return uint32_t(box.DoModal());
}

// One key sequence on one box: every key in ignored must leave the box open, then closing must end
// it with the flag bit in answer.
struct AnswerCase {
    const char* name;
    uint32_t (*open)();
    std::vector<uint32_t> ignored;
    uint32_t closing;
    uint32_t answer;
};

TEST_F(DialogsTest, MessageBoxAnswersOnTheSoftKeysOfItsFlags) {
    UseSoftKeys();
    // Esc and Home take the most cautious answer on offer: Cancel where there is one, otherwise
    // No, otherwise OK. The two Cancel answers are different bits, 0x200000 on the F4 box and 0x01
    // from ask_yes_no_cancel.
    const std::vector<AnswerCase> cases{
        {"yes on F2", yes_no, {}, F2, 0x08},
        {"yes on Enter", yes_no, {}, ENTER, 0x08},
        {"no on F3", yes_no, {}, F3, 0x04},
        {"no on Esc", yes_no, {}, ESC, 0x04},
        {"no on Home", yes_no, {}, HOME, 0x04},
        {"ok on F2", ok_box, {F3}, F2, 0x20},
        {"ok on Enter", ok_box, {F3}, ENTER, 0x20},
        {"ok on Esc", ok_box, {F3}, ESC, 0x20},
        {"ok on Home", ok_box, {F3}, HOME, 0x20},
        {"custom answer on F6", custom_f6_box, {}, F6, 0x100000},
        {"ok of the custom box on F2", custom_f6_box, {}, F2, 0x20},
        {"no on F3 beside cancel", yes_no_cancel_on_f4, {}, F3, 0x04},
        {"cancel on F4", yes_no_cancel_on_f4, {}, F4, 0x200000},
        {"cancel, not no, on Esc", yes_no_cancel_on_f4, {}, ESC, 0x200000},
        {"cancel, not no, on Home", yes_no_cancel_on_f4, {}, HOME, 0x200000},
        {"cancel of yes-no-cancel on Esc", yes_no_cancel, {}, ESC, 0x01},
    };
    InsideOuterDialog([&] {
        for (const AnswerCase& c : cases)
            EXPECT_EQ(Answer(c.open, c.ignored, c.closing), c.answer) << c.name;
    });
}

TEST_F(DialogsTest, MessageBoxAnswersOnTheSideButtonsInTheClassicLayout) {
    UseClassic();
    // Function keys do nothing in this layout. Esc answers No but does not close a box that has
    // only OK, and where a custom answer exists Enter gives that one (0x100000) and not OK (0x20).
    const std::vector<AnswerCase> cases{
        {"only Enter answers OK", ok_box, {ESC, F2, F3, HOME, ui::VK_LEFT}, ENTER, 0x20},
        {"the custom answer takes Enter", custom_f6_box, {F2, F6}, ENTER, 0x100000},
        {"no on Esc", yes_no, {F2, F3}, ESC, 0x04},
    };
    InsideOuterDialog([&] {
        for (const AnswerCase& c : cases)
            EXPECT_EQ(Answer(c.open, c.ignored, c.closing), c.answer) << c.name;
    });
}

TEST_F(DialogsTest, WhileABoxIsOpenTimersRunAndControllerKeysReachTheMainWindow) {
    UseSoftKeys();
    recMain_.SetTimer(test::RecordingMain::kTimer, 125);
    InsideOuterDialog([&] {
        Script([&] {
            const int before = recMain_.ticks;
            harness_.Advance(500);
            // A 125 ms timer fires four times in 500 ms, although the box's modal loop is the one
            // running.
            EXPECT_EQ(recMain_.ticks - before, 4);
            // Drops the keys recorded so far, so that the comparison below sees F13 alone.
            recMain_.preTranslatedKeys.clear();
            harness_.Key(ui::VK_F13);
            EXPECT_EQ(recMain_.preTranslatedKeys, std::vector<uint32_t>{ui::VK_F13});
            harness_.Key(ENTER);
        });
        EXPECT_EQ(yes_no(), 0x08u);
    });
    recMain_.KillTimer(test::RecordingMain::kTimer);
}

TEST_F(DialogsTest, AnInnerBoxGivesTheOuterDialogItsKeysAndWindowStatesBack) {
    UseSoftKeys();
    // A sibling and a disabled sibling beside the dialogs; the parent disabled as well.
    ui::Window sibling, disabledSibling;
    const uint32_t style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP;
    ASSERT_TRUE(sibling.Create(L"Wnd", L"", style, {0, 0, 10, 10}, &recMain_, 7));
    ASSERT_TRUE(disabledSibling.Create(L"Wnd", L"", style, {0, 20, 10, 30}, &recMain_, 8));
    // Two windows start out disabled. After the dialogs they must be disabled again, which tells
    // restoring the earlier state from simply enabling everything.
    disabledSibling.EnableWindow(false);
    recMain_.EnableWindow(false);

    InsideOuterDialog([&] {
        EXPECT_TRUE(recMain_.IsWindowEnabled()) << "the parent is enabled while a dialog runs";
        EXPECT_FALSE(sibling.IsWindowEnabled());
        EXPECT_FALSE(recMain_.IsCloseEnabled());
        const SoftKeyManager& keys = soft_key_manager();
        // Copies of the outer dialog's key faces, callbacks and button faces, taken before the
        // inner box puts its own keys over them.
        std::vector<KeyFace> faces;
        std::vector<Ftion*> callbacks;
        for (int k = 0; k < SoftKeyManager::kKeyCount; ++k) {
            faces.push_back(*keys.Face(k));
            callbacks.push_back(keys.GetCallbackAt(k));
        }
        const int layers = keys.LayerCount();
        const std::wstring pair0 = keys.PairCaption(0);
        std::vector<KeyFace> shown;
        for (const CMyButton& b : widgets::soft_key_panels()->buttons)
            shown.push_back(b.Face());

        // The inner box opens and closes here; everything below compares with the copies.
        Script({}, F2);
        EXPECT_EQ(yes_no(), 0x08u);

        EXPECT_EQ(keys.LayerCount(), layers);
        EXPECT_EQ(keys.PairCaption(0), pair0);
        for (int k = 0; k < SoftKeyManager::kKeyCount; ++k) {
            EXPECT_TRUE(*keys.Face(k) == faces[size_t(k)]) << "face of key " << k;
            EXPECT_EQ(keys.GetCallbackAt(k), callbacks[size_t(k)]) << "callback of key " << k;
            EXPECT_TRUE(widgets::soft_key_panels()->buttons[size_t(k)].Face() == shown[size_t(k)])
                << "button " << k;
        }
        EXPECT_FALSE(sibling.IsWindowEnabled()) << "still disabled for the outer dialog";
        EXPECT_FALSE(recMain_.IsCloseEnabled());
    });
    // With the outer dialog closed too, each window is back in the state it had before: the
    // sibling enabled, the disabled sibling and the parent disabled.
    EXPECT_TRUE(sibling.IsWindowEnabled());
    EXPECT_FALSE(disabledSibling.IsWindowEnabled());
    EXPECT_FALSE(recMain_.IsWindowEnabled());
    EXPECT_TRUE(recMain_.IsCloseEnabled());
    // Both dialogs have taken their key layers away, and one layer remains.
    EXPECT_EQ(soft_key_manager().LayerCount(), 1);
    recMain_.EnableWindow(true);
}

TEST_F(DialogsTest, ConfirmDeleteIsTitledWithTheNameAndTrueOnlyForYes) {
    UseSoftKeys();
    struct Case {
        uint32_t key;
        bool result;
    };
    for (const Case& c : std::vector<Case>{{F2, true}, {F3, false}, {ESC, false}, {HOME, false}}) {
        // Both texts start as "?", so the empty message expected below can only come from the
        // script having read the label.
        std::wstring title = L"?";
        std::wstring message = L"?";
        Script([&, c] {
            auto* box = dynamic_cast<CMsgDlg*>(Innermost());
            ASSERT_NE(box, nullptr);
            title = box->TitleLabel().GetStoredText();
            message = box->MessageLabel().GetStoredText();
            harness_.Key(c.key);
        });
        EXPECT_EQ(widgets::confirm_delete(L"x"), c.result) << "key " << c.key;
        EXPECT_EQ(title, L"Delete x?");
        EXPECT_EQ(message, L"");
    }
}

// A message without a title ("Speed could not be measured") starts at the box's top; with
// a title the message follows the title's line.
TEST_F(DialogsTest, AMessageWithoutATitleStartsAtTheTopOfItsBox) {
    UseSoftKeys();
    struct Case {
        const wchar_t* title;
        bool titled;
    };
    for (const Case& c : {Case{L"", false}, Case{L"Note", true}}) {
        // Values that no layout gives; the height check after the box closes fails if the script
        // never measured anything.
        int messageTop = -1, boxHeight = -1, messageHeight = -1;
        Script([&] {
            auto* box = dynamic_cast<CMsgDlg*>(Innermost());
            ASSERT_NE(box, nullptr);
            const gfx::Rect message = box->MessageLabel().GetNormalRect();
            messageTop = message.top;
            messageHeight = message.Height();
            boxHeight = box->GetNormalRect().Height();
            harness_.Key(ui::VK_RETURN);
        });
        widgets::show_message(c.title, L"Speed could not be measured");
        ASSERT_GT(messageHeight, 0) << c.titled;
        if (c.titled) {
            // The message has to start more than half its own height below the 8 pixel mark, which
            // leaves room for the title's line.
            EXPECT_GT(messageTop, 8 + messageHeight / 2);
        } else {
            EXPECT_LE(messageTop, 11);
            // 22 is twice the 11 pixels allowed above the message, so no empty title line can hide
            // in the box's height.
            EXPECT_LE(boxHeight, messageHeight + 22);
        }
    }
}

TEST_F(DialogsTest, MessagesListJoinTheirTextsOnLines) {
    CMsgDlg box;
    box.SetTexts({L"a", L"b", L"c"});
    EXPECT_EQ(box.Message(), L"a\nb\nc");
    // An empty list leaves the earlier message standing; it does not clear it.
    box.SetTexts({});
    EXPECT_EQ(box.Message(), L"a\nb\nc");
    box.SetTexts({L"one"});
    EXPECT_EQ(box.Message(), L"one");
}

// A shown box takes a new message into its label at once; before it is shown only the
// stored message changes.
TEST_F(DialogsTest, UpdatedMessageReachesTheLabelOfTheShownBox) {
    UseSoftKeys();
    CMsgDlg box(L"Waiting", widgets::kMsgOk, 0, L"10 s");
    // No label exists to write to yet; the stored text is what the box shows when it opens.
    box.UpdateMessage(L"9 s");
    EXPECT_EQ(box.Message(), L"9 s");
    std::wstring shown, updated;
    Script([&] {
        shown = box.MessageLabel().GetStoredText();
        // Called from within the running loop, so the label must change without the box being
        // opened again.
        box.UpdateMessage(L"8 s");
        updated = box.MessageLabel().GetStoredText();
        harness_.Key(ENTER);
    });
    EXPECT_EQ(box.DoModal(), int(widgets::kMsgOk));
    EXPECT_EQ(shown, L"9 s");
    EXPECT_EQ(updated, L"8 s");
    EXPECT_EQ(box.Message(), L"8 s");
}

// The last error of the calling thread as the message of an OK box with the given title.
TEST_F(DialogsTest, LastErrorBoxShowsTheSystemTextOfTheError) {
    UseSoftKeys();
    // Has to be set before the box is asked for, as show_last_error takes only the title and finds
    // the error itself.
    platform::set_last_error(ENOSPC, false);
    std::wstring title, message;
    Script([&] {
        auto* box = dynamic_cast<CMsgDlg*>(Innermost());
        ASSERT_NE(box, nullptr);
        title = box->Title();
        message = box->Message();
        harness_.Key(ENTER);
    });
    widgets::show_last_error(L"Saving failed");
    EXPECT_EQ(title, L"Saving failed");
    EXPECT_EQ(message, utils::system_error_text(ENOSPC));
    // Without this check, two empty texts would pass the comparison above.
    EXPECT_FALSE(message.empty());
    // Clears the error again, so that it does not linger after this test.
    platform::clear_last_error();
}

TEST_F(DialogsTest, ValidationBoxesShowTheTextOfTheMessageFormatters) {
    UseSoftKeys();
    struct Case {
        std::function<void()> show;
        std::wstring message;
    };
    // The entered value, "-1" or "x", does not appear in the message; the field's name and, in the
    // first case, the limit do.
    const std::vector<Case> cases{
        {[] { widgets::show_must_be_greater(L"Speed", L"-1", L"0"); },
         L"Speed: must be greater than 0"},
        {[] { widgets::show_must_be_greater(L"Speed", L"-1", L""); }, L""},
        {[] { widgets::show_invalid_value(L"Lines", L"x"); }, L"Lines: invalid value"},
    };
    for (const Case& c : cases) {
        std::wstring title, message;
        Script([&] {
            auto* box = dynamic_cast<CMsgDlg*>(Innermost());
            ASSERT_NE(box, nullptr);
            title = box->Title();
            message = box->Message();
            harness_.Key(ENTER);
        });
        c.show();
        EXPECT_EQ(title, L"Error");
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(DialogsTest, BrightnessShowsTheValueReadBackAfterUp) {
    UseSoftKeys();
    widgets::MyDialogBrightness dialog;
    std::wstring shown;
    Script([&] {
        // The dialog opens at 100%, and Up leaves both the label and the final value at 100.
        EXPECT_EQ(dialog.ValueLabel().GetStoredText(), L"100%");
        harness_.Key(ui::VK_UP);
        shown = dialog.ValueLabel().GetStoredText();
        harness_.Key(ENTER);
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(shown, L"100%");
    EXPECT_EQ(dialog.GetBrightness(), 100);
}

TEST_F(DialogsTest, WithoutAParentNothingShowsAndTheKeysComeBack) {
    UseSoftKeys();
    // Marks a key before the box is tried; the caption must still be there afterwards.
    soft_key_manager().SetKeyText(2, L"Mine", true, nullptr, nullptr);
    set_main_window(nullptr);
    CMsgDlg box(L"Lost", widgets::kMsgOk, 0, L"");
    // No script is needed: without a main window DoModal returns 2 at once, with no window made
    // and no loop entered.
    EXPECT_EQ(box.DoModal(), 2);
    EXPECT_FALSE(box.IsWindow());
    EXPECT_EQ(soft_key_manager().GetKeyCaption(2), L"Mine");
    set_main_window(&recMain_);
}

}  // namespace
