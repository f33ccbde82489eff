#pragma once
// ShortcutsDlg: assigns tools functions to the nine user shortcuts, over a copy of the
// shortcut table (slot n kept under key "n" of section "SHORTCUTS"; 0 is unassigned). All
// slots, or only the one whose unassigned key was pressed (a one-row dialog, whose options
// open at once). Every slot offers the functions the screen says are available, in the
// order given; a slot keeps showing the name of a function that is no longer available.
//
// edit_shortcuts (tool_functions.h) runs it and saves the result. UI thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "dialogs/modal_param_dlg.h"

// A tools function and whether the current screen offers it.
struct ShortcutChoice {
    int32_t type = 0;
    bool available = false;
};

// The 32 tools functions in the order the shortcuts offer them, each with the screen's
// answer whether it is available there.
std::vector<ShortcutChoice> shortcut_choices(const std::function<bool(int32_t type)>& isAvailable);

class ShortcutsDlg : public ModalParamDlg {
  public:
    static constexpr int kSlotRow = 1;
    static constexpr int kAllSlots = -1;

    // slot: 0 to 8 for one slot, kAllSlots for all of them.
    ShortcutsDlg(const std::vector<int32_t>& table, const std::vector<ShortcutChoice>& choices,
                 int slot);
    const std::vector<int32_t>& GetTable() const { return table_; }

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyOption() override { ApplyOptionBytes(); }

  private:
    std::vector<int32_t> table_;
    std::vector<ShortcutChoice> choices_;
    int slot_ = kAllSlots;
};
