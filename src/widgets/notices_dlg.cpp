/*
 * Runs a modal dialog that edits one text and offers a pick list whose entries can be appended to
 * it. The flag listMode_ decides what the keys mean: PreTranslateMessage sorts key presses by mode
 * and key layout, and EnterListMode and EnterEditMode switch the flag, the focus, the key captions
 * and the on-screen keyboard together. A focus change made by touch reaches the same two methods
 * through a posted message in OnMessage. While the dialog runs, the edit field holds the current
 * text; text_ gets a copy only on the way out, so GetText gives the starting text until then.
 */
#include "widgets/notices_dlg.h"

#include "core/app_constants.h"
#include "core/display_settings.h"
#include "core/paths.h"
#include "platform/ui/virtual_keys.h"
#include "system/app_paths.h"
#include "system/gui/text_measure.h"
#include "system/instrument_disc.h"
#include "system/text_file.h"
#include "system/text_helpers.h"
#include "texts/button_texts.h"
#include "texts/keyboard_texts.h"
#include "texts/message_texts.h"
#include "texts/notes_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/dialog_keys.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/msg_dlg.h"
#include "widgets/on_screen_keyboard.h"
#include "widgets/soft_key_manager.h"

namespace widgets {

namespace {

// The bar page of the editing keys in edit mode.
constexpr int kEditKeysPage = 2;

int soft_key(uint32_t vk) {
    return SoftKeyManager::KeyIndexOf(vk);
}

// The lines of a text file; none when it cannot be read.
std::vector<std::wstring> read_lines(const std::wstring& path, uint32_t codePage) {
    std::vector<std::wstring> lines;
    TextFile file;
    if (file.OpenRead(path, codePage))
        file.ReadLines(lines);
    return lines;
}

}  // namespace

void close_after_save_question(MyDialog& dialog) {
    const uint32_t answer = ask_yes_no_cancel(texts::Messages().SaveChangesQuestion, L"");
    if (answer == kMsgYes) {
        dialog.EndModalLoop(kDialogAccepted);
    } else if (answer == kMsgCustomF4) {
        // The No answer arrives as kMsgCustomF4. An answer that is neither this nor Yes leaves the
        // loop running.
        dialog.EndModalLoop(kDialogCancelled);
    }
}

// hasUserList_ becomes true only when at least one line was read, so without user notes the dialog
// stays on the factory notes and offers no key to switch. initialText_ keeps the text untrimmed;
// CloseByRule trims both sides when it compares.
MyDialogNotices::MyDialogNotices(std::wstring text, std::wstring title, std::wstring subtitle,
                                 bool withUserList)
    : title_(std::move(title)), subtitle_(std::move(subtitle)), initialText_(std::move(text)) {
    if (withUserList) {
        LoadUserNotes();
        if (!userNotes_.empty()) {
            hasUserList_ = true;
            listSource_ = kUserNotes;
        }
    }
    text_ = utils::trim(initialText_);
}

// The keyboard is owned by a holder outside the dialog and would stay on the screen if it were not
// hidden here.
MyDialogNotices::~MyDialogNotices() {
    HideKeyboard();
    if (IsWindow())
        DestroyWindow();
}

std::wstring MyDialogNotices::GetText() const {
    return utils::trim(text_);
}

void MyDialogNotices::LoadUserNotes() {
    userNotes_.clear();
    // The language comes from a setting that a settings file on the disc may bring: it
    // names the file only when it is one plain name.
    const std::wstring& language = r6600::display_settings().language;
    const std::wstring disc = wait_for_instrument_disc();
    if (!disc.empty() && r6600::is_valid_file_name(language)) {
        const std::wstring name = L"notes." + language + L".txt";
        userNotes_ = read_lines(r6600::path_join3(disc, L"notes", name), 0);
    }
    // The test is for an empty result, so a disc file that exists but holds no lines also leads to
    // the fallback. The fallback is read with the code page of the current texts, the disc file
    // with 0.
    if (userNotes_.empty())
        userNotes_ =
            read_lines(app_paths().user_notices_file, uint32_t(texts::Localization().CodePage));
}

// Lays the dialog out from top to bottom: title, subtitle, edit field, list caption, pick list.
// Each measured height feeds the next position, so the calculations must stay in this order.
bool MyDialogNotices::OnInitDialog() {
    MyDialog::OnInitDialog();
    const DrawingStyle& ds = drawing_style();
    framePen = ds.Pens[style::PenDialogFrame];

    const r6600::ScreenArea& area = r6600::screen_area();
    const int top = r6600::content_top();
    const int w = area.width;
    // Three quarters of the area each way, centred across and starting at the content top. An area
    // 800 wide gives d = 600 and x = left + 400 - 300, which leaves 100 pixels on each side.
    const int d = w * 3 / 4;
    const int e = (area.bottom - top) * 3 / 4;
    const int x = area.left + (w / 2 - d / 2);
    MoveWindow(gfx::Rect(x, top, x + d, top + e), true);

    const gfx::ColorRef black = ds.Colors[style::DefaultTextColour].ToColorRef();
    const gfx::BrushPtr& background = ds.Brushes[style::InfoBackgroundBrush];
    const gfx::FontPtr& small = ds.Fonts[style::FontSmall];
    std::wstring title = title_;
    // The title may need several lines; its wrapped height th moves everything below it down.
    const int th = wrap_text_with_font(ds.Fonts[style::FontNormal], title, d - 16, false).cy;
    titleLabel_.Create(title.c_str(), this, ds.Fonts[style::FontNormal], black, background, 8, 8,
                       d - 16, th, ui::SS_LEFT, 1);

    const int lh = font_height(small);
    gfx::DrawContext measuring;
    measuring.SelectFont(small);
    const std::wstring subtitle = shorten_path_to_width(subtitle_, d - 16, measuring);
    subtitleLabel_.Create(subtitle.c_str(), this, small, black, background, 8, th + 8, d - 16, lh,
                          ui::SS_LEFT, 1);

    const int y = th + lh + 8;
    // The field and the list share the remaining height equally. With e = 450, th = 20 and lh =
    // 16, y is 44 and m is (450 - 16 - 44 - 16) / 2 = 187: field 44 to 231, caption 239 to 255,
    // list 255 to 442, and 8 pixels stay free at the bottom.
    const int m = (e - lh - y - 16) / 2;
    const gfx::BrushPtr& white = ds.Brushes[style::WhiteBrush];
    field_.Create(this, small, black, white, white, 0, 0, 8, y, d - 16, m, true, false);
    field_.SetText(text_);

    // Created empty; ShowListLabel puts the caption in when EnterListMode runs below.
    listLabel_.Create(L"", this, small, black, background, 8, y + m + 8, d - 16, lh, ui::SS_LEFT,
                      1);
    const int listTop = y + m + lh + 8;
    list_.SetFonts(small, ds.Fonts[style::FontSmallBold]);
    list_.Create(8, d - 8, listTop, listTop + m, 8, d - 8, listTop, listTop + m, this, this,
                 kListId);
    FillList();
    list_.RecalcLayout(true);
    list_.ShowWindow(true);

    // text_ is already trimmed, so a notice of nothing but white space counts as empty and
    // CloseByRule will not ask about it.
    startedEmpty_ = text_.empty();
    // Needs the list created and filled, so it comes last. rememberedIndex_ is still 0 here, which
    // selects the first row.
    EnterListMode(true);
    return false;
}

// Rebuilds the rows from listSource_ only. The layout and the caption are not touched, so a caller
// has to follow with RecalcLayout and ShowListLabel.
void MyDialogNotices::FillList() {
    list_.RemoveAll();
    if (listSource_ == kUserNotes) {
        for (const std::wstring& note : userNotes_)
            list_.AddItem(note, 0, true);
    } else {
        const texts::PredefNotesSection& notes = texts::PredefNotes();
        // The table holds pointers to members, so its order is the order of the rows.
        for (std::wstring texts::PredefNotesSection::*note : texts::kPredefNotes)
            list_.AddItem(notes.*note, 0, true);
    }
}

void MyDialogNotices::ShowListLabel() {
    const texts::NotesDlgSection& t = texts::NotesDlg();
    listLabel_.SetText(listSource_ == kUserNotes ? t.UserNotesList.c_str()
                                                 : t.FactoryNotesList.c_str());
}

// Sets the flag before moving the focus: when the posted focus message arrives, OnMessage finds
// focus and mode in agreement and does nothing. With select false, as OnMessage calls it, the list
// keeps the selection it has.
void MyDialogNotices::EnterListMode(bool select) {
    listMode_ = true;
    const int source = hasUserList_ ? kUserNotes : kFactoryNotes;
    if (source != listSource_) {
        listSource_ = source;
        FillList();
        list_.RecalcLayout(true);
    }
    list_.EnableWindow(true);
    list_.SetFocus();
    if (select) {
        list_.Select(rememberedIndex_, true);
        list_.EnsureSelectedVisible();
    }
    SetListModeKeys();
    ShowListLabel();
}

// The captions set here must match what HandleSoftKey and HandleSideButtonKey do in list mode. The
// layouts use the same function keys differently: F6 is page up as a soft key but opens the text
// for editing as a side button.
void MyDialogNotices::SetListModeKeys() {
    const texts::NotesDlgSection& t = texts::NotesDlg();
    const texts::ButtonsSection& b = texts::Buttons();
    if (soft_key_mode()) {
        SoftKeyManager& keys = soft_key_manager();
        keys.Reset();
        enable_soft_keys({ui::VK_RETURN, ui::VK_ESCAPE, ui::VK_UP, ui::VK_DOWN, ui::VK_HOME});
        keys.SetKey(soft_key(ui::VK_F2), &t.Select, true, nullptr, nullptr);
        keys.SetKey(soft_key(ui::vk_f(3)), &t.EditText, true, nullptr, nullptr);
        keys.SetKey(soft_key(ui::vk_f(6)), &b.PageUp, true, nullptr, nullptr);
        keys.SetKey(soft_key(ui::vk_f(7)), &b.PageDown, true, nullptr, nullptr);
        if (hasUserList_)
            keys.SetKey(soft_key(ui::vk_f(4)), &t.UserFactory, true, nullptr, nullptr);
    } else {
        BtnBar& bar = dialog_button_bar();
        bar.SetDialogButtons(false, false, true, true);
        bar.SetButton(side_button_index(ui::VK_RETURN), shared_button_pictures().start, &b.Save,
                      true);
        bar.SetButton(side_button_index(ui::VK_F10), nullptr, &b.PageUp, true);
        bar.SetButton(side_button_index(ui::VK_TAB), nullptr, &b.PageDown, true);
        bar.SetButton(side_button_index(ui::vk_f(5)), nullptr, &t.Select, true);
        bar.SetButton(side_button_index(ui::vk_f(6)), nullptr, &t.EditText, true);
        if (hasUserList_)
            bar.SetButton(side_button_index(ui::vk_f(7)), nullptr, &t.UserFactory, true);
    }
    HideKeyboard();
}

void MyDialogNotices::EnterEditMode() {
    // The row is remembered only while the list still has the focus. When a touch on the field
    // brought us here, the focus has already moved and the earlier index stays.
    if (GetFocus() == &list_ && list_.CurrentIndex() != MyCellBox::kNone)
        rememberedIndex_ = list_.CurrentIndex();
    list_.ClearSelection();
    listMode_ = false;
    SetEditModeKeys();
    // Letters, with Enter sent at the press. Outside the soft-key layout, or with the touchscreen
    // off, this call shows nothing.
    ShowKeyboard(false, false);
    field_.SetFocus();
    subtitleLabel_.SetText(subtitle_.c_str());
}

// Soft keys get the typing layers. The side buttons get a text entry bar with an extra page for
// the editing keys, which is shown first.
void MyDialogNotices::SetEditModeKeys() {
    if (soft_key_mode()) {
        set_typing_layers(L"", true, true, true, false);
        return;
    }
    const texts::ButtonsSection& b = texts::Buttons();
    const texts::NotesDlgSection& t = texts::NotesDlg();
    BtnBar& bar = dialog_button_bar();
    bar.SetupTextEntry(false, L"", false, true);
    // Save goes on page 0 as well as on the editing page, so it is still offered after a new line
    // has turned the bar to page 0.
    bar.SetButton(side_button_index(ui::VK_RETURN), shared_button_pictures().start, &b.Save, true,
                  0);
    bar.SetButton(side_button_index(ui::VK_RETURN), shared_button_pictures().start, &b.Save, true,
                  kEditKeysPage);
    bar.SetButton(side_button_index(ui::VK_TAB), nullptr, &b.DeleteAll, true, kEditKeysPage);
    bar.SetButton(side_button_index(ui::vk_f(6)), nullptr, &t.NotesList, true, kEditKeysPage);
    bar.SetButton(side_button_index(ui::vk_f(7)), nullptr, &t.NewLine, true, kEditKeysPage);
    bar.SetPage(kEditKeysPage);
}

// Changes the source for the moment only: EnterListMode goes back to the user's list. The list is
// hidden while its rows are replaced.
void MyDialogNotices::SwitchList() {
    if (!hasUserList_)
        return;
    listSource_ = listSource_ == kUserNotes ? kFactoryNotes : kUserNotes;
    const bool focused = GetFocus() == &list_;
    list_.ShowWindow(false);
    FillList();
    list_.RecalcLayout(true);
    list_.ShowWindow(true);
    // Hiding took the focus away from the list.
    if (focused)
        list_.SetFocus();
    ShowListLabel();
}

// Without a current cell the field still gets an AppendLine call, with an empty string.
void MyDialogNotices::AppendNote() {
    std::wstring note;
    if (MyCell* cell = list_.CurrentCell())
        note = cell->Text();
    field_.AppendLine(note);
}

// Closes without a question when the notice started empty or is unchanged, and with the accepted
// result in both cases. After a No, text_ still holds the edited text, so the caller must go by
// the result of DoModal and not by GetText.
void MyDialogNotices::CloseByRule() {
    text_ = field_.GetWindowText();
    // Compared as the dialog would hand them out: white space at the ends is no change.
    if (!startedEmpty_ && utils::trim(text_) != utils::trim(initialText_)) {
        const uint32_t answer = ask_yes_no_cancel(texts::Messages().SaveChangesQuestion, L"");
        if (answer == kMsgYes) {
            EndModalLoop(kDialogAccepted);
        } else if (answer == kMsgCustomF4) {
            EndModalLoop(kDialogCancelled);
        }
        return;
    }
    EndModalLoop(kDialogAccepted);
}

// CloseByRule makes the same copy itself, because it needs the text for its comparison.
void MyDialogNotices::OnOK() {
    text_ = field_.GetWindowText();
}

// The window checks cover a call that comes before OnInitDialog has created the controls.
void MyDialogNotices::SetDefaultFocus() {
    if (listMode_) {
        if (list_.IsWindow())
            list_.SetFocus();
    } else if (field_.IsWindow()) {
        field_.SetFocus();
    }
}

// Returns true when the key is used up; false hands it on to MyDialog.
bool MyDialogNotices::HandleSoftKey(uint32_t vk) {
    if (!listMode_) {
        if (vk == ui::VK_RETURN) {
            field_.AppendNewLine();
            return true;
        }
        // In edit mode these keys only lead back to the list, so leaving the dialog from there
        // takes a second press, which then goes through CloseByRule.
        if (vk == ui::VK_ESCAPE || vk == ui::VK_HOME) {
            EnterListMode(true);
            return true;
        }
        return false;
    }
    switch (vk) {
        case ui::VK_RETURN:
        case ui::VK_F2:
            AppendNote();
            return true;
        case ui::VK_ESCAPE:
        case ui::VK_HOME:
            CloseByRule();
            return true;
        default:
            break;
    }
    if (vk == ui::vk_f(3)) {
        EnterEditMode();
        return true;
    }
    if (vk == ui::vk_f(4)) {
        SwitchList();
        return true;
    }
    if (vk == ui::vk_f(6)) {
        list_.PageUp();
        return true;
    }
    if (vk == ui::vk_f(7)) {
        list_.PageDown();
        return true;
    }
    return false;
}

// Enter and Esc are not taken here in either mode, so saving and cancelling are left to MyDialog.
bool MyDialogNotices::HandleSideButtonKey(uint32_t vk) {
    if (!listMode_) {
        // On the other pages the same buttons serve typing, so their keys must pass through.
        if (active_current_page() != kEditKeysPage)
            return false;
        if (vk == ui::VK_TAB) {
            if (ask_yes_no(texts::Messages().DeleteNotices, L"") == kMsgYes)
                field_.SetText(L"");
            // Used up whatever the answer was, so that a No does not let Tab go on to MyDialog.
            return true;
        }
        if (vk == ui::vk_f(6)) {
            EnterListMode(true);
            return true;
        }
        if (vk == ui::vk_f(7)) {
            field_.AppendNewLine();
            // Back to page 0, so that typing can go on in the new line.
            dialog_button_bar().SetPage(0);
            return true;
        }
        return false;
    }
    switch (vk) {
        case ui::VK_TAB:
            list_.PageDown();
            return true;
        case ui::VK_F10:
            list_.PageUp();
            return true;
        default:
            break;
    }
    if (vk == ui::vk_f(5)) {
        AppendNote();
        return true;
    }
    if (vk == ui::vk_f(6)) {
        EnterEditMode();
        return true;
    }
    if (vk == ui::vk_f(7)) {
        SwitchList();
        return true;
    }
    return false;
}

// The order of the checks matters: controller keys pass untouched, disabled keys are swallowed,
// and only then may a key move the focus or do something in the dialog.
bool MyDialogNotices::PreTranslateMessage(ui::Message& m) {
    if (!is_key_down_message(m.id))
        return MyDialog::PreTranslateMessage(m);
    const uint32_t vk = m.key_code;
    if (is_controller_key(vk))
        return false;
    if (key_is_disabled(vk))
        return true;
    // A key press in list mode belongs to the list, so the focus is fetched back before the key is
    // handled or passed on.
    if (listMode_ && GetFocus() != &list_)
        list_.SetFocus();
    // The arrows move in the list in both layouts.
    if (listMode_ && (vk == ui::VK_UP || vk == ui::VK_DOWN)) {
        if (vk == ui::VK_UP) {
            list_.Up();
        } else {
            list_.Down();
        }
        return true;
    }
    const bool handled = soft_key_mode() ? HandleSoftKey(vk) : HandleSideButtonKey(vk);
    return handled || MyDialog::PreTranslateMessage(m);
}

intptr_t MyDialogNotices::OnMessage(ui::Message& m) {
    if (m.id == MyDisplay::kFocusMessage) {
        // Posted: by now the focus may have moved on, so where it is decides.
        if (GetFocus() == &field_ && listMode_) {
            EnterEditMode();
        } else if (GetFocus() == &list_ && !listMode_) {
            EnterListMode(false);
        }
        return 0;
    }
    // The list reports kCodeRight with its own id; this has the same effect as the Select key.
    if (m.id == MyCellBox::kPickNotifyMessage && m.lparam == kListId &&
        m.wparam == MyCellBox::kCodeRight) {
        AppendNote();
        return 0;
    }
    return MyDialog::OnMessage(m);
}

}  // namespace widgets
