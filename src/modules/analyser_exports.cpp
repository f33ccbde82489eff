// The analyser screen's exports to the instrument disc: the selected graph as CSV, UFF or
// WAV, every graph of the page as a folder of CSV files, and the record folders of a record
// measurement to the recorder module or to the disc. The writers decide the formats; this
// file asks the names, checks them and hands the writers their jobs.

#include "modules/analyser_exports.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/app_constants.h"
#include "core/data_type_codes.h"
#include "core/dir_iterator.h"
#include "core/file_processes.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "core/safe_change.h"
#include "engine/analyser_project_holder.h"
#include "engine/wav_convertor.h"
#include "graphs/axis_rounding.h"
#include "graphs/graph.h"
#include "graphs/graph_page.h"
#include "graphs/trend_state.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "modules/analyser_menus.h"
#include "params/file_name_cleaning.h"
#include "params/project_paths.h"
#include "platform/ui/virtual_keys.h"
#include "shell/screen.h"
#include "storage/data_buffer.h"
#include "storage/notes_file.h"
#include "system/app_paths.h"
#include "system/display_text_helpers.h"
#include "system/instrument_disc.h"
#include "texts/analyzer_texts.h"
#include "texts/button_texts.h"
#include "texts/channel_texts.h"
#include "texts/composite_names.h"
#include "texts/datetime_texts.h"
#include "texts/interface_error_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "texts/number_texts.h"
#include "texts/status_texts.h"
#include "texts/unit_texts.h"
#include "tools/csv_convertor.h"
#include "tools/disc_tasks.h"
#include "tools/uff_convertor.h"
#include "widgets/gui_long_process_dlg.h"
#include "widgets/msg_dlg.h"
#include "widgets/processors_dlg.h"
#include "widgets/select_dlg.h"
#include "widgets/text_edit_dlg.h"

namespace {

// Limits the number typed for the WAV full scale as well as the names.
constexpr int kExportNameLimit = 49;  // UTF-16 units
constexpr wchar_t kRecorderFolder[] = L"KT7recorder";
// Added to the target folder's name while ExportAllGraphsCsv fills it, so the unfinished folder
// stands beside its target under the same parent.
constexpr wchar_t kPartialSuffix[] = L".tmp";

// The trend mode is shared state that exists without a page, so the page is tested too. The
// exports mostly use the negation, called actual: the current reading is meant, not the trend.
bool trend_view_shown(const CGraphWnd* page) {
    return page != nullptr && trend_state().trendMode == 1;
}

// What the writers accept of the names typed: a file name may carry an extension; a name
// without one (a folder of records) may not hold a full stop.
enum class NameKind : uint8_t { File, Plain };

// The name entry of the exports: until the name is valid or the entry is cancelled. A
// proposal with an extension gets the caret before its last full stop each time.
std::optional<std::wstring> enter_export_name(const std::wstring& title, std::wstring text,
                                              NameKind kind) {
    // These characters only restrict the typing. The whole name is still judged after the dialog
    // by the check of the same kind, so the two choices must stay in step.
    const std::wstring excluded =
        kind == NameKind::File ? r6600::kInvalidFileNameChars : r6600::kInvalidNameChars;
    // "Spectrum_2.uff" has its last full stop at index 10, so the caret stands after the "2" and
    // typing leaves the extension alone. A leading full stop (index 0) does not count as the start
    // of an extension.
    const size_t dot = text.rfind(L'.');
    const int caret =
        kind == NameKind::File && dot != std::wstring::npos && dot > 0 ? int(dot) : -1;
    for (;;) {
        widgets::CTextEditDlg entry(title, text, kExportNameLimit, excluded,
                                    widgets::CTextEditDlg::Text);
        entry.caretPosition = caret;
        if (entry.DoModal() != widgets::kDialogAccepted)
            return std::nullopt;
        // The typed text becomes the proposal of the next round, so a refused name can be
        // corrected instead of typed again.
        text = entry.GetText();
        const bool valid =
            kind == NameKind::File ? r6600::is_valid_file_name(text) : r6600::is_valid_name(text);
        if (valid)
            return text;
        widgets::CMsgDlg box(L"", widgets::kMsgOk, 0, texts::Messages().InvalidName);
        box.DoModal();
    }
}

// <disc>/<folder>, created when missing; empty without a disc or when it cannot be made
// (the error was shown).
std::wstring disc_folder(const wchar_t* folder) {
    // The disc is asked for on each call, so callers come here only after the name was accepted; a
    // cancelled name entry then leaves no folder behind.
    const std::wstring disc = wait_for_instrument_disc();
    if (disc.empty())
        return {};
    const std::wstring path = r6600::path_join(disc, folder);
    return EnsureDirectory(path) ? path : std::wstring();
}

// The position of the graph on its page, counted from 1 (0 when it is not on it).
int32_t page_position(const CGraphWnd& page, const CGraph* graph) {
    // The third graph of the list gives 2 + 1 = 3. The number goes into the proposed file names,
    // where it sets apart graphs of the same type.
    const std::vector<CGraph*>& list = page.PageList();
    const auto it = std::find(list.begin(), list.end(), graph);
    return it == list.end() ? 0 : int32_t(it - list.begin()) + 1;
}

int32_t buffer_type(const r6600::DataBuffer& buffer) {
    return buffer.GetItemTypeParam().type;
}

// "%s_%d_%s" of the type name, the position and the current record's time.
std::wstring one_record_name(const r6600::DataBuffer& buffer, int32_t position) {
    // The formatter takes the type by address, hence the local. The position is not padded here: 7
    // reads "_7_", while trend_name gives "_007".
    const int32_t type = buffer_type(buffer);
    return format_data_file_name_stamped(&type, position,
                                         r6600::FILETIME(buffer.GetHeader().GetRecordTime()));
}

// "%s_%03d" of the type name and the position.
std::wstring trend_name(const r6600::DataBuffer& buffer, int32_t position) {
    const int32_t type = buffer_type(buffer);
    return format_data_file_name(&type, position);
}

// Runs a writer in the progress dialog titled "Saving...".
void run_writer(Processor& writer) {
    // The dialog works on the caller's writer through a pointer, so the writer must live until
    // DoModal returns. Callers can then ask it for its result, as ExportAllGraphsCsv does with
    // Failed.
    widgets::ProcessorsDlg dialog(texts::Messages().Saving, &writer);
    dialog.DoModal();
}

// The full scale proposed for a WAV export: the peak rounded up to a round step.
std::wstring wav_full_scale_proposal(const r6600::DataBuffer& buffer) {
    // The sign is dropped before rounding, so a signal whose peak is negative still gets a
    // positive proposal.
    const double peak = round_up_to_step(std::fabs(WavConvertor::PeakValue(&buffer)), kStepTableA);
    return format_number_text(peak, 3, true, false, false, false);
}

// A typed full scale: finite and above 0 once its sign is dropped.
std::optional<double> read_full_scale(const widgets::CTextEditDlg& entry) {
    const std::optional<double> value = entry.ReadValue();
    // The finite test also refuses NaN, which would pass the comparison with 0. A typed -2.5 is
    // accepted and returned as 2.5; 0 and -0 are refused.
    if (!value || !std::isfinite(*value) || std::fabs(*value) <= 0.0)
        return std::nullopt;
    return std::fabs(*value);
}

}  // namespace

// --- Notes of the reading ----------------------------------------------------------------

std::string AnalyserExports::GetRecordNotes() {
    // Gathers the notes written for the last reading into one line for the CSV writer. The trend
    // view stands for many readings, so it gets no notes; a missing set, place or reading time
    // gives an empty text as well.
    if (trend_view_shown(page_.get()) || project_.GetActualSet() == nullptr)
        return {};
    const r6600::ProjectItem* place = project_.GetActualSetEnvironment();
    const r6600::FILETIME time = project_.GetLastReadingTime(false);
    r6600::DateTimeFields f;
    if (place == nullptr || time == 0 || !r6600::filetime_to_fields(time, f))
        return {};
    // Notes carry their time to the second, so the finer file time is first split into fields and
    // its fraction left out. Several notes of the same second all match and are joined in file
    // order.
    const r6600::NoteTime readingTime{f.year, f.month, f.day, f.hour, f.minute, f.second};
    std::vector<r6600::NoteEntry> notes;
    r6600::NotesFile file;
    file.Load(r6600::project_notices_file_path(project_.GetProjectPath(), place->id), notes);
    std::string line;
    for (const r6600::NoteEntry& note : notes) {
        if (!(note.time == readingTime))
            continue;
        std::string text = note.text;
        // For a note of nothing but blanks find_last_not_of gives npos, and npos + 1 wraps to 0,
        // so the whole text is erased.
        text.erase(text.find_last_not_of(" \t\r\n") + 1);
        if (!line.empty())
            line += ' ';
        line += text;
    }
    // A CR LF becomes one space: the CR goes, the LF becomes the space below.
    for (size_t at = line.find("\r\n"); at != std::string::npos; at = line.find("\r\n", at))
        line.erase(at, 1);
    // An LF that had no CR before it is replaced too. Notes "hot" and "loud\r\nfan" end as "hot
    // loud fan".
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

// --- Selected graph ----------------------------------------------------------------------

void AnalyserExports::ExportGraphCsv() {
    // The steps run from cheap to lasting: graph and buffer, the writer's consent, the name, and
    // only then the disc folder. A return at any earlier step changes nothing on the disc.
    CGraph* graph = page_ ? page_->GetSelectedGraph() : nullptr;
    r6600::DataBuffer* buffer = graph != nullptr ? graph->GetBuffer() : nullptr;
    // One value serves the export check, the proposed name and the writer. They must agree, or the
    // check would pass for one view and the file be written for the other.
    const bool actual = !trend_view_shown(page_.get());
    if (buffer == nullptr || !CsvConvertor::CanExport(buffer, actual))
        return;
    // A buffer can only have come from the page's selected graph, so page_ is known to be set from
    // here on.
    const int32_t position = page_position(*page_, graph);
    const std::optional<std::wstring> name = enter_export_name(
        texts::Messages().EnterCsvName,
        actual ? one_record_name(*buffer, position) : trend_name(*buffer, position),
        NameKind::File);
    if (!name)
        return;
    // The extension constant doubles as the folder name on the disc, as it does for UFF and WAV.
    const std::wstring folder = disc_folder(r6600::kCsvExtension);
    if (folder.empty())
        return;
    CsvConvertor writer(actual, GetRecordNotes());
    writer.AddItem(buffer, r6600::path_join(folder, *name));
    run_writer(writer);
}

// Exports the flagged graphs, not just the selected one, in two phases: the job list of buffers
// and file names is completed first, then the files are written to a temporary folder that finally
// takes the chosen name. The typed name is that of the folder; the file names are built here.
void AnalyserExports::ExportAllGraphsCsv() {
    if (!page_)
        return;
    std::vector<CGraph*> graphs;
    page_->CollectFlaggedGraphs(graphs);
    if (graphs.empty())
        return;
    const std::optional<std::wstring> name =
        enter_export_name(texts::Messages().EnterName, project_.GetProjectName(), NameKind::File);
    if (!name)
        return;
    const std::wstring disc = wait_for_instrument_disc();
    if (disc.empty())
        return;
    const bool actual = !trend_view_shown(page_.get());
    std::wstring host = GetComputerNameText();
    // The computer's name becomes the first part of each file name, so characters a file name
    // cannot hold must go before it is joined.
    r6600::clean_file_name(host);
    std::vector<std::pair<r6600::DataBuffer*, std::wstring>> jobs;
    for (CGraph* graph : graphs) {
        r6600::DataBuffer* buffer = graph->GetBuffer();
        // A graph the writer cannot take is left out, and the others are still exported.
        if (buffer == nullptr || !CsvConvertor::CanExport(buffer, actual))
            continue;
        const std::wstring channels = format_cell_channels(buffer->GetItemTypeParam(), 3, L"and");
        // The trend form of the name is used in both views, so no record time appears in it. The
        // page position, such as "_003" for the third graph, keeps graphs with equal type and
        // channels from sharing a file name.
        jobs.emplace_back(buffer, host + L"_" + channels + L"_" +
                                      trend_name(*buffer, page_position(*page_, graph)));
    }
    // Tested before the first folder is made, so an export with nothing to write leaves no empty
    // folder.
    if (jobs.empty())
        return;
    const std::wstring csv = r6600::path_join(disc, r6600::kCsvExtension);
    if (!EnsureDirectory(csv))
        return;
    // The files go into a folder of their own first: the old export of that name is
    // replaced only once the new one is complete, so a failed export loses nothing.
    const std::wstring target = r6600::path_join(csv, *name);
    const std::wstring partial = target + kPartialSuffix;
    // A temporary folder left by an earlier export of this name goes first; otherwise its files
    // would end up among the new ones.
    if (r6600::remove_path(partial) != r6600::NoError || !EnsureDirectory(partial))
        return;
    CsvConvertor writer(actual, GetRecordNotes());
    for (const auto& [buffer, file] : jobs)
        writer.AddItem(buffer, r6600::path_join(partial, file));
    run_writer(writer);
    // The target has not been touched at this point, so dropping the temporary folder restores the
    // state before the export.
    if (writer.Failed()) {
        r6600::remove_path(partial);
        return;
    }
    r6600::FsError error;
    // The move does not replace, so the old folder must be gone before it, and it is skipped when
    // the removal fails. On either failure the finished files stay in the ".tmp" folder until the
    // next export of the same name clears it.
    if (r6600::remove_path(target) != r6600::NoError ||
        !r6600::move_file_no_replace(&error, partial, target)) {
        widgets::show_message_lines(texts::Messages().Error,
                                    {fs_error_text(int(r6600::Write)), target});
    }
}

// Writes one record or all of them. Only the trend view leaves that choice to the user; otherwise
// the current record is exported without a question. The choice decides both the form of the name
// and what the writer does.
void AnalyserExports::ExportGraphUff() {
    CGraph* graph = page_ ? page_->GetSelectedGraph() : nullptr;
    r6600::DataBuffer* buffer = graph != nullptr ? graph->GetBuffer() : nullptr;
    if (buffer == nullptr || !UffConvertor::CanExport(buffer))
        return;
    bool allRecords = false;
    if (trend_view_shown(page_.get())) {
        widgets::CMsgDlg question(
            texts::Messages().ExportAllOneQuestion,
            widgets::kMsgExportAll | widgets::kMsgExportOne | widgets::kMsgCancel, 0, L"");
        const uint32_t answer = question.DoModal();
        // Tested against the two export answers rather than against Cancel, so any other way of
        // closing the box also ends the export.
        if (answer != widgets::kMsgExportAll && answer != widgets::kMsgExportOne)
            return;
        allRecords = answer == widgets::kMsgExportAll;
        // The record count and the validity are read under the buffer's lock. It is released
        // before the message box opens, so the buffer is not held while the user reads.
        buffer->Lock();
        // "One" exports the reading shown, which in the trend view is a stored one.
        const bool hasData = allRecords ? buffer->GetRecordCount() > 0 : buffer->IsDataValid();
        buffer->Unlock();
        if (!hasData) {
            widgets::show_message(texts::Messages().Error, texts::Error().NoData);
            return;
        }
    }
    const int32_t position = page_position(*page_, graph);
    // All records take a plain name, in which a full stop is refused. One record takes a file
    // name, proposed with its extension so that the caret lands before it.
    const std::optional<std::wstring> name =
        allRecords
            ? enter_export_name(texts::Messages().EnterUffName, trend_name(*buffer, position),
                                NameKind::Plain)
            : enter_export_name(texts::Messages().EnterUffName,
                                one_record_name(*buffer, position) + L".uff", NameKind::File);
    if (!name)
        return;
    const std::wstring folder = disc_folder(r6600::kUffExtension);
    if (folder.empty())
        return;
    UffConvertor writer;
    writer.allRecords = allRecords;
    writer.Setup(buffer, r6600::path_join(folder, *name));
    run_writer(writer);
}

// Asks twice, first for the file name and then for the full scale. Cancelling either writes no
// file, though the WAV folder may already have been made by the second question.
void AnalyserExports::ExportGraphWav() {
    CGraph* graph = page_ ? page_->GetSelectedGraph() : nullptr;
    r6600::DataBuffer* buffer = graph != nullptr ? graph->GetBuffer() : nullptr;
    if (buffer == nullptr || !WavConvertor::CanExport(buffer))
        return;
    const std::optional<std::wstring> name = enter_export_name(
        texts::Messages().EnterWavName,
        one_record_name(*buffer, page_position(*page_, graph)) + L".wav", NameKind::File);
    if (!name)
        return;
    const std::wstring folder = disc_folder(r6600::kWavExtension);
    if (folder.empty())
        return;
    std::wstring title;
    label_with_unit_text(title, texts::Messages().EnterWavFullscaleValue, buffer->GetUnit(0));
    // Only the first round shows the proposal computed from the peak; after a refused value the
    // user's own text is shown again.
    std::wstring text = wav_full_scale_proposal(*buffer);
    double fullScale = 0.0;
    for (;;) {
        widgets::CTextEditDlg entry(title, text, kExportNameLimit, L"",
                                    widgets::CTextEditDlg::Number);
        if (entry.DoModal() != widgets::kDialogAccepted)
            return;
        text = entry.GetText();
        // 0, a text or a value without a number would scale every sample by 1/0.
        if (const std::optional<double> value = read_full_scale(entry)) {
            fullScale = *value;
            break;
        }
        widgets::show_message(L"", texts::Messages().InvalidValue);
    }
    WavConvertor writer;
    // Any stored encoding other than 1 is passed as 0, so the writer sees just these two values.
    writer.Setup(buffer, r6600::path_join(folder, *name), fullScale,
                 instrument_globals().wavEncoding == 1 ? 1 : 0);
    run_writer(writer);
}

// --- Record folders ----------------------------------------------------------------------

namespace {

// The records folder of the selected record measurement; empty when the page shows none.
std::wstring selected_records_folder(CGraphWnd* page, const r6600::AnalyserProjectHolder& project) {
    // An empty result is how the callers learn that no record measurement is selected. A non-empty
    // one proves that page, graph and buffer exist, and ExportRecords relies on that. The folder
    // is found by the buffer's item id within the project.
    CGraph* graph = page != nullptr ? page->GetSelectedGraph() : nullptr;
    const r6600::DataBuffer* buffer = graph != nullptr ? graph->GetBuffer() : nullptr;
    if (buffer == nullptr || buffer_type(*buffer) != r6600::DataTypeRecord ||
        project.GetActualTree() == nullptr)
        return {};
    return r6600::records_dir_path(project.GetProjectPath(), buffer->GetItemId());
}

}  // namespace

// First half of a record export. A folder with a single record goes straight to ExportRecords;
// otherwise a list opens and the method returns, and the export continues in OnRecordListEvent
// when the user answers.
void AnalyserExports::ShowRecordList(RecordTarget target) {
    const std::wstring folder = selected_records_folder(page_.get(), project_);
    if (folder.empty())
        return;
    std::vector<r6600::FindData> entries;
    r6600::list_dir(entries, folder, L"*");
    // Files count here as well as folders. A lone file ends the call without a list, while one
    // record folder beside one file opens a list with a single row.
    if (entries.size() == 1) {
        if (r6600::is_directory_entry(entries.front()))
            ExportRecords(target, {entries.front().name});
        return;
    }
    std::vector<std::wstring> names;
    for (const r6600::FindData& entry : entries)
        if (r6600::is_directory_entry(entry))
            names.push_back(entry.name);
    // Sorted so that the rows do not depend on the order in which the folder is listed.
    std::sort(names.begin(), names.end());
    // The control id carries the target across to the list's event; no member remembers it.
    const int id = target == RecordTarget::Recorder ? kRecordListRecorderId : kRecordListDiscId;
    if (!screen_.ReplaceSecondList(id) || screen_.SecondList() == nullptr)
        return;
    // The cast relies on ReplaceSecondList making a MySelectDlg for these two ids. A change there
    // must keep this and the cast in ExportCheckedRecords valid.
    auto& list = static_cast<widgets::MySelectDlg&>(*screen_.SecondList());
    list.title = texts::Analyzer().RecordList;
    list.enterCaption = texts::Buttons().Ok;
    list.escCaption = texts::Buttons().Cancel;
    list.allowedKeys = {ui::VK_RETURN, ui::VK_ESCAPE};
    // "OK" exports the checked records, or the selected one.
    list.SetCheckOnSelect(true);
    // The row id is just the index in the sorted names. The export later reads the row texts, so
    // these must stay the unchanged folder names.
    for (size_t i = 0; i < names.size(); ++i)
        list.AddItem(names[i], int(i), true);
    // With no record folder the list still opens, without rows and without a selection.
    if (list.Count() > 0)
        list.SelectClamped(0);
    screen_.RefreshLayout();
    screen_.UpdateSoftKeys();
}

// Second half of the export, run from the list's event. The names are copied out before the list
// is closed, because the list must not be used afterwards and ExportRecords opens dialogs of its
// own.
void AnalyserExports::ExportCheckedRecords(RecordTarget target) {
    MyListBox* list = screen_.SecondList();
    if (list == nullptr)
        return;
    std::vector<std::wstring> names;
    int first = 0;
    static_cast<widgets::MySelectDlg*>(list)->GetCheckedTexts(names, first);
    screen_.CloseSecondList(true);
    // With no names the list just closes and nothing is exported.
    if (!names.empty())
        ExportRecords(target, names);
    screen_.UpdateSoftKeys();
}

// Turns record names into pairs of source and target folder and copies them in a progress dialog.
// ShowRecordList calls it with one name, ExportCheckedRecords with those of the list; the source
// folder is worked out again from the present selection.
void AnalyserExports::ExportRecords(RecordTarget target, const std::vector<std::wstring>& records) {
    const std::wstring source = selected_records_folder(page_.get(), project_);
    if (source.empty() || records.empty())
        return;
    // No null checks are needed, since a non-empty source folder was derived from this same
    // buffer.
    const r6600::DataBuffer* buffer = page_->GetSelectedGraph()->GetBuffer();
    std::wstring targetFolder = app_paths().recorder_dir;
    if (target == RecordTarget::Disc) {
        const std::wstring disc = wait_for_instrument_disc();
        if (disc.empty())
            return;
        targetFolder = r6600::path_join(disc, kRecorderFolder);
        const r6600::Ret made = r6600::create_dirs(targetFolder);
        // An existing folder is the normal case from the second export on, so ItemExists is no
        // error here.
        if (made != r6600::NoError && made != r6600::ItemExists) {
            widgets::show_message(fs_error_text(int(made)), L"");
            return;
        }
    }
    std::wstring base = project_.GetItemPath(project_.GetActualSetEnvironment());
    // The separators are replaced before the cleaning, so the levels of the path stay apart in the
    // name: "Plant/Pump/P1" gives "Plant_Pump_P1", and record "rec1" becomes "Plant_Pump_P1_rec1".
    std::replace(base.begin(), base.end(), L'/', L'_');
    r6600::clean_file_name(base);
    // With several modules the letter tells which one the record came from; with one module it
    // would say nothing and is left out.
    if (instrument().moduleCount > 1)
        base += L"_" + format_module_letter(buffer->GetItemTypeParam().GetBoard());
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    for (const std::wstring& record : records) {
        // A name from the folder listing or from the list rows: only plain names are joined.
        if (!r6600::is_valid_name(record))
            continue;
        pairs.emplace_back(r6600::path_join(source, record),
                           r6600::path_join(targetFolder, base + L"_" + record));
    }
    // Reached with no pairs when each name was refused above; the call then ends without a
    // message.
    if (pairs.empty())
        return;
    // Only a single record can be renamed, and only its target is checked here for existing.
    // Several records go to the copier under their built names.
    if (pairs.size() == 1) {
        std::wstring proposal = r6600::file_name(pairs.front().second);
        for (;;) {
            const std::optional<std::wstring> name =
                enter_export_name(texts::Messages().EnterName, proposal, NameKind::Plain);
            if (!name)
                return;
            // Kept before the check, so a name that is already taken comes back in the entry for
            // editing.
            proposal = *name;
            const std::wstring path = r6600::path_join(targetFolder, *name);
            if (!r6600::path_exists(path)) {
                pairs.front().second = path;
                break;
            }
            widgets::show_message(fs_error_text(int(r6600::ItemExists)), L"");
        }
    }
    // The pairs are moved out and must not be used below. The copier is declared before the dialog
    // that holds its address, so it is destroyed after it.
    r6600::CopierEx copier(std::move(pairs), false);
    widgets::GuiLongProcessDlg dialog;
    dialog.SetProcess(target == RecordTarget::Recorder
                          ? texts::MenuMeas().ExportToRecords
                          : utils::to_next_generation_name(texts::MenuMeas().ExportToKT7_DISC),
                      &copier);
    dialog.DoModal();
}

bool AnalyserExports::OnRecordListEvent(int code, int controlId) {
    // False tells the caller that the event belongs to another list. For the two record lists the
    // answer is true whatever the code, also for codes that only refresh the soft keys.
    if (controlId != kRecordListRecorderId && controlId != kRecordListDiscId)
        return false;
    const RecordTarget target =
        controlId == kRecordListRecorderId ? RecordTarget::Recorder : RecordTarget::Disc;
    // ENTER (1) and a double tap on a row (4) export.
    if (code == 1 || code == 4)
        ExportCheckedRecords(target);
    else if (code == 2)
        screen_.CloseSecondList(true);
    screen_.UpdateSoftKeys();
    return true;
}

// --- Measurement menu --------------------------------------------------------------------

bool AnalyserExports::HasExportMenuOperation(int32_t id) {
    // The ids must match the cases of RunExportMenuItem: one accepted here but absent there would
    // count as handled and do nothing.
    switch (id) {
        case kCmdExportUff:
        case kCmdExportWav:
        case kCmdExportCsv:
        case kCmdExportCsvAll:
        case kCmdExportToRecords:
        case kCmdExportRecordsToDisc:
            return true;
        default:
            return false;
    }
}

// The two record commands differ only in the target given to ShowRecordList; the other four start
// their export directly. An unknown id is ignored.
void AnalyserExports::RunExportMenuItem(int32_t id) {
    switch (id) {
        case kCmdExportUff:
            ExportGraphUff();
            break;
        case kCmdExportWav:
            ExportGraphWav();
            break;
        case kCmdExportCsv:
            ExportGraphCsv();
            break;
        case kCmdExportCsvAll:
            ExportAllGraphsCsv();
            break;
        case kCmdExportToRecords:
            ShowRecordList(RecordTarget::Recorder);
            break;
        case kCmdExportRecordsToDisc:
            ShowRecordList(RecordTarget::Disc);
            break;
        default:
            break;
    }
}

// Most fields are written only when the selected graph has a buffer, so the state must arrive with
// its defaults; old values would otherwise stay. The field for the flagged graphs is set in every
// case.
void AnalyserExports::FillExportMenuState(AnalyserMenuState& state) {
    CGraph* graph = page_ ? page_->GetSelectedGraph() : nullptr;
    r6600::DataBuffer* buffer = graph != nullptr ? graph->GetBuffer() : nullptr;
    const bool actual = !trend_view_shown(page_.get());
    if (buffer != nullptr) {
        state.canExportUff = UffConvertor::CanExport(buffer);
        state.canExportWav = WavConvertor::CanExport(buffer);
        state.canExportCsv = CsvConvertor::CanExport(buffer, actual);
        state.recordGraph = buffer_type(*buffer) == r6600::DataTypeRecord;
        // The folder is listed only for a record graph, which spares the file access for other
        // types. Any entry counts as not empty, a plain file too, so the command can be offered
        // and the list then have no rows.
        if (state.recordGraph) {
            std::vector<r6600::FindData> entries;
            r6600::list_dir(entries, selected_records_folder(page_.get(), project_), L"*");
            state.recordFolderNotEmpty = !entries.empty();
        }
    }
    std::vector<CGraph*> graphs;
    if (page_)
        page_->CollectFlaggedGraphs(graphs);
    // Without a page the list is empty and any_of gives false, so the command for all graphs is
    // not offered.
    state.anyFlaggedCanExportCsv = std::any_of(graphs.begin(), graphs.end(), [actual](CGraph* g) {
        return CsvConvertor::CanExport(g->GetBuffer(), actual);
    });
}
