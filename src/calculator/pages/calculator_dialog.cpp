/*
 * Runs one calculator page as the sole content of a modal dialog. PreCreateWindow ignores the
 * requested rectangle and takes the screen's content area; OnCreate then makes the page window and
 * binds the keys, and later size and focus changes are passed on to the page. The key actions end
 * the run through CloseIfModal, each with its own end code.
 */
#include "calculator/pages/calculator_dialog.h"

#include "core/app_constants.h"
#include "platform/gfx/brush.h"
#include "platform/ui/virtual_keys.h"
#include "widgets/btn_bar.h"
#include "widgets/soft_key_manager.h"
#include "widgets/window_bases.h"

namespace {

constexpr int kEscapeKey = 10;
constexpr int kEnterKey = 15;
constexpr int kHomeKey = 18;

}  // namespace

CalculatorDialog::CalculatorDialog(CalculatorLayer* page_in) : page(page_in) {
    backgroundBrush = gfx::Brush::Create(page_background_colour());
    framePen = nullptr;
}

gfx::Rect CalculatorDialog::PreCreateWindow(const gfx::Rect& requested) {
    (void)requested;
    const r6600::ScreenArea& area = r6600::screen_area();
    return gfx::Rect(area.left, r6600::content_top(), area.left + area.width, area.bottom);
}

int CalculatorDialog::OnCreate() {
    if (MyDialog::OnCreate() == -1)
        return -1;
    if (!page ||
        !page->Create(widgets::kPlainWindowClass, L"",
                      ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPCHILDREN, gfx::Rect(), this, 0))
        return -1;
    if (soft_key_layout()) {
        SoftKeyManager& keys = soft_key_manager();
        keys.SetKey(kEscapeKey, nullptr, true, nullptr, &cancelAction);
        keys.SetKey(kEnterKey, nullptr, true, nullptr, &acceptAction);
        keys.SetKey(kHomeKey, nullptr, true, nullptr, &homeAction);
        // The page binds its keys after the dialog: it saves the escape action it finds here as
        // its fallback. Called before the SetKey lines, it would miss cancelAction and have its
        // own bindings overwritten.
        page->SetSoftKeys(keys);
    } else {
        // OK and Cancel with the arrows off; the base's Esc handling closes with 2.
        dialog_button_bar().SetDialogButtons(false, false, false, false);
    }
    const gfx::Rect client = GetClientRect();
    page->MoveWindow(gfx::Rect(0, 0, client.Width(), client.Height()), true);
    return 0;
}

void CalculatorDialog::OnSize(int cx, int cy) {
    // The page can be null, or still without a window while the dialog is being created.
    if (page && page->IsWindow())
        page->MoveWindow(gfx::Rect(0, 0, cx, cy), true);
}

bool CalculatorDialog::OnInitDialog() {
    SetDefaultFocus();
    return false;
}

void CalculatorDialog::SetDefaultFocus() {
    if (page && page->IsWindow())
        page->SetFocus();
}

void CalculatorDialog::CloseHome() {
    CloseIfModal(widgets::kDialogCancelled);
    post_home_request();
}
