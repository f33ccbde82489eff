// The lists every screen can open: the software-update files (main list 1), the signal
// sources (second list 5) and the settings profiles (second list 6), and what choosing or
// leaving a row of each does.

#include "shell/screen_lists.h"

#include <algorithm>
#include <optional>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "instrument/instrument.h"
#include "online/record_playlist.h"
#include "platform/ui/virtual_keys.h"
#include "shell/screen.h"
#include "system/app_paths.h"
#include "system/file_operations.h"
#include "system/flash_transfer.h"
#include "system/program_log.h"
#include "system/settings_store.h"
#include "system/stream_number.h"
#include "system/system_error_texts.h"
#include "texts/button_texts.h"
#include "texts/interface_error_texts.h"
#include "texts/keyboard_texts.h"
#include "texts/message_texts.h"
#include "texts/module_texts.h"
#include "texts/notes_texts.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/select_dlg.h"
#include "widgets/text_edit_dlg.h"

namespace {

// The file error text shown when the settings file cannot be written, and when a profile
// cannot be read.
constexpr int kWriteError = 24;
constexpr int kNotFoundError = 11;

// Profile-list rows.
constexpr int kSaveProfileRow = 1;
constexpr int kNewProfileRow = 2;
constexpr int kFactoryRow = 3;
constexpr int kNamedProfileRow = 4;

// Signal-source rows: the source types of the modules, and all records one after another.
constexpr int kAllRecordsRow = 7;

// The sound-card inputs' text-entry style.
constexpr int kSoundCardEntryKind = 2;

std::unique_ptr<online::RecordPlaylist>& held_playlist() {
    static std::unique_ptr<online::RecordPlaylist> playlist;
    return playlist;
}

bool usable_batch(const std::wstring& path) {
    return utils::is_regular_file(path) && r6600::file_size(path) > 0;
}

// A missing or empty update batch of the program directory comes back from "old" beside
// it. True when the program directory then holds a usable batch.
bool restore_update_batch(const std::wstring& batch) {
    if (usable_batch(batch))
        return true;
    ProgramLog().Log(0, L"Update batch file missing or empty: %s", batch);
    const std::wstring alternative =
        r6600::path_join3(app_paths().base_dir, L"old", r6600::kUpdateBatchFile);
    ProgramLog().Log(0, L"Alternative update: %s %s", alternative, batch);
    // The copy never replaces a file: an empty batch left here would keep it out.
    if (utils::is_regular_file(batch) && r6600::file_size(batch) == 0)
        r6600::remove_file(batch, nullptr);
    if (r6600::copy_file_counted(alternative, batch, nullptr, nullptr) != r6600::NoError)
        log_last_error(L"Alternative update error");
    return usable_batch(batch);
}

// The update file chosen: the batch made ready and the update kept for after the program,
// then the page left. The file name comes from a disc: only one plain name is taken.
void prepare_update(Screen& screen, const std::wstring& fileName) {
    const std::wstring batch = r6600::path_join(app_paths().program_dir, r6600::kUpdateBatchFile);
    if (!restore_update_batch(batch)) {
        widgets::show_message(
            fmt::sprintf(texts::Messages().FileCouldNotBeCopied, r6600::kUpdateBatchFile),
            utils::last_error_text());
        return;
    }
    if (fileName.empty() || !is_plain_name_component(fileName))
        return;
    FlashTransfer* transfer = flash_transfer();
    const std::wstring source = transfer != nullptr ? transfer->UpdateDirectory() : std::wstring();
    if (source.empty())
        return;
    pending_update_command() = {batch, r6600::path_join(source, fileName),
                                app_paths().program_dir + L"/"};
    if (ui::Window* parent = screen.GetParent())
        parent->PostMessage(Screen::kSwitchPageMessage, 0, 0);
}

void close_second_list(Screen& screen) {
    screen.CloseSecondList(true);
}

void on_profile_list_event(Screen& screen, int code, int rowId, const std::wstring& text) {
    const texts::ProfilesSection& t = texts::Profiles();
    SettingsStore& store = settings_store();
    if (code == 2 || code == 3) {
        close_second_list(screen);
        return;
    }
    if (code != 1 && code != 4)
        return;
    switch (rowId) {
        case kSaveProfileRow:
            // The row names the current profile: it is written too, not only the main file.
            if (store.SaveAll() && store.SaveCurrentProfile()) {
                widgets::show_message(t.SettingsSaved, L"");
                close_second_list(screen);
            } else {
                widgets::show_message(t.SettingsNotSaved, L"");
            }
            return;
        case kNewProfileRow: {
            const std::wstring name = screen.AskNewProfileName();
            if (name.empty())
                return;
            screen.FillProfileList();
            if (MyListBox* list = screen.SecondList())
                list->RecalcLayout(false);
            screen.UpdateHintLine();
            screen.ActivateTopContent();
            if (MyListBox* list = screen.SecondList())
                list->SelectByTextAndId(name, kNamedProfileRow);
            return;
        }
        case kFactoryRow:
        case kNamedProfileRow: {
            Instrument& inst = instrument();
            inst.SaveIcpSnapshots();
            // A listed profile may be gone, or be listed under a shortened name: nothing is
            // applied then, and the list stays for another choice.
            if (!store.SwitchProfile(rowId == kFactoryRow ? std::wstring() : text)) {
                inst.DiscardIcpSnapshots();
                widgets::show_message(texts::Messages().Error, fs_error_text(kNotFoundError));
                return;
            }
            screen.ApplyLoadedSettings();
            close_second_list(screen);
            widgets::show_message(t.SettingsLoaded, L"");
            return;
        }
        default:
            return;
    }
}

// The sound-card device of every module, asked module by module; nothing when one
// question is cancelled.
std::optional<std::vector<int32_t>> ask_sound_card_ids(uint32_t modules) {
    std::vector<int32_t> ids;
    for (uint32_t i = 0; i < modules; ++i) {
        const std::wstring title = modules < 2 ? std::wstring(L"Sound Card ID")
                                               : fmt::sprintf(L"Sound Card %d ID", int(i + 1));
        widgets::CTextEditDlg entry(title, L"-1", -1, L"", kSoundCardEntryKind, L"");
        if (entry.DoModal() != widgets::kDialogAccepted)
            return std::nullopt;
        // A classic-locale decimal: "12abc" gives 12, no number 0.
        ids.push_back(read_stream_integer<int32_t>(entry.GetText()).value_or(0));
    }
    return ids;
}

void on_source_list_event(Screen& screen, int code, int rowId, const std::wstring& text) {
    if (code != 1 && code != 4) {
        close_second_list(screen);
        return;
    }
    Instrument& inst = instrument();
    const std::wstring& recorderDir = app_paths().recorder_dir;
    if (rowId == InstrumentModule::kSourceSoundCard) {
        const std::optional<std::vector<int32_t>> ids = ask_sound_card_ids(inst.moduleCount);
        if (!ids)
            return;
        set_record_playlist(nullptr);
        for (uint32_t i = 0; i < ids->size(); ++i) {
            if (InstrumentModule* module = inst.GetModule(i))
                module->soundCardId = (*ids)[i];
        }
        inst.SetAllSoundCard();
    } else {
        set_record_playlist(nullptr);
        switch (rowId) {
            case InstrumentModule::kSourceHardware:
                inst.CloseRecordSources();
                break;
            case InstrumentModule::kSourceDemo:
                inst.SetAllDemo(text);
                break;
            case InstrumentModule::kSourceGenerator:
                inst.SetAllGenerator(text);
                break;
            case InstrumentModule::kSourceWav:
                if (!inst.OpenWavSource(text))
                    widgets::show_message(L"Error while opening wav", L"");
                break;
            case InstrumentModule::kSourceMath:
                inst.SetAllMath();
                break;
            case kAllRecordsRow: {
                set_record_playlist(std::make_unique<online::RecordPlaylist>());
                record_playlist()->Next();
                break;
            }
            default:
                if (!inst.FindRecordByFileNames(recorderDir, text))
                    inst.OpenRecordSource(recorderDir, text, 1);
                break;
        }
    }
    settings_store().SaveSignalSource();
    screen.OnRecordSourceChanged();
    close_second_list(screen);
}

}  // namespace

std::vector<std::wstring>& pending_update_command() {
    static std::vector<std::wstring> command;
    return command;
}

online::RecordPlaylist* record_playlist() {
    return held_playlist().get();
}

void set_record_playlist(std::unique_ptr<online::RecordPlaylist> playlist) {
    if (held_playlist())
        held_playlist()->Stop();
    held_playlist() = std::move(playlist);
}

bool save_settings_now() {
    if (settings_store().SaveAll()) {
        widgets::show_message(texts::Profiles().SettingsSaved, L"");
        return true;
    }
    widgets::show_message(texts::Profiles().ProfileCouldNotBeCreated, fs_error_text(kWriteError));
    return false;
}

// --- Screen ------------------------------------------------------------------------------

void Screen::OnMainListEvent(int code, int controlId, int, int, const std::wstring& text) {
    if (controlId != kUpdateListControlId)
        return;
    CloseMainList(true);
    pending_update_command().clear();
    if (code != 1 && code != 4)
        return;
    prepare_update(*this, text);
}

void Screen::OnSecondListEvent(int code, int controlId, int rowId, int, const std::wstring& text) {
    if (controlId == kProfileListControlId)
        on_profile_list_event(*this, code, rowId, text);
    else if (controlId == kRecordListControlId)
        on_source_list_event(*this, code, rowId, text);
}

void Screen::ShowUpdateList() {
    std::vector<std::wstring> names;
    if (FlashTransfer* transfer = flash_transfer())
        transfer->ListUpdateFiles(names);
    if (names.empty()) {
        widgets::show_message(texts::Messages().NoUpdateFiles, L"");
        return;
    }
    ReplaceContentWithList(kUpdateListControlId);
    widgets::MySelectDlg* list = MainList();
    if (list == nullptr)
        return;
    list->title = texts::Launcher().SelectUpdate;
    list->allowedKeys = {ui::VK_RETURN, ui::VK_ESCAPE};
    list->enterCaption = texts::Buttons().Ok;
    list->escCaption = texts::Buttons().Cancel;
    list->AddTextRows(std::move(names), true);
    RefreshLayout();
}

void Screen::OpenSignalSourceList() {
    widgets::NotifyProgress progress;
    progress.Begin(texts::Messages().Loading, false, false, 0, 100);
    ReplaceSecondList(kRecordListControlId);
    if (auto* list = dynamic_cast<widgets::MySelectDlg*>(SecondList())) {
        list->title = texts::SignalSource().SelectSignalSource;
        list->allowedKeys = {ui::VK_RETURN, ui::VK_ESCAPE};
        list->enterCaption = texts::Buttons().Ok;
        list->escCaption = texts::Buttons().Cancel;
        list->page = 1;
        list->findKey = 1;
        list->propertiesKey = 1;
        list->ownKeys[widgets::MySelectDlg::kOwnF4] = 0;
        list->AddItem(texts::SignalSource().Live, InstrumentModule::kSourceHardware);
        AddDirectoryRows(demo_dir(), InstrumentModule::kSourceDemo);
        AddDirectoryRows(generator_dir(), InstrumentModule::kSourceGenerator);
        AddDirectoryRows(wav_dir(), InstrumentModule::kSourceWav);
        std::vector<std::wstring> records;
        online::RecordPlaylist::Build(records);
        for (const std::wstring& name : records)
            list->AddItem(name, InstrumentModule::kSourceRecord);
        // The records replayed one after the other, the analyser measuring each.
        if (!records.empty())
            list->AddItem(texts::SignalSource().AllRecords, kAllRecordsRow);
        const Instrument& inst = instrument();
        if (!list->SelectByTextAndId(inst.GetSourceName(), inst.GetFirstSourceType()))
            list->SelectById(InstrumentModule::kSourceHardware);
        RefreshLayout();
    }
    progress.EndAndFlushInput();
}

void Screen::AddDirectoryRows(const std::wstring& directory, int rowId) {
    MyListBox* list = SecondList();
    if (list == nullptr)
        return;
    std::vector<r6600::FindData> entries;
    r6600::list_dir(entries, directory, L"*");
    r6600::sort_by_name(entries);
    for (const r6600::FindData& entry : entries)
        list->AddItem(entry.name, rowId);
}
