#pragma once
// MainMenuDialog: the main menu of the soft-key layout: a grid of the tools-menu functions
// under "SETTINGS" (two columns) and "RUN" (the third column). The caller passes its list
// of entries, runs the menu (1: a cell was chosen) and then carries out the chosen cell's
// id, the function type, through its tools menu. UI thread only.

#include <cstdint>
#include <vector>

#include "widgets/menu_dialog.h"

namespace widgets {

struct MainMenuEntry {
    int32_t functionType = 0;  // 0 marks the start of the settings section
    uint8_t shown = 1;
    // Passed to the entry's text cell as its enabled flag: 0 shows it dimmed and not
    // selectable.
    uint8_t emphasised = 1;
};

class MainMenuDialog : public MenuDialog {
  public:
    static constexpr int32_t kSectionMark = 0;
    static constexpr int32_t kGlobalSettings = 11;    // opens the second column
    static constexpr int32_t kFirstRunFunction = 30;  // opens the "RUN" column

    // The entries are borrowed and must outlive the dialog.
    explicit MainMenuDialog(const std::vector<MainMenuEntry>& entries) : entries_(entries) {}

    // Fills the box: the section heading and cells of the shown entries, downwards in
    // columns, then the two column dividers.
    void BuildRows() { BuildMenu(); }

  protected:
    void BuildMenu() override;

  private:
    const std::vector<MainMenuEntry>& entries_;
};

}  // namespace widgets
