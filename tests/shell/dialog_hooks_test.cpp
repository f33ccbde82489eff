// The program's dialog hooks: the utility layer's message box and text entry, and the
// analyser project holder's questions, open the program's own dialogs.

#include "shell/dialog_hooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/analyser_holder_ui.h"
#include "system/gui/text_entry_dialog.h"
#include "system/message_box.h"
#include "widgets/dialog_support.h"
#include "widgets/msg_dlg.h"

namespace {

using widgets::CMsgDlg;

class DialogHooksTest : public test::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        previousBox_ = set_message_box(nullptr);
        previousEntry_ = utils::set_text_entry_dialog(nullptr);
        previousHolder_ = r6600::set_analyser_holder_ui(nullptr);
        install_dialog_hooks();
    }
    void TearDown() override {
        set_message_box(previousBox_);
        utils::set_text_entry_dialog(previousEntry_);
        r6600::set_analyser_holder_ui(previousHolder_);
        DialogTest::TearDown();
    }
    // The title of the box that the call opens, closed with the key.
    template <typename Call>
    std::wstring TitleOfBox(uint32_t key, Call call) {
        std::wstring title;
        Script([&] {
            auto* box = dynamic_cast<CMsgDlg*>(Innermost());
            ASSERT_NE(box, nullptr);
            title = box->Title();
            harness_.Key(key);
        });
        call();
        return title;
    }

    MessageBoxHook previousBox_ = nullptr;
    utils::TextEntryDialogFactory previousEntry_ = nullptr;
    r6600::AnalyserHolderUi* previousHolder_ = nullptr;
};

TEST_F(DialogHooksTest, InstalledHooksOpenTheProgramsDialogs) {
    UseSoftKeys();
    int answer = -1;
    EXPECT_EQ(TitleOfBox(ui::VK_F2, [&] { answer = show_message(L"Disc full", L"Saving", 7); }),
              L"Saving");
    EXPECT_EQ(answer, 0x20);

    utils::TextEntryRequest request;
    request.title = L"Enter the name.";
    request.maxLength = 49;
    std::unique_ptr<utils::TextEntryDialog> entry = utils::open_text_entry_dialog(request);
    ASSERT_NE(entry, nullptr);
    Script([&] {
        harness_.Chars(L"pump");
        harness_.Key(ui::VK_RETURN);
    });
    std::wstring text = L"IMG_1";
    EXPECT_TRUE(entry->Run(text));
    EXPECT_EQ(text, L"pump");
}

TEST_F(DialogHooksTest, TheHoldersQuestionIsABoxWithTheAnswersItAsksFor) {
    UseSoftKeys();
    int32_t answer = -1;
    const uint32_t yesNo = widgets::kMsgYes | widgets::kMsgNo;
    EXPECT_EQ(TitleOfBox(ui::VK_F2 + 1,
                         [&] {
                             answer = r6600::analyser_holder_ui().AskMessage(L"Save data?", L"", 0,
                                                                             yesNo, L"");
                         }),
              L"Save data?");
    EXPECT_EQ(answer, int32_t(widgets::kMsgNo));
}

// Closing a project with its history open nests the history's closing notice in the
// project's: the main window takes input again once the outer notice ends, and the focus
// comes back to it.
TEST_F(DialogHooksTest, ANestedClosingNoticeGivesTheMainWindowBackAtTheOutermostEnd) {
    ASSERT_TRUE(recMain_.SetFocus());
    r6600::AnalyserHolderUi& holder = r6600::analyser_holder_ui();
    holder.BeginProgress(L"Closing...", 0, 100);
    holder.BeginProgress(L"Closing...", 0, 100);
    EXPECT_FALSE(recMain_.IsWindowEnabled());
    holder.EndProgressAndFlushInput();
    EXPECT_FALSE(recMain_.IsWindowEnabled()) << "the outer notice still runs";
    holder.EndProgressAndFlushInput();
    EXPECT_TRUE(recMain_.IsWindowEnabled());
    EXPECT_EQ(ui::Window::GetFocus(), &recMain_);
}

}  // namespace
