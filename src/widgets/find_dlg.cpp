/*
 * Builds a modal pick-from-list dialog, a title with a hint beside it above an edit field and a
 * list, whose rows and starting selection come from subclass hooks. OnInitDialog runs the hooks in
 * a fixed order: BeforeInit, Fill, then Preselect once the list window exists. From then on
 * OnCommand reacts to typing and PreTranslateMessage to keys and list notifications. They share
 * found_, which decides whether the Enter key may accept, and result_, which keeps the chosen text
 * for the caller.
 */
#include "widgets/find_dlg.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "platform/ui/stock_controls.h"
#include "platform/ui/virtual_keys.h"
#include "system/display_text_helpers.h"
#include "system/gui/text_measure.h"
#include "texts/bearing_texts.h"
#include "texts/button_texts.h"
#include "texts/date_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/dialog_keys.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/msg_dlg.h"
#include "widgets/on_screen_keyboard.h"
#include "widgets/soft_key_manager.h"

namespace widgets {

namespace {

// A function-local static is built on first use, so a provider can be installed even during the
// static initialisation of another source file.
BearingDatabaseProvider& database_provider() {
    static BearingDatabaseProvider p;
    return p;
}

}  // namespace

// --- Base -------------------------------------------------------------------------------

DlgFind::DlgFind() : title(texts::Buttons().Find) {}

// The derived part is already gone here, so virtual calls made while the window is destroyed reach
// DlgFind's overrides at most. The child controls are members and still exist until this body
// ends.
DlgFind::~DlgFind() {
    if (IsWindow())
        DestroyWindow();
}

bool DlgFind::OnInitDialog() {
    // Runs ahead of the base set-up so that a subclass can put up its wait notification before the
    // slow work in Fill.
    BeforeInit();
    MyDialog::OnInitDialog();
    const DrawingStyle& ds = drawing_style();
    framePen = ds.Pens[style::PenDialogFrame];

    const r6600::ScreenArea& area = r6600::screen_area();
    const int workWidth = ds.Metrics.workWidth;
    const int dialogTop = ds.Metrics.dialogTop;
    // Three quarters of the work width, centred, and half the height below dialogTop. A work width
    // of 800 gives width 600, x = area.left + 100 and, with 8 pixels kept free on both sides, an
    // inner width of 584.
    const int width = workWidth * 3 / 4;
    const int height = (area.bottom - dialogTop) / 2;
    const int x = area.left + workWidth / 2 - width / 2;
    MoveWindow(gfx::Rect(x, dialogTop, x + width, dialogTop + height), true);
    const int inner = width - 16;

    std::wstring wrappedTitle = title;
    // The wrapped title's size t drives the rest of the layout: the hint starts 9 pixels right of
    // its text, and the edit field and list are placed below its height.
    const gfx::Size t =
        wrap_text_with_font(ds.Fonts[style::FontNormal], wrappedTitle, inner, false);
    const gfx::BrushPtr& infoBrush = ds.Brushes[style::InfoBackgroundBrush];
    titleLabel_.Create(wrappedTitle.c_str(), this, ds.Fonts[style::FontNormal],
                       ds.Colors[0].ToColorRef(), infoBrush, 8, 8, t.cx, t.cy, ui::SS_LEFT, 1);

    std::wstring hint = texts::DlgFind().ItemNotExists;
    wrap_text_with_font(ds.Fonts[style::FontLabelBold], hint, inner, false);
    hintLabel_.Create(hint.c_str(), this, ds.Fonts[style::FontLabelBold],
                      ds.GraphColors[3].ToColorRef(), infoBrush, t.cx + 9, 8, inner - t.cx - 9,
                      t.cy, ui::SS_RIGHT, 1);

    const int smallHeight = ds.Metrics.fontSmallHeight;
    const gfx::BrushPtr& white = ds.Brushes[style::WhiteBrush];
    edit_.acceptClicksWithoutFocus = true;
    edit_.Create(this, ds.Fonts[style::FontSmall], ds.Colors[0].ToColorRef(), white, white, 0, 0, 8,
                 t.cy + 8, inner, smallHeight, false, true);
    edit_.SetDlgCtrlID(kEditId);

    // The edit field begins at t.cy + 8 and is smallHeight tall, which leaves a gap of 8 before
    // the list. With t.cy 20 and smallHeight 16 the field covers 28 to 44 and the list starts at
    // 52.
    const int listTop = t.cy + smallHeight + 16;
    const int listBottom = height - 8;
    list_.SetFonts(ds.Fonts[style::FontSmall], ds.Fonts[style::FontSmallBold]);
    list_.SetFixedRowWidth(inner);
    Fill();
    list_.Create(8, inner + 8, listTop, listBottom, 8, inner + 8, listTop, listBottom, this, this,
                 kListId);
    list_.RecalcLayout(true);
    list_.ShowWindow(true);

    found_ = 1;
    // Preselect sets found_, so the hint is already visible at opening when the starting entry is
    // not in the list.
    Preselect();
    ShowHint(found_ == 0);

    edit_.SetText(L"");
    // The wait notification is closed only after the list is filled and the controls exist, and
    // before the edit field takes the focus.
    if (waitNotification) {
        waitNotification->EndAndFlushInput();
        waitNotification.reset();
    }
    edit_.SetFocus();

    if (soft_key_mode()) {
        soft_key_manager().SetTypingLayers(L"", true, true, true, false, false);
        enable_soft_keys(
            {ui::VK_RETURN, ui::VK_ESCAPE, ui::VK_UP, ui::VK_DOWN, ui::VK_LEFT, ui::VK_RIGHT});
    } else {
        dialog_button_bar().SetupTextEntry(false, L"", true, false);
    }
    ShowKeyboard(false, true);
    // False follows the dialog convention that the focus was set here and should not be moved to a
    // default control.
    return false;
}

void DlgFind::SetDefaultFocus() {
    if (edit_.IsWindow())
        edit_.SetFocus();
}

void DlgFind::OnDestroy() {
    HideKeyboard();
    MyDialog::OnDestroy();
}

int DlgFind::PrefixSearch(const std::wstring& text) {
    return list_.SelectByPrefix(text) ? 1 : 0;
}

void DlgFind::ShowHint(bool shown) {
    if (hintLabel_.IsWindow())
        hintLabel_.ShowWindow(shown);
}

bool DlgFind::OnCommand(uint16_t code, int controlId, ui::WindowHandle control) {
    if (controlId != kEditId || code != ui::EN_UPDATE)
        return MyDialog::OnCommand(code, controlId, control);
    const std::wstring& text = edit_.GetWindowText();
    // An empty text counts as found and leaves the selection alone, so Enter then takes whichever
    // row is selected.
    found_ = text.empty() ? 1 : PrefixSearch(text);
    ShowHint(found_ == 0);
    return true;
}

bool DlgFind::PreTranslateMessage(ui::Message& m) {
    // An Enter notification from the list accepts the selected row and ends the modal loop here.
    // Its other notifications are consumed without effect.
    if (m.id == MyCellBox::kNotifyMessage && m.target == Handle()) {
        if (m.wparam == MyCellBox::kCodeEnter) {
            result_ = list_.GetSelectedText();
            OnOK();
            EndModalLoop(kDialogAccepted);
        }
        return true;
    }
    if (!is_key_down_message(m.id))
        return MyDialog::PreTranslateMessage(m);
    const uint32_t vk = m.key_code;
    if (is_controller_key(vk))
        return false;
    if (key_is_disabled(vk))
        return true;
    // Without a match the key is consumed and the dialog stays open. Otherwise the selection is
    // stored first, because the base class handles the key further down and the caller reads
    // result_ after the dialog has closed.
    if (vk == ui::VK_RETURN) {
        if (found_ == 0) {
            ShowHint(true);
            show_message(L"", texts::DlgFind().ItemNotExists);
            return true;
        }
        result_ = list_.GetSelectedText();
    }
    // In the classic layout Up and Down move the list only while page 1 is active; on other pages
    // the base class gets the key.
    if (!soft_key_mode() && active_current_page() != 1)
        return MyDialog::PreTranslateMessage(m);
    if (vk == ui::VK_UP || vk == ui::VK_DOWN) {
        // Moving by arrow drops the typed prefix, since the new row need not start with it.
        edit_.SetText(L"");
        if (vk == ui::VK_UP)
            list_.Up();
        else
            list_.Down();
        return true;
    }
    return MyDialog::PreTranslateMessage(m);
}

// --- Bearings ---------------------------------------------------------------------------

BearingDatabaseProvider set_bearing_database_provider(BearingDatabaseProvider provider) {
    // The previous provider is handed back so that a caller can install a temporary one and
    // restore the old one afterwards.
    BearingDatabaseProvider previous = std::move(database_provider());
    database_provider() = std::move(provider);
    return previous;
}

DlgFindBear::DlgFindBear(const r6600::ChannelBearing& record) : record_(record) {
    title = texts::BearingSettingsDlg().BearingDesignation;
}

void DlgFindBear::BeforeInit() {
    waitNotification = std::make_unique<NotifyProgress>();
    waitNotification->Begin(texts::BearingSettingsDlg().Reading, false, true, 0, 100);
}

void DlgFindBear::Fill() {
    // The pointer is kept for GetResult, so the database must outlive this dialog's use.
    database_ = database_provider() ? database_provider()() : nullptr;
    if (database_ && database_->ErrorCode() == 0) {
        for (size_t i = 0; i < database_->Count(); ++i)
            list_.AddItem(database_->At(i).GetName(), 0, true);
        return;
    }
    // A null database is reported as code -1, a failed load under its own code; in both cases the
    // list stays empty.
    const int code = database_ ? database_->ErrorCode() : -1;
    show_message(bearing_database_error_text(code),
                 fmt::sprintf(L"%s (%d)", texts::BearingSettingsDlg().Error, code));
}

void DlgFindBear::Preselect() {
    // This is a prefix match, so the name "6205" selects "6205-2RS" if that row comes first.
    found_ = PrefixSearch(record_.bearing.GetName());
}

void DlgFindBear::GetResult(r6600::ChannelBearing& out) {
    if (!database_)
        return;
    // The whole copy made at construction is written back, so changes made to out in the meantime
    // are overwritten.
    record_.SetNamed(database_->FindByName(Result()));
    out = record_;
}

// --- Entries of another list --------------------------------------------------------------

void DlgFindFromSelect::Fill() {
    for (size_t i = 0; i < source_.Count(); ++i) {
        std::wstring text;
        source_.GetTextInto(unsigned(i), text);
        list_.AddItem(text, 0, true);
    }
}

void DlgFindFromSelect::Preselect() {
    found_ = PrefixSearch(source_.GetSelectedText());
}

}  // namespace widgets
