// The recorder's record list: its F5 menu and the operations on whole records.

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <memory>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument_globals.h"
#include "core/paths.h"
#include "dialogs/wav_export_dlg.h"
#include "modules/name_entry.h"
#include "modules/screen_modul_recorder.h"
#include "shell/screen_services.h"
#include "storage/project_analyser.h"
#include "system/file_operations.h"
#include "system/flash_transfer.h"
#include "system/settings_records.h"
#include "system/settings_store.h"
#include "texts/common_texts.h"
#include "texts/interface_error_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "texts/module_texts.h"
#include "texts/recording_texts.h"
#include "texts/unit_factors.h"
#include "texts/value_formats.h"
#include "tools/disc_tasks.h"
#include "tools/flash_exchange.h"
#include "tools/record_csv_converter.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/select_dlg.h"
#include "widgets/status_bar.h"

namespace {

constexpr wchar_t kRecorderDirName[] = L"KT7recorder";
constexpr wchar_t kChangeSpeed[] = L"Change speed";
constexpr wchar_t kSpeedError[] = L"Error while changing speed";

// A new name must be one plain name not taken in any letter case (the disc cannot hold
// both), then the operation runs.
template <typename Operation>
r6600::Ret checked(const std::wstring& directory, const std::wstring& name, Operation operation) {
    // Any refusal is returned before the operation runs, so a rejected name changes nothing on the
    // disc.
    if (const r6600::Ret r = utils::check_new_name(directory, name); r != r6600::NoError)
        return r;
    return operation();
}

// The typed speed as a number; false for text that is no number as a whole.
bool parse_number(const std::wstring& text, double& value) {
    // "12.5" and "12.5  " are numbers, while "12.5x" and empty text are not. wcstod also takes
    // "inf" and "nan" and returns infinity on overflow, so a true result does not promise a finite
    // value; ChangeRecordSpeed tests for that itself. The decimal separator is the one of the
    // current C locale.
    const wchar_t* begin = text.c_str();
    wchar_t* end = nullptr;
    value = std::wcstod(begin, &end);
    if (end == begin)
        return false;
    while (*end == L' ')
        ++end;
    return *end == L'\0';
}

}  // namespace

// The common source of names for the operations that work on several records. With the list hidden
// or empty, names comes back empty whatever it held before, and the callers take that as nothing
// to do.
void ScreenModulRecorder::GetMarkedRecordNames(std::vector<std::wstring>& names) const {
    names.clear();
    if (!IsRecordListShown() || MainList()->Count() == 0)
        return;
    int first = 0;
    // first is needed for the call only; its value is not used.
    MainList()->GetCheckedTexts(names, first);
}

bool ScreenModulRecorder::HasRecords() const {
    return IsRecordListShown() && MainList()->Count() > 0;
}

// Copy, rename and notices act on the selected line, not on the check marks. They are therefore
// offered only while no item is checked, so that it is plain which record is meant.
bool ScreenModulRecorder::CanEditSelectedRecord() const {
    return HasRecords() && !MainList()->HasCheckedItem();
}

// Stops at the first record found to hold data. An empty set of names gives false, which disables
// the clear, WAV and CSV items.
bool ScreenModulRecorder::AnyMarkedRecordHasData() const {
    std::vector<std::wstring> names;
    GetMarkedRecordNames(names);
    return std::any_of(names.begin(), names.end(), [this](const std::wstring& name) {
        return r6600::ProjectRecorder::HasData(recorderDirectory, name);
    });
}

// The three conditions are worked out once and shared by the items. They only grey items out: the
// operations that need a record test again for themselves, so a command arriving by another way
// finds the same guard. Export items appear only with the flash exchange enabled, and the speed
// item only with its instrument option.
void ScreenModulRecorder::FillF5Menu(MyListBox& list) {
    if (!IsRecordListShown())
        return;
    const texts::MenuProjectSection& p = texts::MenuProject();
    const bool edit = CanEditSelectedRecord();
    const bool records = HasRecords();
    const bool data = AnyMarkedRecordHasData();
    list.AddItem(p.New, kCmdNew, true);
    list.AddItem(p.Copy, kCmdCopy, edit);
    list.AddItem(p.Rename, kCmdRename, edit);
    list.AddItem(p.Delete, kCmdDelete, records);
    list.AddItem(p.ClearData, kCmdClear, data);
    list.AddItem(p.Notices, kCmdNotices, edit);
    if (IsFlashExchangeEnabled()) {
        list.AddItem(p.Export, kCmdExport, records);
        list.AddItem(texts::MenuMeas().ExportToWav, kCmdExportToWav, data);
        list.AddItem(texts::Recorder().ExportToWavSettings, kCmdWavSettings, true);
        list.AddItem(texts::MenuMeas().ExportToCsv, kCmdExportToCsv, data);
    }
    if (instrument_globals().enableChangeSpeed)
        list.AddItem(kChangeSpeed, kCmdChangeSpeed, true);
}

// Runs the operation to its end, dialogues included, and then refreshes the soft keys and the info
// line. This happens for every id, even one without a case and after a cancelled dialogue, so the
// single operations need not do it on leaving.
void ScreenModulRecorder::OnF5MenuItem(int index, int id, const std::wstring& text) {
    (void)index;
    (void)text;
    if (!IsRecordListShown())
        return;
    switch (id) {
        case kCmdNew:
            NewRecord();
            break;
        case kCmdCopy:
            CopyRecordSettings();
            break;
        case kCmdRename:
            RenameRecord();
            break;
        case kCmdDelete:
            DeleteMarkedRecords();
            break;
        case kCmdClear:
            ClearMarkedRecords();
            break;
        case kCmdNotices:
            EditRecordNotices();
            break;
        case kCmdExport:
            CopyMarkedRecordsToDisc();
            break;
        case kCmdExportToWav:
            ExportMarkedRecordsToWav();
            break;
        case kCmdWavSettings:
            EditWavExportSettings();
            break;
        case kCmdExportToCsv:
            ExportMarkedRecordsToCsv();
            break;
        case kCmdChangeSpeed:
            ChangeRecordSpeed();
            break;
        default:
            break;
    }
    UpdateSoftKeys();
    UpdateInfoLine();
}

// The record is created inside the callback handed to enter_name, not after it: by the time
// enter_name returns true the record exists and only the list has to follow. On false the list is
// left as it is.
void ScreenModulRecorder::NewRecord() {
    const std::wstring proposal = make_numbered_name(recorderDirectory, texts::Moduls().Recorder);
    std::wstring name;
    auto create = [this](const std::wstring& typed) {
        return checked(recorderDirectory, typed,
                       [&] { return r6600::ProjectRecorder::Create(recorderDirectory, typed); });
    };
    if (!enter_name(texts::Messages().EnterNewName, proposal, kNameLimit, create, name))
        return;
    FillRecordList();
    // Tested again after the refill, since selecting needs the list to be on show at this moment.
    if (IsRecordListShown())
        MainList()->SelectByText(name);
}

// Follows the same course as NewRecord, but the callback copies the selected record's header under
// the typed name. The source name is read before the dialogue opens, so the copy does not depend
// on the list's selection afterwards.
void ScreenModulRecorder::CopyRecordSettings() {
    if (!CanEditSelectedRecord())
        return;
    const std::wstring source = MainList()->GetSelectedText();
    const std::wstring proposal = make_numbered_name(recorderDirectory, r6600::copy_name(source));
    std::wstring name;
    auto copy = [this, &source](const std::wstring& typed) {
        return checked(recorderDirectory, typed, [&] {
            return r6600::ProjectRecorder::CopyHeaderTo(recorderDirectory, typed, source);
        });
    };
    if (!enter_name(texts::Messages().EnterNewName, proposal, kNameLimit, copy, name))
        return;
    FillRecordList();
    if (IsRecordListShown())
        MainList()->SelectByText(name);
}

// Renames the selected record's folder. Three outcomes leave the method: refused or cancelled,
// accepted without a change, and renamed; only the last one refills the list.
void ScreenModulRecorder::RenameRecord() {
    if (!CanEditSelectedRecord())
        return;
    const std::wstring old = MainList()->GetSelectedText();
    std::wstring name;
    bool unchanged = false;
    auto rename = [this, &old, &unchanged](const std::wstring& typed) {
        // The old name is in the directory already, so the check for a new name would find it
        // taken. Confirming the proposal as it stands therefore counts as success without any disc
        // access, and unchanged keeps the list from being refilled.
        if (typed == old) {
            unchanged = true;
            return r6600::NoError;
        }
        return checked(recorderDirectory, typed,
                       [&] { return r6600::rename_project_dir(recorderDirectory, typed, old); });
    };
    if (!enter_name(texts::Messages().EnterNewName, old, kNameLimit, rename, name) || unchanged)
        return;
    FillRecordList();
    if (IsRecordListShown())
        MainList()->SelectByText(name);
}


// Nothing is removed until the user has confirmed the names. They are collected before the
// question, so exactly the records that were asked about are handed to the deletion.
void ScreenModulRecorder::DeleteMarkedRecords() {
    std::vector<std::wstring> names;
    GetMarkedRecordNames(names);
    if (names.empty())
        return;
    // Taken before the deletion because the refill loses the position. It may lie past the end of
    // the shortened list: with the last of five records deleted, index 4 meets a list whose last
    // index is 3, hence the clamped selection.
    const unsigned index = MainList()->CurrentIndex();
    if (!ask_delete_chosen(names))
        return;
    // No disc folder: the records' copies on the instrument disc stay.
    DeleteWithProgress(std::wstring(), recorderDirectory, names);
    FillRecordList();
    if (HasRecords())
        MainList()->SelectClamped(index);
}

// Empties the marked records one after another and stops at the first failure. Records cleared up
// to then stay cleared, and the later ones keep their data; the list is refilled in either case.
void ScreenModulRecorder::ClearMarkedRecords() {
    std::vector<std::wstring> names;
    GetMarkedRecordNames(names);
    if (names.empty())
        return;
    const texts::MessagesSection& m = texts::Messages();
    if (!ask_clear_chosen(names))
        return;
    {
        // The notice lives in a block of its own, so it is gone before the list is refilled.
        widgets::NotifyProgress notice;
        notice.Begin(m.Clearing, false, false, 0, CMyStatusBar::kLeftPart);
        for (const std::wstring& name : names) {
            const r6600::Ret r = r6600::ProjectRecorder::ClearData(recorderDirectory, name);
            if (r != r6600::NoError) {
                // Ended first, so that the progress notice is not still up while the error message
                // waits for the user.
                notice.End();
                widgets::show_message(m.CannotClearItem, fs_error_text(int(r)));
                break;
            }
        }
    }
    FillRecordList();
    if (HasRecords())
        MainList()->SelectClamped(0);
}

void ScreenModulRecorder::EditRecordNotices() {
    if (!CanEditSelectedRecord())
        return;
    const std::wstring name = MainList()->GetSelectedText();
    const unsigned index = MainList()->CurrentIndex();
    bool changed = false;
    // The record keeps its notes in its own folder; a zero time stamps new notes with the
    // current local time.
    EditNotices(r6600::path_join(recorderDirectory, name), std::wstring(),
                r6600::ProjectRecorder::GetNoticesPath(recorderDirectory, name), name, changed,
                0, 0);
    // Refilled whether or not changed was set, after which the former line is selected again.
    FillRecordList();
    if (HasRecords())
        MainList()->SelectClamped(index);
}

void ScreenModulRecorder::CopyMarkedRecordsToDisc() {
    if (!HasRecords() || !IsFlashExchangeEnabled())
        return;
    std::vector<std::wstring> names;
    GetMarkedRecordNames(names);
    // Without a transfer object the command does nothing.
    if (FlashTransfer* transfer = flash_transfer())
        transfer->CopyToFlashWithProgress(kRecorderDirName, recorderDirectory, names);
}

// Converts the marked records to CSV on the disc. creator is handed over by reference, and this
// method's shared pointers keep it and the encoders alive until the call returns.
void ScreenModulRecorder::ExportMarkedRecordsToCsv() {
    std::vector<std::wstring> names;
    GetMarkedRecordNames(names);
    if (names.empty())
        return;
    // The soft keys and the info line are brought up to date before the conversion begins;
    // OnF5MenuItem does it once more afterwards.
    UpdateSoftKeys();
    UpdateInfoLine();
    auto encoders = std::make_shared<Tools::EcoderCsvCreator>();
    auto creator = std::make_shared<Tools::RecordConverterCreator>(encoders, nullptr);
    ConvertToDiscWithProgress(recorderDirectory, names, L"csv", *creator);
}

// Same course as the CSV export, with the stored WAV settings and the instrument's encoding
// instead of a converter object.
void ScreenModulRecorder::ExportMarkedRecordsToWav() {
    std::vector<std::wstring> names;
    GetMarkedRecordNames(names);
    if (names.empty())
        return;
    UpdateSoftKeys();
    UpdateInfoLine();
    ConvertRecordsToWavOnDisc(recorderDirectory, names, wav_export_settings(),
                              instrument_globals().wavEncoding);
}

// The dialogue edits its own settings. Only when it is accepted do they replace the live ones and
// get saved; cancelling leaves both the live and the stored settings alone. The status message is
// taken down on either path.
void ScreenModulRecorder::EditWavExportSettings() {
    show_status_message(texts::Recorder().ExportToWavSettings);
    WavExportDlg dialog;
    dialog.Load(wav_export_settings());
    if (dialog.DoModal(false)) {
        wav_export_settings() = dialog.GetSettings();
        settings_store().SaveWavExport();
    }
    hide_status_message();
}

// Works on the selected record alone, even when others are checked. The typed speed is turned into
// hertz, the record is opened and rewritten, and the speed the rewrite reports back is shown.
void ScreenModulRecorder::ChangeRecordSpeed() {
    if (!HasRecords())
        return;
    const std::wstring name = MainList()->GetSelectedText();
    const std::wstring unit = SpeedUnitName();
    widgets::CTextEditDlg entry(L"Enter the speed [" + unit + L"] for " + name, L"", kNameLimit,
                                L"", widgets::CTextEditDlg::Text);
    if (entry.DoModal() != widgets::kDialogAccepted)
        return;
    // 0, infinity and NaN would reach the rewrite as a speed it cannot apply: refused here
    // with the rewrite's own refusals, the record untouched.
    double typed = 0.0;
    const double factor = SpeedUnitFactor();
    const bool number = parse_number(entry.GetText(), typed);
    // The factor leads from hertz to the displayed unit, so dividing leads back: with a factor of
    // 60, a typed 3000 becomes 50 Hz. fabs makes -3000 give 50 Hz too. Text that is no number and
    // a factor of 0 both end as 0.0, which the next test refuses.
    const double hz = number && factor != 0.0 ? std::fabs(typed / factor) : 0.0;
    // isfinite has to be asked separately, because a comparison of NaN with 0 is false and would
    // let it through.
    if (!std::isfinite(hz) || hz <= 0.0) {
        widgets::show_message(kSpeedError, fs_error_text(int(r6600::BadArg)));
        return;
    }
    double actual = 0.0;
    r6600::Ret result = r6600::NoError;
    bool opened = false;
    {
        // Both the notice and the opened record are destroyed at the end of this block, so neither
        // is still there while one of the messages below waits.
        widgets::NotifyProgress notice;
        notice.Begin(texts::Common().Wait, false, false, 0, CMyStatusBar::kLeftPart);
        r6600::ProjectRecorder target;
        opened = target.Open(recorderDirectory, name) == r6600::NoError;
        if (opened)
            result = target.SetConstantSpeed(hz, actual);
    }
    // Asked before result, which is still NoError when the record could not be opened.
    if (!opened) {
        widgets::show_message(texts::Messages().ErrOpeningProject, L"");
        return;
    }
    if (result != r6600::NoError) {
        widgets::show_message(kSpeedError, fs_error_text(int(result)));
        return;
    }
    // Shows the speed returned in actual, which need not equal the typed one.
    widgets::show_message(L"Done",
                          fmt::sprintf(L"Speed = %s %s", format_speed(actual, 4, true), unit));
}
