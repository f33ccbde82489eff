#pragma once
// MyDialogNotices: edits one free text, a notice. Below a multi-line edit field sits a
// pick list of ready-made notes: the 26 factory notes (text section "PredefNotes"), or the
// user's own list when one could be read (the instrument disc's "notes/notes.<language>.txt",
// else "user_notices.txt" of the data directory's "KT7template"). A chosen note is appended
// to the text on a line of its own.
//
// Two modes: in list mode the pick list has the focus and the keys work the list; in edit
// mode the edit field has the focus and the keys type. Entering list mode always shows the
// user's list again when there is one.
//
// DoModal ends with 1 (keep the text, GetText) or 2 (discard). In the soft-key layout Esc
// or Home in list mode close the dialog: a notice that was not empty at the start and was
// changed asks "Save changes?" (Yes 1, No 2, Cancel stays open). In the classic layout
// Enter saves and Esc cancels. UI thread only.

#include <string>
#include <vector>

#include "widgets/my_dialog.h"
#include "widgets/my_display.h"
#include "widgets/my_static_display.h"
#include "widgets/select_dlg.h"

namespace widgets {

class MyDialogNotices : public MyDialog {
  public:
    static constexpr int kListId = 2;
    // The list sources.
    static constexpr int kFactoryNotes = 0;
    static constexpr int kUserNotes = 1;

    // Reads the user's notes when withUserList is set; the text is trimmed at both ends.
    MyDialogNotices(std::wstring text, std::wstring title, std::wstring subtitle,
                    bool withUserList);
    // Also closes the on-screen keyboard.
    ~MyDialogNotices() override;

    // The edited text, trimmed at both ends.
    std::wstring GetText() const;

    bool PreTranslateMessage(ui::Message& m) override;

    bool HasUserList() const { return hasUserList_; }
    bool InListMode() const { return listMode_; }
    int ListSource() const { return listSource_; }
    MySelectDlg& List() { return list_; }
    MyDisplay& Field() { return field_; }
    const MyStaticDisplay& ListLabel() const { return listLabel_; }

  protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void SetDefaultFocus() override;
    intptr_t OnMessage(ui::Message& m) override;

  private:
    void LoadUserNotes();
    void FillList();
    void ShowListLabel();
    void EnterListMode(bool select);
    void EnterEditMode();
    void SwitchList();
    void AppendNote();
    void SetListModeKeys();
    void SetEditModeKeys();
    void CloseByRule();
    bool HandleSoftKey(uint32_t vk);
    bool HandleSideButtonKey(uint32_t vk);

    bool hasUserList_ = false;
    bool listMode_ = true;
    unsigned rememberedIndex_ = 0;
    int listSource_ = kFactoryNotes;
    std::vector<std::wstring> userNotes_;
    bool startedEmpty_ = false;
    std::wstring title_;
    std::wstring subtitle_;
    std::wstring text_;
    std::wstring initialText_;
    MyStaticDisplay titleLabel_;
    MyStaticDisplay subtitleLabel_;
    MyStaticDisplay listLabel_;
    MyDisplay field_;
    MySelectDlg list_;
};

// Asks "Save changes?" and ends the dialog's loop: Yes with 1, No with 2; Cancel leaves it
// running.
void close_after_save_question(MyDialog& dialog);

}  // namespace widgets
