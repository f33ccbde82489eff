// Settings profiles: the profile list of the tools menu (its rows, a new profile's name,
// deleting a profile) and the screen brought up to date after a profile was loaded.

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "platform/ui/virtual_keys.h"
#include "platform/utf16.h"
#include "shell/screen.h"
#include "system/dir_enumerator.h"
#include "system/file_operations.h"
#include "system/settings_store.h"
#include "texts/button_texts.h"
#include "texts/interface_error_texts.h"
#include "texts/message_texts.h"
#include "texts/notes_texts.h"
#include "widgets/drawing_style.h"
#include "widgets/msg_dlg.h"
#include "widgets/select_dlg.h"
#include "widgets/text_edit_dlg.h"

namespace {

constexpr int kSaveProfileRow = 1;
constexpr int kNewProfileRow = 2;
constexpr int kFactoryRow = 3;
constexpr int kNamedProfileRow = 4;

// The longest profile name, in UTF-16 units.
constexpr int kProfileNameLimit = 49;
// The file error text of a profile that cannot be written.
constexpr int kWriteError = 24;

void add_row(MyListBox& list, const std::wstring& text, int id) {
    ListRowSpec row;
    row.label = text;
    row.id = id;
    list.AddMenuItem(row);
}

// A profile file's row: its name cut at the first "." (a name that starts with one stays).
std::wstring profile_row_text(const std::wstring& fileName) {
    const size_t dot = fileName.find(L'.');
    return dot == std::wstring::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

std::wstring trimmed_right(std::wstring text) {
    while (!text.empty() && std::iswspace(wint_t(text.back())))
        text.pop_back();
    return text;
}

}  // namespace

void Screen::OpenProfileList() {
    ReplaceSecondList(kProfileListControlId);
    auto* list = dynamic_cast<widgets::MySelectDlg*>(SecondList());
    if (list == nullptr)
        return;
    list->title = texts::Profiles().SelectProfile;
    list->allowedKeys = {ui::VK_RETURN, ui::VK_ESCAPE};
    list->enterCaption = texts::Buttons().Ok;
    list->escCaption = texts::Buttons().Cancel;
    list->page = 1;
    list->ownKeys[widgets::MySelectDlg::kOwnF4] = 1;
    list->ownCaptions[widgets::MySelectDlg::kOwnF4] = texts::Buttons().Delete;
    FillProfileList();
    RefreshLayout();
}

void Screen::FillProfileList() {
    MyListBox* list = SecondList();
    if (list == nullptr)
        return;
    list->RemoveAll();
    const SettingsStore& store = settings_store();
    const std::wstring& current = store.GetProfileName();
    const texts::ProfilesSection& t = texts::Profiles();
    if (!current.empty())
        add_row(*list, fmt::sprintf(t.SaveSettingsTo, current), kSaveProfileRow);
    add_row(*list, t.SaveSettingsAsNew, kNewProfileRow);
    add_row(*list, t.Factory, kFactoryRow);
    if (!store.GetProfilesDir().empty()) {
        for (DirEnumerator entry(store.GetProfilesDir(), L"*"); entry.IsValid(); entry.Next()) {
            if (!entry.IsDirectory() && utils::is_regular_file(entry.Path()))
                add_row(*list, profile_row_text(entry.Name()), kNamedProfileRow);
        }
    }
    if (!current.empty())
        list->SelectByText(current);
    else
        list->SelectById(kFactoryRow);
}

std::wstring Screen::AskNewProfileName() {
    SettingsStore& store = settings_store();
    const std::wstring directory = store.GetProfilesDir();
    if (directory.empty())
        return {};
    const texts::ProfilesSection& t = texts::Profiles();
    if (!r6600::ensure_dir_exists(directory)) {
        widgets::show_message(t.ProfileCouldNotBeCreated, t.ProfileDirectoryCouldNotBeCreated);
        return {};
    }
    while (true) {
        widgets::CTextEditDlg entry(t.EnterProfileName, L"", kProfileNameLimit,
                                    r6600::kInvalidNameChars, widgets::CTextEditDlg::Text, L"");
        if (entry.DoModal() != widgets::kDialogAccepted)
            return {};
        const std::wstring name = trimmed_right(entry.GetText());
        if (!r6600::is_valid_name(name) || platform::utf16_length(name) > kProfileNameLimit) {
            widgets::show_message(t.ProfileCouldNotBeCreated, texts::Messages().WrongName);
            continue;
        }
        if (r6600::path_exists(store.ProfilePath(name))) {
            widgets::show_message(t.ProfileCouldNotBeCreated, t.ProfileAlreadyExists);
            continue;
        }
        if (!store.SaveToProfile(name)) {
            widgets::show_message(t.ProfileCouldNotBeCreated, fs_error_text(kWriteError));
            return {};
        }
        widgets::show_message(t.SettingsSaved, L"");
        return name;
    }
}

bool Screen::OnSecondListF3() {
    MyListBox* list = SecondList();
    if (list == nullptr || list->GetDlgCtrlID() != kProfileListControlId)
        return false;
    if (list->GetSelectedId() != kNamedProfileRow)
        return true;
    const unsigned index = list->CurrentIndex();
    const std::wstring name = list->GetSelectedText();
    if (!widgets::confirm_delete(name))
        return true;
    SettingsStore& store = settings_store();
    if (name == store.GetProfileName()) {
        store.SetProfileName(std::wstring());
        Invalidate(true);
    }
    const std::wstring path = store.ProfilePath(name);
    if (!path.empty())
        r6600::remove_file(path, nullptr);
    FillProfileList();
    RefreshLayout();
    if (MyListBox* rebuilt = SecondList())
        rebuilt->SelectClamped(index);
    return true;
}

void Screen::ApplyLoadedSettings() {
    ApplyChannelSettings();
    compute_layout_metrics();
    RefreshAppearance();
    OnSettingsChanged();
    OnGraphSettingsChanged();
    OnSensorsChanged();
    // The program keeps no power scheme (SystemPowerManagement::IsAvailable is false), so
    // the display's switch-off time stays the system's.
    instrument().DiscardIcpSnapshots();
}
