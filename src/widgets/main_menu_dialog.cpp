/*
 * Fills the menu's cell box in one pass over the borrowed entries, whose order decides the layout:
 * certain function types move the insert position to the next column, and each shown entry adds a
 * cell there.
 */
#include "widgets/main_menu_dialog.h"

#include <memory>

#include "texts/menu_texts.h"
#include "texts/module_names.h"
#include "widgets/text_cells.h"

namespace widgets {

void MainMenuDialog::BuildMenu() {
    for (const MainMenuEntry& e : entries_) {
        if (e.functionType == kSectionMark) {
            // The heading takes row 0, so the cells below it start at row 1; the mark itself adds
            // no cell.
            box.SetInsertPosition(0, 0);
            box.AddCell(std::make_unique<MyHeaderCell>(texts::MenuGlobals().SETTINGS), 2, 1);
            box.SetInsertPosition(0, 1);
            continue;
        }
        // The column breaks hold also for entries that are not shown.
        if (e.functionType == kGlobalSettings) {
            box.SetInsertPosition(1, 1);
        } else if (e.functionType == kFirstRunFunction) {
            // Column 2 starts at row 0, not at row 1 like column 1, because it carries a heading
            // of its own.
            box.SetInsertPosition(2, 0);
            box.AddCell(std::make_unique<MyHeaderCell>(texts::MenuGlobals().RUN), 1, 1);
        }
        if (e.shown)
            box.AddCell(
                std::make_unique<MyTextCell>(function_type_name_line(uint32_t(e.functionType)),
                                             int(e.functionType), e.emphasised != 0),
                1, 1);
    }
    box.AddSeparator(1, 1, -1);
    box.AddSeparator(2, -1, -1);
}

}  // namespace widgets
