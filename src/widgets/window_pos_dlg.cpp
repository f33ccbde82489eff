/*
 * Edits a copy of the main window's rectangle with the keyboard and writes every accepted change
 * through to the layout record. OnInitDialog labels the keys, remembers which ones toggle and
 * reset, and reads the starting rectangle. PreTranslateMessage then turns key presses into Step or
 * the factory rectangle, and both end in Apply, which stores, moves the main window, places this
 * dialog again and repaints it. OnPaint shows what Text builds from the same rectangle.
 */
#include "widgets/window_pos_dlg.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "platform/ui/virtual_keys.h"
#include "system/gui/text_measure.h"
#include "system/gui/window_helpers.h"
#include "texts/button_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/dialog_keys.h"
#include "widgets/drawing_style.h"
#include "widgets/layout_record.h"
#include "widgets/main_window_link.h"
#include "widgets/my_button.h"
#include "widgets/soft_key_manager.h"

namespace widgets {

namespace {

constexpr wchar_t kFactoryCaption[] = L"Factory";

// F10 and keys pressed together with Alt arrive as system key messages, so both kinds count as a
// release.
bool is_key_up_message(uint32_t message) {
    return message == ui::WM_KEYUP || message == ui::WM_SYSKEYUP;
}

}  // namespace

WindowPosDlg::~WindowPosDlg() {
    if (IsWindow())
        DestroyWindow();
}

bool WindowPosDlg::OnInitDialog() {
    MyDialog::OnInitDialog();
    const texts::ButtonsSection& b = texts::Buttons();
    // The two branches offer the same actions on different keys: F2 and F7 with soft keys, F10 and
    // F3 with the button bar. The key handler compares with the stored codes, so labels and codes
    // must be changed together.
    if (soft_key_mode()) {
        enable_soft_keys({ui::VK_RETURN, ui::VK_ESCAPE, ui::VK_LEFT, ui::VK_UP, ui::VK_RIGHT,
                          ui::VK_DOWN});
        SoftKeyManager& keys = soft_key_manager();
        keys.SetKeyText(SoftKeyManager::KeyIndexOf(ui::VK_F2), b.Shift, true, nullptr, nullptr);
        keys.SetKeyText(SoftKeyManager::KeyIndexOf(ui::vk_f(7)), kFactoryCaption, true, nullptr,
                        nullptr);
        toggleKey_ = ui::VK_F2;
        factoryKey_ = ui::vk_f(7);
    } else {
        BtnBar& bar = dialog_button_bar();
        bar.Reset(1);
        const SharedButtonPictures& pics = shared_button_pictures();
        bar.SetButton(side_button_index(ui::VK_RETURN), pics.start, &b.Ok, true);
        bar.SetButton(side_button_index(ui::VK_ESCAPE), pics.stop, &b.Close, true);
        bar.SetButton(side_button_index(ui::VK_UP), pics.up, nullptr, true);
        bar.SetButton(side_button_index(ui::VK_DOWN), pics.down, nullptr, true);
        bar.SetButton(side_button_index(ui::VK_LEFT), pics.left, nullptr, true);
        bar.SetButton(side_button_index(ui::VK_RIGHT), pics.right, nullptr, true);
        bar.SetButton(side_button_index(ui::VK_F10), nullptr, &b.Shift, true);
        bar.SetButtonText(side_button_index(ui::vk_f(3)), nullptr, kFactoryCaption, true);
        toggleKey_ = ui::VK_F10;
        factoryKey_ = ui::vk_f(3);
    }
    // Without a main window the rectangle keeps its default value.
    if (ui::Window* main = main_window())
        rect_ = utils::normal_window_rect(*main);
    Place();
    return true;
}

void WindowPosDlg::Place() {
    const r6600::ScreenArea& area = r6600::screen_area();
    const ui::Window* main = main_window();
    const int width = main ? main->GetClientRect().Width() : 0;
    // For an area with top 0 and height 480 the dialog spans 120 to 360.
    const int top = area.top + area.height / 4;
    MoveWindow(gfx::Rect(0, top, width, top + area.height / 2), true);
}

void WindowPosDlg::Apply() {
    LayoutRecord& record = layout_record();
    // The record is written first because ApplyWindowRect takes no rectangle and works from the
    // record. Place comes after both, since it reads the main window's client width, which may
    // just have changed.
    record.SetWindowRect(rect_.left, rect_.top, rect_.right, rect_.bottom);
    record.ApplyWindowRect();
    Place();
    Invalidate(true);
}

// The edge must be a member of rect_: the size test below reads rect_ after the change. With left
// 10 and right 11, a step of +1 on left gives width 0, so left returns to 10 and nothing is
// stored.
void WindowPosDlg::Step(int32_t& edge, int delta) {
    const int32_t before = edge;
    edge += delta;
    if (rect_.Width() < 1 || rect_.Height() < 1) {
        edge = before;
        return;
    }
    Apply();
}

bool WindowPosDlg::PreTranslateMessage(ui::Message& m) {
    const bool down = is_key_down_message(m.id);
    if (!down && !is_key_up_message(m.id))
        return MyDialog::PreTranslateMessage(m);
    const uint32_t vk = m.key_code;
    // False leaves the message to the normal dispatch instead of consuming it here.
    if (is_controller_key(vk))
        return false;
    // The press of Enter or Esc matches no branch further down and is swallowed; the release ends
    // the loop, so that the release too is consumed by this dialog.
    if (!down) {
        if (vk == ui::VK_RETURN)
            EndModalLoop(kDialogAccepted);
        else if (vk == ui::VK_ESCAPE)
            EndModalLoop(kDialogCancelled);
        return true;
    }
    if (vk == toggleKey_) {
        sizeMode_ = !sizeMode_;
        Invalidate(true);
    } else if (vk == factoryKey_) {
        rect_ = layout_record().FactoryWindowRect();
        Apply();
    } else if (vk == ui::VK_LEFT) {
        // In size mode the opposite edge moves, so the window's position stays.
        Step(sizeMode_ ? rect_.right : rect_.left, -1);
    } else if (vk == ui::VK_UP) {
        Step(sizeMode_ ? rect_.bottom : rect_.top, -1);
    } else if (vk == ui::VK_RIGHT) {
        Step(sizeMode_ ? rect_.right : rect_.left, 1);
    } else if (vk == ui::VK_DOWN) {
        Step(sizeMode_ ? rect_.bottom : rect_.top, 1);
    }
    // Unassigned keys are consumed as well and do not reach the base dialog's key handling.
    return true;
}

std::wstring WindowPosDlg::Text() const {
    const gfx::Rect factory = layout_record().FactoryWindowRect();
    // With left 10 and right 810 against a factory left of 0 and width of 800, the lines read "x =
    // 10 (0)" and "w = 800 (800)".
    return fmt::sprintf(L"x = %d (%d)\ny = %d (%d)\nw = %d (%d)\nh = %d (%d)\nshift = %d",
                        rect_.left, factory.left, rect_.top, factory.top, rect_.Width(),
                        factory.Width(), rect_.Height(), factory.Height(), sizeMode_ ? 1 : 0);
}

void WindowPosDlg::OnPaint(gfx::DrawContext& dc) {
    const gfx::Rect client = GetClientRect();
    if (backgroundBrush)
        dc.FillRect(client, *backgroundBrush);
    DrawFrame(dc, client);

    gfx::SavedState saved(dc);
    dc.SelectFont(FontTableNormal().At(kFontIndex));
    dc.SetTextColor(gfx::Colour(0, 0, 0));
    dc.SetBkMode(gfx::BkMode::Transparent);
    const std::wstring text = Text();
    const gfx::Size size = measure_text(dc, text);
    const int cx = (client.left + client.right) / 2;
    const int cy = (client.top + client.bottom) / 2;
    // The far edges are the near edges plus the full size, so an odd size loses no pixel to the
    // halving: width 101 around 200 gives 150 to 251.
    const gfx::Rect r(cx - size.cx / 2, cy - size.cy / 2, cx - size.cx / 2 + size.cx,
                      cy - size.cy / 2 + size.cy);
    dc.DrawText(text, r, gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_WORDBREAK);
}

}  // namespace widgets
