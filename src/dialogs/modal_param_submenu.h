#pragma once
// ModalParamSubmenu: the option list of a settings dialog (ModalParamDlg), shown beside the
// dialog while one of its rows is open. A one-column list in colour scheme 2 whose keys
// post notifications (0x8005, the code as first parameter, its control id as second) to the
// dialog that owns it; the dialog acts on them after the key has been handled.
//
// Keys: ENTER, ESC, LEFT and RIGHT post 1, 2, 3 and 4, UP and DOWN move the selection (the
// dialog hears of each move through OnOptionMoved), F3 posts 6; in the soft-key layout F2
// posts 7 and HOME posts 0x8024. F13 to F24 go on to the main window; every other key is
// swallowed. A tap selects an option and its release posts 1.
//
// Created, filled and destroyed by its dialog. UI thread only.

#include <cstdint>

#include "widgets/list_box.h"

class ModalParamDlg;

// The message filter of a settings dialog and its option list: key messages to anything
// but an edit field are theirs; of those, key-ups and characters are swallowed, F13 to F24
// (the instrument's answers) take the normal route, and every other key-down is acted on.
// True when m is a key-down to act on; otherwise swallowed says what the pre-translation
// returns.
bool is_settings_key(const ui::Message& m, bool& swallowed);

class ModalParamSubmenu : public MyListBox {
  public:
    static constexpr uintptr_t kCodeF3 = 6;
    static constexpr uintptr_t kCodeF2 = 7;
    static constexpr uintptr_t kCodeHome = 0x8024;

    // owner: the dialog (not owned), which outlives the list.
    explicit ModalParamSubmenu(ModalParamDlg& owner);

    bool PreTranslateMessage(ui::Message& m) override;

  private:
    // Runs the key's list action; tells the dialog when the selection moved.
    void RunKey(uint32_t vk);

    ModalParamDlg& owner_;
};
