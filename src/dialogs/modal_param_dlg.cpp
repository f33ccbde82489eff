#include "dialogs/modal_param_dlg.h"

#include <algorithm>
#include <cstdlib>

#include "core/app_constants.h"
#include "platform/ui/virtual_keys.h"
#include "texts/button_texts.h"
#include "texts/channel_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/dialog_keys.h"
#include "widgets/layout_record.h"
#include "widgets/main_window_link.h"
#include "widgets/my_button.h"
#include "widgets/my_dialog.h"
#include "widgets/soft_key_manager.h"
#include "widgets/text_edit_dlg.h"

namespace {

// Asks the dialog, once its modal loop runs, for its first build: by then the other
// controls of the main window are disabled, so an option list that the first build opens
// (single-row dialogs) is not among them.
constexpr uint32_t kFirstBuildMessage = ui::WM_USER + 1;

bool soft_keys() {
    return layout_record().IsSoftKeyLayout();
}

void blank_hint_labels() {
    // Through the label, so that the text it keeps is the one shown: a later hint of the
    // same text is then drawn again.
    for (widgets::MyStaticDisplay& label : hint_labels())
        label.SetText(L"");
}

std::wstring without_leading_blanks(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L' ');
    return first == std::wstring::npos ? std::wstring() : text.substr(first);
}

}  // namespace

ModalParamDlg::ModalParamDlg() {
    SetColourScheme(1);
    SetDoubleTapOnly(false);
}

ModalParamDlg::~ModalParamDlg() {
    options_.reset();
}

// --- Running -----------------------------------------------------------------------------

bool ModalParamDlg::DoModal(bool anchorRight) {
    ui::Window* main = main_window();
    if (!main)
        return false;
    currentRow_ = 0;
    const bool softKeys = soft_keys();
    BtnKeyboardSwitcher switcher;
    switcher.TakeOver();
    if (softKeys)
        push_soft_keys();
    else
        blank_hint_labels();
    SetDialogKeys();

    const r6600::ScreenArea& area = r6600::screen_area();
    topLimit_ = r6600::content_top();
    bottomLimit_ = area.bottom;
    const int left = anchorRight ? area.right : area.left;
    int result = kNotSaved;
    if (Create(area.left, area.right, topLimit_, bottomLimit_, left, area.right, topLimit_,
               bottomLimit_, main, main, kDialogControlId)) {
        // Without anchor-right the soft-key layout has the dialog where the screen's lists
        // are: those are hidden rather than disabled.
        const bool hideLists = softKeys && !anchorRight;
        result = widgets::run_modal_with_siblings_disabled(
            *this,
            [this] {
                blank_hint_labels();
                SetFocus();
                PostMessage(kFirstBuildMessage);
            },
            [hideLists](const ui::Window& w) {
                return hideLists && dynamic_cast<const MyListBox*>(&w) != nullptr;
            });
    }

    CloseOptions(false);
    if (IsWindow())
        DestroyWindow();
    if (ui::Window::FromHandle(main->Handle()) == main)
        main->SetFocus();
    switcher.Restore();
    if (softKeys)
        pop_soft_keys();
    if (ui::Window::FromHandle(main->Handle()) == main)
        main->UpdateWindow();
    return result == kSaved;
}

void ModalParamDlg::SetDialogKeys() {
    if (soft_keys()) {
        widgets::enable_soft_keys({ui::VK_RETURN, ui::VK_ESCAPE, ui::VK_HOME});
        if (!viewOnly_) {
            widgets::enable_soft_keys({ui::VK_UP, ui::VK_DOWN, ui::VK_LEFT, ui::VK_RIGHT});
            ShowSaveKey();
        }
        return;
    }
    BtnBar& bar = dialog_button_bar();
    const SharedButtonPictures& pictures = shared_button_pictures();
    if (viewOnly_) {
        bar.Reset(1);
        bar.SetButton(side_button_index(ui::VK_RETURN), pictures.start, &texts::Buttons().Ok, true);
        bar.SetButton(side_button_index(ui::VK_ESCAPE), pictures.stop, &texts::Buttons().Cancel,
                      true);
        return;
    }
    bar.SetDialogButtons(true, true, true, true);
    ShowSaveKey();
}

void ModalParamDlg::ShowSaveKey() {
    if (soft_keys())
        soft_key_manager().SetKey(SoftKeyManager::KeyIndexOf(ui::VK_F2), &texts::Buttons().Save,
                                  true, nullptr, nullptr);
    else
        dialog_button_bar().SetButton(side_button_index(ui::VK_LEFT), nullptr,
                                      &texts::Buttons().Save, true);
}

void ModalParamDlg::EndWith(int code) {
    if (IsWindow())
        EndModalLoop(code);
}

// --- Rows --------------------------------------------------------------------------------

ListRowSpec ModalParamDlg::MakeRow(const std::wstring& label, const std::wstring& value, int id,
                                   bool enabled, const std::wstring& unit) {
    ListRowSpec spec;
    spec.label = label;
    spec.value = value;
    spec.id = id;
    spec.enabled = enabled;
    spec.note = unit;  // the list's unit column
    return spec;
}

void ModalParamDlg::AddPlainRow(const std::wstring& label, const std::wstring& value, int id,
                                bool enabled, const std::wstring& unit, int kind,
                                const std::wstring& note) {
    ListRowSpec spec = MakeRow(label, value, id, enabled, unit);
    spec.kind = kind;
    // The note stands under the value, in the value column (as a unit does).
    if (!note.empty())
        spec.note = note;
    AddParamRow(spec);
}

void ModalParamDlg::AddOptionRow(const ListRowSpec& spec) {
    if (options_)
        options_->AddParamRow(spec);
}

void ModalParamDlg::AddUserOption(const std::wstring& text) {
    AddOptionRow(MakeRow(L"", text, kUserOptionId, true, L""));
}

void ModalParamDlg::AddCommandOption(const std::wstring& text, int id) {
    AddOptionRow(MakeRow(L"", text, id, true, L""));
}

void ModalParamDlg::AddChannelOptions(uint32_t count) {
    for (uint32_t c = 0; c < count && c <= 0xFF; ++c) {
        const uint8_t channel = uint8_t(c);
        AddOption(format_channel_number(&channel, 1), channel);
    }
}

int ModalParamDlg::ChosenOptionId() const {
    return options_ && options_->CurrentCell() ? options_->GetSelectedId() : 0;
}

bool ModalParamDlg::ChosenOptionValue(int32_t& value) const {
    return options_ && options_->CurrentCell() && OptionIndex(options_->CurrentIndex(), value);
}

bool ModalParamDlg::OptionIndex(unsigned n, int32_t& index) const {
    const uint8_t* bytes = options_ ? options_->GetValueBytes(n) : nullptr;
    if (!bytes || options_->GetValueSize(n) != int(sizeof(int32_t)))
        return false;
    std::memcpy(&index, bytes, sizeof index);
    return true;
}

void ModalParamDlg::SelectLastUserOption() {
    if (!options_ || options_->Count() == 0)
        return;
    for (unsigned i = unsigned(options_->Count()); i-- > 0;) {
        if (options_->GetId(i) == kUserOptionId) {
            options_->Select(i, true);
            return;
        }
    }
    options_->Select(0, true);
}

std::wstring ModalParamDlg::FormatMixedValue(int rowId, const std::wstring& text) const {
    if (editStates_ && rowId >= 0 && editStates_->IsMixed(uint32_t(rowId)))
        return L"    ";
    return text;
}

void ModalParamDlg::Rebuild(bool first) {
    const bool window = IsWindow();
    if (window)
        SetRedraw(false);
    const int rememberedId = GetId(unsigned(currentRow_));
    RemoveAll();
    ClearSelection();
    BuildRows();
    singleRow_ = first && !viewOnly_ && Count() == 1;
    if (!viewOnly_) {
        AddPlainRow(texts::Buttons().Save, L"", kSaveRowId, true, L"", kButtonRowKind);
        const int count = int(Count());
        if (currentRow_ < 0 || currentRow_ >= count)
            currentRow_ = 0;
        if (rememberedId != 0 && rememberedId != GetId(unsigned(currentRow_))) {
            const unsigned found = IndexOfId(rememberedId);
            currentRow_ = found < Count() ? int(found) : 0;
        }
        if (IsCellEnabled(unsigned(currentRow_))) {
            Select(unsigned(currentRow_), true);
        } else {
            SelectFirstEnabled();
            if (CurrentIndex() < Count())
                currentRow_ = int(CurrentIndex());
        }
    }
    if (window) {
        SetRedraw(true);
        RecalcLayout(false);
        Invalidate(true);
    }
    if (singleRow_)
        Right();
}

// --- Opening rows ------------------------------------------------------------------------

void ModalParamDlg::OpenRow() {
    CloseOptions(false);
    if (viewOnly_)
        return;
    const int id = GetSelectedId();
    if (!CanOpenRow(id)) {
        Rebuild(false);
        return;
    }
    const bool softKeys = soft_keys();
    const r6600::ScreenArea& area = r6600::screen_area();
    const gfx::Rect me = GetNormalRect();
    const int preferredTop = me.top + (softKeys ? 0 : GetSelectedTop());
    const int alternativeTop = me.top + GetSelectedBottom();
    options_ = std::make_unique<ModalParamSubmenu>(*this);
    if (!options_->Create(area.left, area.right, topLimit_, GetOptionListBottom(id), me.right,
                          area.right, preferredTop, alternativeTop, GetParent(), this,
                          kOptionListControlId)) {
        options_.reset();
        return;
    }
    FillOptions(id);
    // FillOptions may have run an action that closed the list.
    if (options_ && options_->Count() > 0) {
        SelectCurrentOption(id);
        OnOptionMoved();
        if (!options_)
            return;
        options_->RecalcLayout(false);
        options_->ShowWindow(true);
        options_->SetFocus();
        OnOptionsOpened();
        if (!softKeys)
            dialog_button_bar().SetButton(side_button_index(ui::VK_LEFT),
                                          shared_button_pictures().left, nullptr, true);
        return;
    }
    CloseOptions(false);
    if (IsTextRow(id))
        EditRowText();
    else
        Rebuild(false);
}

void ModalParamDlg::CloseOptions(bool keep) {
    if (!options_)
        return;
    if (!keep) {
        // The member is empty before the window goes, so that nothing reached from the
        // window's destruction finds a half-destroyed list.
        std::unique_ptr<ModalParamSubmenu> gone = std::move(options_);
        if (gone->IsWindow())
            gone->DestroyWindow();
    }
    if (!IsWindow())
        return;
    ShowSaveKey();
    if (!soft_keys())
        dialog_button_bar().EnableButton(side_button_index(ui::vk_f(3)), false);
    OnOptionsClosed();
    if (IsWindow())
        SetFocus();
}

void ModalParamDlg::ReopenRow() {
    CloseOptions(false);
    Rebuild(false);
    OpenRow();
}

int ModalParamDlg::GetOptionListBottom(int) {
    return bottomLimit_;
}

void ModalParamDlg::SelectCurrentOption(int) {
    if (!options_ || options_->Count() == 0)
        return;
    options_->Select(0, true);
    const void* rowTarget = GetSelectedBoundValue();
    const size_t rowSize = size_t(std::max(GetSelectedValueSize(), 0));
    for (unsigned i = 0; i < options_->Count(); ++i) {
        const MyListBoxCell* option = options_->GetRow(i);
        if (!option || option->valueSize <= 0 || option->valueBytes.empty())
            continue;
        const void* target = option->boundValue ? option->boundValue : rowTarget;
        const size_t size = option->boundValue ? size_t(option->valueSize) : rowSize;
        const size_t n = std::min({size_t(option->valueSize), size, option->valueBytes.size()});
        if (!target || n == 0)
            continue;
        if (std::memcmp(option->valueBytes.data(), target, n) == 0) {
            options_->Select(i, true);
            return;
        }
    }
    const unsigned last = unsigned(options_->Count() - 1);
    if (options_->GetId(last) == kUserOptionId)
        options_->Select(last, true);
}

void ModalParamDlg::SelectUnitOption(const r6600::Unit& unit) {
    if (!options_ || options_->Count() == 0)
        return;
    for (unsigned i = 0; i < options_->Count(); ++i) {
        const MyListBoxCell* option = options_->GetRow(i);
        if (!option)
            continue;
        bool match = false;
        if (option->id == kUserOptionId) {
            match = unit.IsUser();
        } else if (option->valueBytes.size() == sizeof(r6600::Unit)) {
            r6600::Unit stored;
            std::memcpy(&stored, option->valueBytes.data(), sizeof stored);
            match = stored == unit;
        }
        if (match) {
            options_->Select(i, true);
            return;
        }
    }
    options_->Select(0, true);
}

void ModalParamDlg::ApplyOptionBytes() {
    if (options_)
        options_->CopySelectedValue(GetSelectedBoundValue(),
                                    size_t(std::max(GetSelectedValueSize(), 0)));
}

void ModalParamDlg::SetDeleteKey(bool enable) {
    if (soft_keys())
        soft_key_manager().SetKey(SoftKeyManager::KeyIndexOf(ui::vk_f(3)), &texts::Buttons().Delete,
                                  enable, nullptr, nullptr);
    else
        dialog_button_bar().SetButton(side_button_index(ui::vk_f(3)), nullptr,
                                      &texts::Buttons().Delete, enable);
}

// --- Text entry --------------------------------------------------------------------------

std::wstring ModalParamDlg::GetEditTitle() {
    return without_leading_blanks(GetSelectedText());
}

std::wstring ModalParamDlg::GetEditText() {
    const std::wstring value = GetSelectedValueText();
    if (!value.empty() && value[0] >= L'0' && value[0] <= L'9')
        return value;
    return {};
}

void ModalParamDlg::EditRowText() {
    widgets::CTextEditDlg entry(GetEditTitle(), GetEditText(),
                                GetEditMaxLength(GetId(unsigned(currentRow_))), L"",
                                GetEditNumberMode(), L"");
    if (entry.DoModal() != widgets::kDialogAccepted || !IsWindow()) {
        if (options_ && options_->IsWindow())
            options_->SetFocus();
        return;
    }
    const int id = GetSelectedId();
    keepState = false;
    ApplyText(entry.GetText(), id);
    // A refused text leaves the record as it was; marking its row would copy that unchanged
    // value into every item the dialog edits.
    if (editStates_ && !keepState)
        editStates_->MarkChanged(uint32_t(id));
    CloseOptions(false);
    Rebuild(false);
}

// --- Option list notifications -----------------------------------------------------------

intptr_t ModalParamDlg::OnMessage(ui::Message& m) {
    if (m.id == kFirstBuildMessage) {
        Rebuild(true);
        return 0;
    }
    if (m.id == kNotifyMessage && m.lparam == kOptionListControlId) {
        OnListNotify(m.wparam);
        return 0;
    }
    return MyListBox::OnMessage(m);
}

void ModalParamDlg::OnListNotify(uintptr_t code) {
    switch (code) {
        case kCodeEnter:
        case kCodeRight:
            OnOptionChosen();
            break;
        case kCodeEscape:
            CloseOptions(false);
            if (singleRow_)
                Escape();
            break;
        case kCodeLeft:
            CloseOptions(false);
            break;
        case ModalParamSubmenu::kCodeF3:
            if (options_)
                OnOptionsF3();
            break;
        case ModalParamSubmenu::kCodeF2:
            if (options_ && options_->CurrentCell() && options_->GetSelectedId() != kUserOptionId) {
                OnOptionChosen();
                Left();
            }
            break;
        case ModalParamSubmenu::kCodeHome:
            CloseOptions(false);
            Escape();
            post_home_request();
            break;
        default:
            break;
    }
}

void ModalParamDlg::OnOptionChosen() {
    // A notification that arrives after its list went finds nothing to choose.
    if (!options_ || !options_->CurrentCell())
        return;
    if (options_->GetSelectedId() == kUserOptionId) {
        EditRowText();
        return;
    }
    keepState = false;
    ApplyOption();
    if (editStates_ && !keepState)
        editStates_->MarkChanged(uint32_t(GetSelectedId()));
    CloseOptions(false);
    Rebuild(false);
}

// --- Keys --------------------------------------------------------------------------------

void ModalParamDlg::Left() {
    if (viewOnly_) {
        EndWith(kNotSaved);
        return;
    }
    if (CanSave())
        EndWith(kSaved);
}

void ModalParamDlg::Right() {
    if (viewOnly_) {
        EndWith(kNotSaved);
        return;
    }
    const unsigned selected = CurrentIndex();
    if (selected >= Count() || !IsCellEnabled(selected))
        return;
    if (GetSelectedId() == kSaveRowId) {
        if (CanSave())
            EndWith(kSaved);
        return;
    }
    if (options_) {
        CloseOptions(false);
        if (int(selected) == currentRow_)
            return;
    }
    currentRow_ = int(selected);
    OpenRow();
}

void ModalParamDlg::Enter() {
    // The release of a drag opens nothing.
    if (releasingDrag_)
        return;
    Right();
}

void ModalParamDlg::Escape() {
    EndWith(kNotSaved);
}

bool ModalParamDlg::PreTranslateMessage(ui::Message& m) {
    bool swallowed = false;
    if (!is_settings_key(m, swallowed))
        return swallowed || MyListBox::PreTranslateMessage(m);
    const uint32_t vk = m.key_code;
    if (widgets::key_is_disabled(vk))
        return true;
    const bool softKeys = soft_keys();
    switch (vk) {
        case ui::VK_UP:
            Up();
            break;
        case ui::VK_DOWN:
            Down();
            break;
        case ui::VK_LEFT:
            Left();
            break;
        case ui::VK_F2:
            if (softKeys)
                Left();
            break;
        case ui::VK_RIGHT:
            Right();
            break;
        case ui::VK_RETURN:
            Right();
            break;
        case ui::VK_ESCAPE:
            Escape();
            break;
        case ui::VK_HOME:
            if (softKeys) {
                Escape();
                post_home_request();
            }
            break;
        default:
            break;
    }
    return true;
}

// --- Focus and pointer -------------------------------------------------------------------

void ModalParamDlg::OnSetFocus(ui::WindowHandle previous) {
    MyListBox::OnSetFocus(previous);
    if (options_ && options_->IsWindow() && options_->IsWindowVisible())
        options_->SetFocus();
}

void ModalParamDlg::OnLButtonDown(const ui::Message& m) {
    if (viewOnly_)
        return;
    CloseOptions(false);
    pointerDown_ = true;
    dragged_ = false;
    pressY_ = m.point.y;
    MyListBox::OnLButtonDown(m);
}

void ModalParamDlg::OnMouseMove(const ui::Message& m) {
    if (pointerDown_ && std::abs(m.point.y - pressY_) > kDragDeadZone)
        dragged_ = true;
    MyListBox::OnMouseMove(m);
}

void ModalParamDlg::OnLButtonUp(const ui::Message& m) {
    if (!pointerDown_)
        return;
    pointerDown_ = false;
    releasingDrag_ = dragged_;
    MyListBox::OnLButtonUp(m);
    releasingDrag_ = false;
}
