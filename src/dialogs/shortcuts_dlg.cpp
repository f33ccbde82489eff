/*
 * Shows shortcut slots as rows and lets the user pick a function for them. The choices come from
 * outside, usually in the order of shortcut_choices, and the dialog changes just its own copy of
 * the table, which the caller fetches with GetTable after acceptance.
 */
#include "dialogs/shortcuts_dlg.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "texts/module_names.h"

namespace {

// Not the numeric order: related functions stand together (brightness beside display,
// stethoscope beside the sensors, the calculator before remote control).
constexpr int32_t kShortcutOrder[] = {0,  1,  2,  5,  3,  4,  6,  7,  8,  9,  10,
                                      11, 12, 13, 14, 15, 16, 30, 17, 18, 19, 28,
                                      20, 21, 22, 23, 27, 24, 25, 26, 29, 31};

}  // namespace

std::vector<ShortcutChoice> shortcut_choices(const std::function<bool(int32_t type)>& isAvailable) {
    std::vector<ShortcutChoice> choices;
    for (int32_t type : kShortcutOrder)
        choices.push_back({type, isAvailable && isAvailable(type)});
    return choices;
}

ShortcutsDlg::ShortcutsDlg(const std::vector<int32_t>& table,
                           const std::vector<ShortcutChoice>& choices, int slot)
    : table_(table), choices_(choices), slot_(slot) {}

void ShortcutsDlg::BuildRows() {
    for (size_t i = 0; i < table_.size(); ++i) {
        // Slots count from 0 but are labelled from 1: slot 0 shows as "1".
        if (slot_ != kAllSlots && int(i) != slot_)
            continue;
        // The rows share one id, since they offer the same options; what tells them apart is the
        // table element bound to each.
        AddFieldRow(fmt::sprintf(L"%d", int(i) + 1), function_type_name_line(uint32_t(table_[i])),
                    kSlotRow, table_[i]);
    }
}

void ShortcutsDlg::FillOptions(int rowId) {
    if (rowId != kSlotRow)
        return;
    for (const ShortcutChoice& choice : choices_) {
        if (choice.available)
            AddOption(function_type_name_line(uint32_t(choice.type)), choice.type);
    }
}
