/*
 * Filters the key messages of a settings dialog's option list and turns key-downs into list
 * actions. PreTranslateMessage asks is_settings_key first; a key-down it accepts goes to RunKey
 * and ends there, and the rest is either swallowed or left to MyListBox. RunKey compares the
 * selection before and after the key to decide whether the owner hears of a move.
 */
#include "dialogs/modal_param_submenu.h"

#include "dialogs/modal_param_dlg.h"
#include "platform/ui/stock_controls.h"
#include "platform/ui/virtual_keys.h"
#include "widgets/dialog_keys.h"
#include "widgets/layout_record.h"

bool is_settings_key(const ui::Message& m, bool& swallowed) {
    swallowed = false;
    if (!ui::is_key_message(m.id))
        return false;
    // A target without a Window object counts as no edit field, so its keys are still taken.
    const ui::Window* target = ui::Window::FromHandle(m.target);
    if (target && target->GetClassName() == ui::kEditClass)
        return false;
    // Tested after the edit field, which must still receive its characters and key-ups.
    if (!widgets::is_key_down_message(m.id)) {
        swallowed = true;
        return false;
    }
    return !widgets::is_controller_key(m.key_code);
}

ModalParamSubmenu::ModalParamSubmenu(ModalParamDlg& owner) : owner_(owner) {
    SetColourScheme(2);
    SetDoubleTapOnly(false);
}

bool ModalParamSubmenu::PreTranslateMessage(ui::Message& m) {
    bool swallowed = false;
    if (!is_settings_key(m, swallowed))
        return swallowed || MyListBox::PreTranslateMessage(m);
    RunKey(m.key_code);
    return true;
}

void ModalParamSubmenu::RunKey(uint32_t vk) {
    const bool softKeys = layout_record().IsSoftKeyLayout();
    const unsigned before = CurrentIndex();
    switch (vk) {
        case ui::VK_RETURN:
            Enter();
            break;
        case ui::VK_ESCAPE:
            Escape();
            break;
        case ui::VK_LEFT:
            Left();
            break;
        case ui::VK_RIGHT:
            Right();
            break;
        case ui::VK_UP:
            Up();
            break;
        case ui::VK_DOWN:
            Down();
            break;
        case ui::vk_f(3):
            Notify(kCodeF3);
            break;
        case ui::VK_F2:
            if (softKeys)
                Notify(kCodeF2);
            break;
        case ui::VK_HOME:
            if (softKeys)
                Notify(kCodeHome);
            break;
        default:
            break;
    }
    // An UP or DOWN that leaves the index unchanged is not reported.
    if (IsWindow() && CurrentIndex() != before)
        owner_.OnOptionMoved();
}
