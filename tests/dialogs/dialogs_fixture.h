#pragma once
// The fixture of the settings-dialog tests: the dialog tests' main window and layouts
// (widgets/dialog_support.h) with the program's dialog hooks installed, an instrument of
// one module, and helpers that drive a settings dialog from inside its modal loop: open a
// row by id, take an option by its text, answer the text entry and message boxes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "instrument/instrument.h"
#include "dialogs/modal_param_dlg.h"
#include "shell/dialog_hooks.h"
#include "shell/screen.h"
#include "system/gui/text_entry_dialog.h"
#include "system/message_box.h"
#include "widgets/dialog_support.h"
#include "widgets/msg_dlg.h"
#include "widgets/text_edit_dlg.h"

namespace test {

// The screen a tools function runs on: it counts how often it was asked for its keys and
// told of a language or look change.
class ToolScreen : public Screen {
  public:
    int keyFills = 0;
    int languageChanges = 0;

    void OnInit() override {}
    void Deactivate(bool) override {}
    std::wstring GetTitle() override { return L"tools"; }
    void FillKeys(ScreenKeys&) override { ++keyFills; }
    RecordPreviewKeys* GetLayerWindow() override { return nullptr; }
    void UpdateInfoLine() override {}
    void OnLanguageChanged() override { ++languageChanges; }
};

// What a message box showed.
struct ShownBox {
    bool shown = false;
    std::wstring title;
    std::wstring message;
};

class SettingsDialogTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        previousBox_ = set_message_box(nullptr);
        previousEntry_ = utils::set_text_entry_dialog(nullptr);
        install_dialog_hooks();
        instrument().InitCnt(1, 1);
    }
    void TearDown() override {
        set_message_box(previousBox_);
        utils::set_text_entry_dialog(previousEntry_);
        instrument().InitCnt(1, 1);
        DialogTest::TearDown();
    }

    void UseLayout(bool softKeys) {
        if (softKeys)
            UseSoftKeys();
        else
            UseClassic();
    }
    // A fresh fixture for the next case of a table whose cases change the layout.
    void Restart() {
        TearDown();
        SetUp();
    }

    // Selects the row with the id in the dialog and opens it with RIGHT.
    void OpenRow(ModalParamDlg& dialog, int id) {
        const unsigned index = dialog.IndexOfId(id);
        ASSERT_LT(index, dialog.Count()) << "no row " << id;
        ASSERT_TRUE(dialog.Select(index, true)) << "row " << id << " is disabled";
        harness_.Key(ui::VK_RIGHT);
    }
    // The value texts of the open option list, in order.
    static std::vector<std::wstring> OptionTexts(const ModalParamDlg& dialog) {
        std::vector<std::wstring> texts;
        if (const ModalParamSubmenu* list = dialog.OptionList()) {
            for (unsigned i = 0; i < list->Count(); ++i)
                texts.push_back(list->GetValueText(i));
        }
        return texts;
    }
    // Selects the option with the text in the open list and takes it with ENTER.
    void Choose(ModalParamDlg& dialog, const std::wstring& text) {
        ModalParamSubmenu* list = dialog.OptionList();
        ASSERT_NE(list, nullptr) << "no option list for " << std::string(text.begin(), text.end());
        for (unsigned i = 0; i < list->Count(); ++i) {
            if (list->GetValueText(i) == text) {
                ASSERT_TRUE(list->Select(i, true));
                harness_.Key(ui::VK_RETURN);
                return;
            }
        }
        ADD_FAILURE() << "no option " << std::string(text.begin(), text.end());
    }
    // The value text of the row with the id; "<none>" without one.
    static std::wstring ValueOf(const ModalParamDlg& dialog, int id) {
        const MyListBoxCell* row = dialog.GetRow(dialog.IndexOfId(id));
        return row ? row->value : L"<none>";
    }
    static std::wstring LabelOf(const ModalParamDlg& dialog, int id) {
        const MyListBoxCell* row = dialog.GetRow(dialog.IndexOfId(id));
        return row ? row->label : L"<none>";
    }
    // Selects the row at the index (rows that share an id) and opens it with RIGHT.
    void OpenRowAt(ModalParamDlg& dialog, unsigned index) {
        ASSERT_TRUE(dialog.Select(index, true)) << "row " << index << " is disabled";
        harness_.Key(ui::VK_RIGHT);
    }
    static bool EnabledOf(const ModalParamDlg& dialog, int id) {
        return dialog.IsCellEnabled(dialog.IndexOfId(id));
    }
    static std::vector<int> RowIds(const ModalParamDlg& dialog) {
        std::vector<int> ids;
        for (unsigned i = 0; i < dialog.Count(); ++i)
            ids.push_back(dialog.GetId(i));
        return ids;
    }

    // When the next modal loop idles: the text entry takes the text and is confirmed; the
    // title it showed and the text it started with are kept.
    void TypeNext(const std::wstring& text, std::wstring* title = nullptr,
                  std::wstring* initial = nullptr) {
        Script([this, text, title, initial] {
            auto* entry = dynamic_cast<widgets::CTextEditDlg*>(Innermost());
            ASSERT_NE(entry, nullptr) << "no text entry";
            if (title)
                *title = entry->Title();
            if (initial)
                *initial = entry->Field().GetWindowText();
            entry->Field().SetWindowText(text);
            Press(ui::VK_RETURN);
        });
    }
    // When the next modal loop idles: the message box is noted and answered with the key
    // of the answer flag.
    void AnswerNext(ShownBox& box, uint32_t answer = widgets::kMsgOk) {
        Script([this, &box, answer] {
            auto* msg = dynamic_cast<widgets::CMsgDlg*>(Innermost());
            ASSERT_NE(msg, nullptr) << "no message box";
            box.shown = true;
            box.title = msg->Title();
            box.message = msg->Message();
            for (const auto& [key, flag] : msg->AnswerMap()) {
                if (flag == answer) {
                    Press(key);
                    return;
                }
            }
            ADD_FAILURE() << "the box has no answer " << answer;
            harness_.Key(ui::VK_ESCAPE);
        });
    }
    // A fresh press of the key. A box or entry that a key opened runs while that key is
    // still down, and a second press of it would come as an auto-repeat: it is let go first.
    void Press(uint32_t key) {
        harness_.KeyUp(key);
        harness_.Key(key);
    }
    // Runs the dialog with the actions at its first idle.
    bool Run(ModalParamDlg& dialog, std::function<void()> actions, bool anchorRight = false) {
        Script(std::move(actions));
        return dialog.DoModal(anchorRight);
    }

    MessageBoxHook previousBox_ = nullptr;
    utils::TextEntryDialogFactory previousEntry_ = nullptr;
};

}  // namespace test
