#pragma once
// MyDialogNotes: manages a list of dated notes (the notices of a measurement item). Each
// row shows the note's date and time and, on the next line, its text; notes are added
// (stamped with the given time, or the current local time when it is 0), edited and
// deleted, the text of a note in the notices editor (MyDialogNotices) with the user's pick
// list.
//
// The dialog works on a copy of the caller's notes. DoModal ends with 1 or 2; after 1 the
// caller takes Notes() and decides, by comparing them with its own, whether to write them.
// In the soft-key layout Esc or Home close the dialog with 1, except that a dialog that
// started with notes and in which a note was deleted asks "Save changes?" when its notes
// differ from the caller's (Yes 1, No 2, Cancel stays open). In the classic layout Enter
// ends with 1 and Esc with 2. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "storage/notes_file.h"
#include "widgets/my_dialog.h"
#include "widgets/my_static_display.h"
#include "widgets/select_dlg.h"

namespace widgets {

class MyDialogNotes : public MyDialog {
  public:
    static constexpr int kListId = 1;
    static constexpr int kMargin = 8;
    static constexpr int kGap = 15;

    // The new-note time is a FILETIME in its two 32-bit halves; 0 means the current time.
    MyDialogNotes(std::wstring title, std::wstring subtitle,
                  const std::vector<r6600::NoteEntry>& notes, uint32_t timeLow, uint32_t timeHigh);
    ~MyDialogNotes() override;

    // The dialog's copy of the notes.
    const std::vector<r6600::NoteEntry>& Notes() const { return notes_; }

    bool PreTranslateMessage(ui::Message& m) override;

    MySelectDlg& List() { return list_; }

  protected:
    bool OnInitDialog() override;
    intptr_t OnMessage(ui::Message& m) override;

  private:
    void RefreshList();
    void AddNote();
    void EditNote();
    void DeleteNote();
    void SelectRow(unsigned index);
    // Runs the notices editor on the text; true with the new text when it was accepted.
    bool EditText(std::wstring& text);
    void CloseByRule();
    bool HandleSoftKey(uint32_t vk);
    bool HandleSideButtonKey(uint32_t vk);

    std::wstring title_;
    std::wstring subtitle_;
    uint64_t newNoteTime_ = 0;
    MyStaticDisplay titleLabel_;
    MyStaticDisplay subtitleLabel_;
    MySelectDlg list_;
    std::vector<r6600::NoteEntry> notes_;
    const std::vector<r6600::NoteEntry>& callerNotes_;  // the caller's, compared on closing
    bool noteDeleted_ = false;
    bool startedEmpty_ = false;
};

// The two lists hold the same notes in the same order, field by field.
bool same_notes(const std::vector<r6600::NoteEntry>& a, const std::vector<r6600::NoteEntry>& b);

}  // namespace widgets
