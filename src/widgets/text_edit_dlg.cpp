#include "widgets/text_edit_dlg.h"

#include <algorithm>

#include "core/app_constants.h"
#include "platform/ui/virtual_keys.h"
#include "system/gui/text_measure.h"
#include "system/stream_number.h"
#include "system/text_helpers.h"
#include "widgets/btn_bar.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/on_screen_keyboard.h"
#include "widgets/soft_key_manager.h"

namespace widgets {

CTextEditDlg::CTextEditDlg(std::wstring title, std::wstring text, int maxLength,
                           std::wstring excluded, uint8_t kind, std::wstring subtitle)
    : title_(std::move(title)),
      subtitle_(std::move(subtitle)),
      text_(std::move(text)),
      excluded_(std::move(excluded)),
      kind_(kind),
      maxLength_(maxLength) {}

CTextEditDlg::CTextEditDlg(std::wstring title, std::wstring text, int maxLength,
                           std::wstring excluded, int kind, std::wstring subtitle)
    : CTextEditDlg(std::move(title), std::move(text), maxLength, std::move(excluded), uint8_t(kind),
                   std::move(subtitle)) {}

CTextEditDlg::~CTextEditDlg() {
    if (on_screen_keyboard())
        HideKeyboard();
    if (field_.IsWindow())
        field_.DestroyWindow();
}

double CTextEditDlg::GetValue() const {
    return ReadValue().value_or(0.0);
}

std::optional<double> CTextEditDlg::ReadValue() const {
    return read_stream_float<double>(text_);
}

bool CTextEditDlg::OnInitDialog() {
    MyDialog::OnInitDialog();
    const DrawingStyle& ds = drawing_style();
    const r6600::ScreenArea& area = r6600::screen_area();
    const int h = ds.Metrics.titleLineHeight;
    const int w = area.width;

    std::wstring title = title_;
    std::wstring subtitle = subtitle_;
    const gfx::Size t = wrap_text_with_font(ds.Fonts[style::FontNormal], title, w - 40, false);
    const gfx::Size s = wrap_text_with_font(ds.Fonts[style::FontSmall], subtitle, w - 40, false);
    const int content = std::max({w * 3 / 4, t.cx, s.cx});
    framePen = ds.Pens[style::PenDialogFrame];
    const int x = area.left + (w / 2 - (content + 16) / 2);
    const int y = r6600::content_top();
    MoveWindow(gfx::Rect(x, y, x + content + 16, y + t.cy + s.cy + h + 19), true);

    const gfx::ColorRef black = ds.Colors[style::DefaultTextColour].ToColorRef();
    const gfx::BrushPtr& background = ds.Brushes[style::InfoBackgroundBrush];
    titleLabel_.Create(title.c_str(), this, ds.Fonts[style::FontNormal], black, background, 8, 8,
                       content, t.cy, ui::SS_LEFT, 1);
    subtitleLabel_.Create(subtitle.c_str(), this, ds.Fonts[style::FontSmall], black, background, 8,
                          t.cy + 8, content, s.cy, ui::SS_LEFT, 1);

    const gfx::BrushPtr& white = ds.Brushes[style::WhiteBrush];
    field_.Create(this, ds.Fonts[style::FontNormal], black, white, white, 0, maxLength_, 8,
                  t.cy + s.cy + 11, content, h, false, false);
    field_.SetText(text_);
    const int length = int(field_.GetWindowText().size());
    if (caretPosition < 0 || caretPosition > length) {
        field_.SelectAll();
    } else {
        field_.SetSel(caretPosition, caretPosition);
        field_.ScrollCaret();
    }
    field_.SetFocus();

    const bool numeric = IsNumeric();
    const bool time = kind_ == Time;
    if (soft_key_mode()) {
        soft_key_manager().SetTypingLayers(excluded_, true, kind_ == Text, kind_ == Text, false,
                                           time);
    } else if (kind_ == Text) {
        dialog_button_bar().SetupTextEntry(false, excluded_.c_str(), false, true);
    } else {
        // The digits, as the soft keys' typing layers give every kind but text (a direction
        // number, for one): the letters are for text alone.
        dialog_button_bar().SetupNumericEntry(false, time);
    }
    // Enter acts on its release, so that the touch that closes the dialog ends on the
    // keyboard and not on what lies beneath it.
    ShowKeyboardEx(numeric, true, time);
    return false;
}

void CTextEditDlg::OnOK() {
    text_ = utils::trim(field_.GetWindowText());
    if (IsNumeric())
        std::replace(text_.begin(), text_.end(), L',', L'.');
    HideKeyboard();
}

void CTextEditDlg::SetDefaultFocus() {
    if (field_.IsWindow())
        field_.SetFocus();
}

bool CTextEditDlg::PreTranslateMessage(ui::Message& m) {
    if (ui::is_key_message(m.id)) {
        const bool keyDown = m.id == ui::WM_KEYDOWN || m.id == ui::WM_SYSKEYDOWN;
        if (keyDown && m.key_code >= ui::VK_F13 && m.key_code <= ui::VK_F24)
            return false;
        if (keyDown && m.key_code == ui::VK_TAB)
            return true;
    }
    return MyDialog::PreTranslateMessage(m);
}

}  // namespace widgets
