/*
 * Runs a modal editor over a private copy of the notes: keys and list picks arrive as messages, go
 * to the add, edit or delete step, and each change rebuilds the whole list from notes_ and then
 * restores a selection. List rows and notes_ share the same indexes, so the list must be refreshed
 * after every change to the vector. The caller's list is held by reference and read again on
 * closing, so it must outlive the dialog. Soft keys and side buttons have separate key handlers
 * but share the same editing steps.
 */
#include "widgets/notes_dlg.h"

#include <algorithm>

#include "core/app_constants.h"
#include "core/filetime.h"
#include "platform/calendar.h"
#include "platform/code_page.h"
#include "platform/ui/virtual_keys.h"
#include "system/gui/text_measure.h"
#include "texts/button_texts.h"
#include "texts/datetime_texts.h"
#include "texts/message_texts.h"
#include "texts/notes_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/dialog_keys.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/msg_dlg.h"
#include "widgets/notices_dlg.h"
#include "widgets/soft_key_manager.h"

namespace widgets {

namespace {

// Five steps of kListStep; OnInitDialog reduces it on low screens.
constexpr int kListHeight = 150;
constexpr int kListStep = 30;

int soft_key(uint32_t vk) {
    return SoftKeyManager::KeyIndexOf(vk);
}

r6600::NoteTime note_time_of(const platform::SystemTime& st) {
    return {st.year, st.month, st.day, st.hour, st.minute, st.second};
}

}  // namespace

// The four-iterator form of std::equal also compares the lengths, so lists of different sizes are
// unequal and neither is read past its end.
bool same_notes(const std::vector<r6600::NoteEntry>& a, const std::vector<r6600::NoteEntry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const r6600::NoteEntry& x, const r6600::NoteEntry& y) {
                          return x.time == y.time && x.text == y.text;
                      });
}

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined:
// high 1 and low 0 give 4294967296. notes_ is a copy to edit, while callerNotes_ stays bound to
// the caller's vector, so a temporary must not be passed.
MyDialogNotes::MyDialogNotes(std::wstring title, std::wstring subtitle,
                             const std::vector<r6600::NoteEntry>& notes, uint32_t timeLow,
                             uint32_t timeHigh)
    : title_(std::move(title)),
      subtitle_(std::move(subtitle)),
      newNoteTime_(uint64_t(timeHigh) << 32 | timeLow),
      notes_(notes),
      callerNotes_(notes) {}

MyDialogNotes::~MyDialogNotes() {
    if (IsWindow())
        DestroyWindow();
}

// Sets up the keys that do not depend on the notes, sizes and centres the dialog around its
// wrapped texts, then creates the labels and the list. RefreshList comes after the list's creation
// because it fills the rows and sets the Edit and Delete keys.
bool MyDialogNotes::OnInitDialog() {
    MyDialog::OnInitDialog();
    noteDeleted_ = false;
    const DrawingStyle& ds = drawing_style();
    framePen = ds.Pens[style::PenDialogFrame];
    // Taken before any editing, because CloseByRule needs to know whether there were notes at the
    // start.
    startedEmpty_ = notes_.empty();

    const texts::ButtonsSection& b = texts::Buttons();
    if (soft_key_mode()) {
        enable_soft_keys({ui::VK_RETURN, ui::VK_ESCAPE, ui::VK_HOME, ui::VK_UP, ui::VK_DOWN});
        soft_key_manager().SetKey(soft_key(ui::VK_F2), &texts::NotesDlg().Add, true, nullptr,
                                  nullptr);
    } else {
        BtnBar& bar = dialog_button_bar();
        const SharedButtonPictures& pics = shared_button_pictures();
        bar.Reset(1);
        bar.SetButton(side_button_index(ui::VK_RETURN), pics.start, &b.Ok, true);
        bar.SetButton(side_button_index(ui::VK_UP), pics.up, nullptr, true);
        bar.SetButton(side_button_index(ui::VK_DOWN), pics.down, nullptr, true);
        bar.SetButton(side_button_index(ui::VK_F10), nullptr, &b.PageUp, false);
        bar.SetButton(side_button_index(ui::VK_TAB), nullptr, &b.PageDown, false);
        bar.SetButton(side_button_index(ui::vk_f(5)), nullptr, &texts::NotesDlg().Add, true);
    }

    const r6600::ScreenArea& area = r6600::screen_area();
    const int top = r6600::content_top();
    const int M = kMargin;
    const int N = kGap;
    const int W = area.width - 7 * M;
    // Wrapping works on local copies, so subtitle_ reaches the notices editor as it was given.
    std::wstring title = title_;
    std::wstring subtitle = subtitle_;
    const gfx::Size t = wrap_text_with_font(ds.Fonts[style::FontNormal], title, W, false);
    const gfx::Size s = wrap_text_with_font(ds.Fonts[style::FontSmall], subtitle, W, false);

    int listHeight = kListHeight;
    // The height left for the list after the margins, the gap and both texts. When it is below 150
    // it is rounded down to whole steps of 30, so 130 gives 120.
    const int room = (area.bottom - 3 * M - top) - 2 * M - N - s.cy - t.cy;
    if (room < kListHeight)
        listHeight = room / kListStep * kListStep;

    const int width = std::max({W, t.cx, s.cx}) + 2 * M;
    const int height = t.cy + s.cy + listHeight + 2 * (M + N);
    const int x = area.left + (area.width - width) / 2;
    const int y = area.top + (area.height - height) / 2;
    MoveWindow(gfx::Rect(x, y, x + width, y + height), true);

    const gfx::ColorRef black = ds.Colors[style::DefaultTextColour].ToColorRef();
    const gfx::BrushPtr& background = ds.Brushes[style::InfoBackgroundBrush];
    titleLabel_.Create(title.c_str(), this, ds.Fonts[style::FontNormal], black, background, M, M,
                       width - 2 * M, t.cy, ui::SS_LEFT, 1);
    subtitleLabel_.Create(subtitle.c_str(), this, ds.Fonts[style::FontSmall], black, background, M,
                          M + t.cy, width - 2 * M, s.cy, ui::SS_LEFT, 1);

    // Centres the list when a text has made the dialog wider than W; otherwise this equals the
    // margin of 8.
    const int listLeft = (width - W) / 2;
    const int listTop = M + t.cy + N + s.cy;
    list_.SetFonts(ds.Fonts[style::FontSmall], ds.Fonts[style::FontSmallBold]);
    list_.Create(listLeft, listLeft + W, listTop, listTop + listHeight, listLeft, listLeft + W,
                 listTop, listTop + listHeight, this, this, kListId);
    RefreshList();
    list_.ShowWindow(true);
    return true;
}

// Rebuilds every row in the order of notes_ and matches the Edit and Delete keys to whether notes
// exist. Callers select a row afterwards.
void MyDialogNotes::RefreshList() {
    list_.RemoveAll();
    for (const r6600::NoteEntry& note : notes_) {
        const r6600::NoteTime& t = note.time;
        // The line break puts the text under its date; notes hold UTF-8, while the list takes wide
        // text.
        list_.AddItem(format_datetime(t.year, t.month, t.day, t.hour, t.minute, t.second) + L"\n" +
                          platform::from_utf8(note.text),
                      0, true);
    }
    list_.RecalcLayout(true);

    const bool any = !notes_.empty();
    const texts::NotesDlgSection& n = texts::NotesDlg();
    if (soft_key_mode()) {
        SoftKeyManager& keys = soft_key_manager();
        if (any) {
            keys.SetKey(soft_key(ui::VK_RETURN), nullptr, true, nullptr, nullptr);
            keys.SetKey(soft_key(ui::vk_f(3)), &n.Edit, true, nullptr, nullptr);
            keys.SetKey(soft_key(ui::vk_f(4)), &n.Delete, true, nullptr, nullptr);
        } else {
            // HandleSoftKey tests this state, so disabling a key also stops its action.
            keys.DisableKey(soft_key(ui::VK_RETURN));
            keys.DisableKey(soft_key(ui::vk_f(3)));
            keys.DisableKey(soft_key(ui::vk_f(4)));
        }
    } else {
        BtnBar& bar = dialog_button_bar();
        bar.SetButton(side_button_index(ui::vk_f(6)), nullptr, &n.Edit, any);
        bar.SetButton(side_button_index(ui::vk_f(7)), nullptr, &n.Delete, any);
    }
}

void MyDialogNotes::SelectRow(unsigned index) {
    // With no notes, size() - 1 would wrap round to a huge index.
    if (notes_.empty())
        return;
    // Clamping moves the selection to the new last row after the last one is deleted: index 4 with
    // four notes left selects 3.
    list_.Select(std::min(index, unsigned(notes_.size() - 1)), true);
}

// The text is replaced only on acceptance, so a cancelled edit leaves the caller's string as it
// was.
bool MyDialogNotes::EditText(std::wstring& text) {
    MyDialogNotices editor(text, texts::NotesDlg().EditNote, subtitle_, true);
    if (editor.DoModal() != kDialogAccepted)
        return false;
    text = editor.GetText();
    return true;
}

void MyDialogNotes::AddNote() {
    r6600::NoteTime stamp;
    platform::SystemTime st;
    // The stamp is fixed before the editor opens, so time spent typing does not move it. If the
    // conversion fails, the stamp keeps its initial value.
    const uint64_t when = newNoteTime_ != 0 ? newNoteTime_ : r6600::local_time_now();
    if (platform::filetime_to_system_time(when, st))
        stamp = note_time_of(st);
    std::wstring text;
    // An empty new note is dropped, whereas EditNote stores an emptied text.
    if (!EditText(text) || text.empty())
        return;
    notes_.push_back({stamp, platform::to_utf8(text)});
    RefreshList();
    SelectRow(unsigned(notes_.size() - 1));
}

void MyDialogNotes::EditNote() {
    const unsigned row = list_.CurrentIndex();
    // Covers the empty list too, where every index is out of range.
    if (row >= notes_.size())
        return;
    std::wstring text = platform::from_utf8(notes_[row].text);
    if (!EditText(text))
        return;
    notes_[row].text = platform::to_utf8(text);
    RefreshList();
    SelectRow(row);
}

void MyDialogNotes::DeleteNote() {
    noteDeleted_ = true;
    const unsigned row = list_.CurrentIndex();
    if (row >= notes_.size())
        return;
    // The following note moves into this row, so selecting the same index continues with it.
    notes_.erase(notes_.begin() + row);
    RefreshList();
    SelectRow(row);
}

// Asks only when all three conditions hold. Additions and edits alone close with acceptance, and
// so does a list that matches the caller's again, such as after adding a note and deleting it.
void MyDialogNotes::CloseByRule() {
    if (noteDeleted_ && !startedEmpty_ && !same_notes(notes_, callerNotes_)) {
        close_after_save_question(*this);
        return;
    }
    EndModalLoop(kDialogAccepted);
}

bool MyDialogNotes::HandleSoftKey(uint32_t vk) {
    // Keys whose soft key is off (Enter, F3 and F4 without notes) do nothing.
    if (!soft_key_manager().IsKeyEnabled(vk))
        return true;
    switch (vk) {
        case ui::VK_RETURN:
            EditNote();
            break;
        case ui::VK_F2:
            AddNote();
            break;
        case ui::VK_ESCAPE:
        case ui::VK_HOME:
            CloseByRule();
            break;
        default:
            if (vk == ui::vk_f(3)) {
                EditNote();
            } else if (vk == ui::vk_f(4)) {
                DeleteNote();
            }
            break;
    }
    return true;
}

// Does not test whether a button is enabled; without notes, the row checks in EditNote and
// DeleteNote leave the list unchanged.
bool MyDialogNotes::HandleSideButtonKey(uint32_t vk) {
    switch (vk) {
        case ui::VK_RETURN:
            EndModalLoop(kDialogAccepted);
            break;
        case ui::VK_ESCAPE:
            EndModalLoop(kDialogCancelled);
            break;
        default:
            if (vk == ui::vk_f(5)) {
                AddNote();
            } else if (vk == ui::vk_f(6)) {
                EditNote();
            } else if (vk == ui::vk_f(7)) {
                DeleteNote();
            }
            break;
    }
    return true;
}

// Takes key presses before the focused control sees them. Controller keys are let through with
// false; every other key press is consumed, even one without an action here.
bool MyDialogNotes::PreTranslateMessage(ui::Message& m) {
    if (!is_key_down_message(m.id))
        return MyDialog::PreTranslateMessage(m);
    const uint32_t vk = m.key_code;
    if (is_controller_key(vk))
        return false;
    // The arrows move in the list in both layouts.
    if (vk == ui::VK_UP || vk == ui::VK_DOWN) {
        if (vk == ui::VK_UP) {
            list_.Up();
        } else {
            list_.Down();
        }
        return true;
    }
    return soft_key_mode() ? HandleSoftKey(vk) : HandleSideButtonKey(vk);
}

// A right-code pick from the list opens the editor on the current row, like the Edit key. The list
// id in lparam keeps other senders' picks going to the base class.
intptr_t MyDialogNotes::OnMessage(ui::Message& m) {
    if (m.id == MyCellBox::kPickNotifyMessage && m.lparam == kListId &&
        m.wparam == MyCellBox::kCodeRight) {
        EditNote();
        return 0;
    }
    return MyDialog::OnMessage(m);
}

}  // namespace widgets
