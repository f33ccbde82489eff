/*
 * Runs a menu of cells as a modal dialog. OnCreate lets the subclass fill the box, then creates
 * the box's window, selects a cell and sets the keys. After that the box reports back through
 * OnMessage: Enter ends the loop as accepted, and a selection change renews the keys. Esc and Home
 * end it as cancelled.
 */
#include "widgets/menu_dialog.h"

#include "core/app_constants.h"
#include "platform/ui/virtual_keys.h"
#include "texts/button_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/soft_key_manager.h"
#include "widgets/window_bases.h"

namespace widgets {

namespace {

int key(uint32_t vk) {
    return SoftKeyManager::KeyIndexOf(vk);
}

}  // namespace

MenuDialog::~MenuDialog() {
    // The window goes while the box and the action members still exist; members are destroyed only
    // after this body.
    if (box.IsWindow())
        box.DestroyWindow();
}

gfx::Rect MenuDialog::PreCreateWindow(const gfx::Rect& requested) {
    (void)requested;
    // The requested rectangle is ignored. The right edge is computed from the width, while bottom
    // is already a coordinate: left 10 and width 800 give a right edge of 810.
    const r6600::ScreenArea& area = r6600::screen_area();
    const int top = r6600::content_top();
    return gfx::Rect(area.left, top, area.left + area.width, area.bottom);
}

int MenuDialog::OnCreate() {
    if (MyDialog::OnCreate() == -1)
        return -1;
    box.SetMinimumColumnWidth(r6600::screen_area().width / 4);
    BuildMenu();
    const gfx::Rect client = GetClientRect();
    if (!box.Create(kPlainWindowClass, L"", ui::WS_CHILD | ui::WS_VISIBLE,
                    gfx::Rect(0, 0, client.Width(), client.Height()), this, 0))
        return -1;
    box.Select(1, false);
    // Comes after the selection, because which arrows are enabled depends on where the box can
    // move from the current cell.
    RefreshKeys();
    return 0;
}

void MenuDialog::OnSize(int cx, int cy) {
    // Before OnCreate has made the box's window there is nothing to move, and OnCreate gives it
    // the full client size itself.
    if (box.IsWindow())
        box.MoveWindow(gfx::Rect(0, 0, cx, cy), true);
}

intptr_t MenuDialog::OnMessage(ui::Message& m) {
    if (m.id == MyCellBox::kNotifyMessage) {
        if (m.wparam == MyCellBox::kCodeEnter)
            OnEnter();
        else if (m.wparam == MyCellBox::kCodeSelectionChanged)
            RefreshKeys();
    }
    return 0;
}

void MenuDialog::OnEscape() {
    EndModalLoop(kDialogCancelled);
}

void MenuDialog::OnHome() {
    EndModalLoop(kDialogCancelled);
    // Posted now, handled by the main window after this dialog's loop has returned.
    post_home_request();
}

void MenuDialog::OnEnter() {
    EndModalLoop(kDialogAccepted);
}

void MenuDialog::RefreshKeys() {
    if (soft_key_mode()) {
        SoftKeyManager& keys = soft_key_manager();
        keys.SetKey(key(ui::VK_ESCAPE), nullptr, true, nullptr, &escapeAction);
        keys.SetKey(key(ui::VK_RETURN), nullptr, true, nullptr, &enterAction);
        keys.SetKey(key(ui::VK_HOME), nullptr, true, nullptr, &homeAction);
        keys.SetKey(key(ui::VK_UP), nullptr, box.CanMoveUp(), nullptr, &box.upAction);
        keys.SetKey(key(ui::VK_LEFT), nullptr, box.CanMoveLeft(), nullptr, &box.leftAction);
        keys.SetKey(key(ui::VK_RIGHT), nullptr, box.CanMoveRight(), nullptr, &box.rightAction);
        keys.SetKey(key(ui::VK_DOWN), nullptr, box.CanMoveDown(), nullptr, &box.downAction);
        return;
    }
    BtnBar& bar = dialog_button_bar();
    bar.SetDialogButtons(false, false, false, false);
    bar.SetButton(side_button_index(ui::VK_ESCAPE), shared_button_pictures().stop,
                  &texts::Buttons().Cancel, true);
}

}  // namespace widgets
