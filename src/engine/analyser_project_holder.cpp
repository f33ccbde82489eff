// The analyser project holder: opening and closing projects, the actual set, the history and
// the dialog helpers.

#include "engine/analyser_project_holder.h"

#include <algorithm>
#include <exception>

#include "instrument/instrument_globals.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "core/text_utils.h"
#include "engine/analyser_holder_ui.h"
#include "params/project_item.h"
#include "storage/data_buffer.h"
#include "storage/interval_trigger.h"
#include "system/current_module.h"
#include "system/ret_errors.h"
#include "system/utils_error.h"
#include "texts/button_texts.h"
#include "texts/composite_names.h"
#include "texts/interface_error_texts.h"
#include "texts/message_texts.h"

namespace r6600 {

namespace {

// The wait notification while projects are closed; its end drops the input that arrived.
class ClosingNotice {
  public:
    // The notice is tied to a scope, so it ends on early returns and exceptions too. CloseProject
    // holds one while CloseHistoryProject may open another, so Begin and End calls can nest.
    ClosingNotice() { analyser_holder_ui().BeginProgress(texts::Messages().Closing, 0, 100); }
    ~ClosingNotice() { analyser_holder_ui().EndProgressAndFlushInput(); }
    ClosingNotice(const ClosingNotice&) = delete;
    ClosingNotice& operator=(const ClosingNotice&) = delete;
};

// The first test keeps out paths and the second keeps out the project's other subfolders. Listing
// and deleting share this check, so a name that could not be listed cannot be deleted either.
bool is_history_folder_name(const std::wstring& name) {
    return is_single_name_component(name) && is_time_stamp_name(name.c_str());
}

}  // namespace

// Just the address is kept, so the trigger must outlive the holder.
AnalyserProjectHolder::AnalyserProjectHolder(IntervalTrigger& trigger) : trigger_(&trigger) {}

AnalyserProjectHolder::AnalyserProjectHolder() : AnalyserProjectHolder(IntervalTrigger::Global()) {}

AnalyserProjectHolder::~AnalyserProjectHolder() {
    // ReleaseAll saves no project files; a caller that wants edits kept runs CloseProject first.
    ReleaseAll();
}

// --- Projects -------------------------------------------------------------------------------

void AnalyserProjectHolder::ReleaseAll() {
    // This points into m_treeActual, so it is cleared before the tree goes.
    m_nodeActual = nullptr;
    // The sets go before the projects: a buffer that wrote into a data file tells its
    // project as it is deleted.
    DropHistory();
    DropActualSet();
    // The history set can stand on this tree too (see OpenHistoryOfActualSet), which is why both
    // sets had to go first.
    m_treeActual.reset();
    m_treeTrend.reset();
    m_historyFolders.clear();
    // Refresh was given the tree, the machine and the place, which no longer exist.
    m_speed.Forget();
}

void AnalyserProjectHolder::DropActualSet() {
    if (m_setActual == nullptr)
        return;
    // This must be asked while the set still exists: readings it wrote count as a change of the
    // project.
    if (m_setActual->IsWritten())
        m_changed = true;
    m_setActual->Detach();
    m_setActual.reset();
}

void AnalyserProjectHolder::DropHistory() {
    if (m_setHistory != nullptr)
        m_setHistory->Detach();
    m_setHistory.reset();
    // The tree goes after the set, whose buffers report to it while they are deleted.
    m_treeHistory.reset();
}

bool AnalyserProjectHolder::OpenProject(const std::wstring& directory, const std::wstring& name,
                                        int32_t& ret, std::vector<std::wstring>& errors) {
    // The former project is released without saving, and also when the arguments turn out to be
    // empty: a false answer leaves no project open.
    ReleaseAll();
    ret = Unknown;
    if (directory.empty() || name.empty())
        return false;
    m_treeActual = std::make_unique<ProjectAnalyser>();
    ret = m_treeActual->Open(directory, name, false);
    // An error code alone does not fail the call. If the tree is open and has a root, the result
    // is true, ret goes back to NoError, and the text in errors is what remains of the problem.
    if (ret != NoError)
        errors.push_back(utils::error_from_ret(ret)->Join(L"\n"));
    // Cleared after ReleaseAll, since dropping the old set may have raised it.
    m_changed = false;
    m_nodeActual = m_treeActual->GetRoot();
    // False for a project whose root is itself a place; GetTitle then shows the project's name
    // instead of a place's.
    m_structured = m_nodeActual != nullptr && m_nodeActual->body.nodeType != NodePlace;
    if (!m_treeActual->IsOpen() || m_nodeActual == nullptr) {
        ReleaseAll();
        return false;
    }
    ret = NoError;
    return true;
}

void AnalyserProjectHolder::SaveProjectFiles(ProjectAnalyser& project, const wchar_t* scriptLogText,
                                             const wchar_t* extrasLogText) {
    // Turns a return code into an exception. A user abort passes on unwrapped, other errors get
    // the user's message and the log text around them, and m_changed is raised only after a
    // successful save.
    const auto save = [this](Ret code, const wchar_t* logText) {
        try {
            utils::throw_if_failed(code);
        } catch (const utils::UtilsErrorUserAbort&) {
            throw;
        } catch (const utils::UtilsError& error) {
            throw utils::UtilsError::Wrap(texts::Messages().ErrSavingProject, logText, error);
        }
        m_changed = true;
    };
    // The script comes before the extras, and a failure throws, so after a failed script save the
    // extras are not written.
    if (project.IsStructureChanged() || project.IsItemChanged())
        save(project.Save(), scriptLogText);
    if (project.AreExtrasChanged())
        save(project.SaveExtras(), extrasLogText);
}

void AnalyserProjectHolder::CloseProject() {
    if (m_treeActual != nullptr && m_treeActual->IsOpen()) {
        ClosingNotice notice;
        try {
            // The order matters: closing the history still copies back into the actual set, and
            // deleting buffers can still change items of the project. The project files are
            // therefore saved last, or those changes would be missed.
            StopContinuousSaving();
            CloseHistoryProject();
            DropActualSet();
            SaveProjectFiles(*m_treeActual, L"Error while saving analyzer project script",
                             L"Error while saving analyzer project extras");
        } catch (const utils::UtilsError& error) {
            // The old script stays whole (it is replaced only by a complete new one); the
            // edits since the last save are lost with the release below.
            analyser_holder_ui().ShowError(error);
        } catch (...) {
        }
    }
    // Reached after a good save, after a failed one and when no project was open, so the holder
    // ends up empty in each case.
    ReleaseAll();
}

void AnalyserProjectHolder::CloseHistoryProject() {
    // The actual set takes this over before the history set is dropped; FinishOpeningHistory makes
    // the opposite call when a history opens.
    if (m_setActual != nullptr && m_setHistory != nullptr)
        m_setActual->SyncFrom(m_setHistory.get());
    // With no history open this returns before the notice appears, so other methods can call it
    // freely as a first step.
    if (m_setHistory == nullptr && m_treeHistory == nullptr)
        return;
    ClosingNotice notice;
    // Without a history tree the history belongs to the actual project, whose files are saved by
    // CloseProject.
    if (m_treeHistory != nullptr) {
        try {
            SaveProjectFiles(*m_treeHistory, L"Error while saving history project script",
                             L"Error while saving history project extras");
        } catch (const utils::UtilsError& error) {
            analyser_holder_ui().ShowError(error);
        } catch (...) {
        }
    }
    DropHistory();
}

// Leaves the project open and does not save its files. The history closes while the actual set
// still exists, because it is synchronised back into it.
void AnalyserProjectHolder::CloseActualSet() {
    StopContinuousSaving();
    CloseHistoryProject();
    DropActualSet();
}

std::wstring AnalyserProjectHolder::GetProjectName() const {
    return m_treeActual != nullptr ? m_treeActual->name : std::wstring();
}

std::wstring AnalyserProjectHolder::GetProjectPath() const {
    return m_treeActual != nullptr ? path_join(m_treeActual->directory, m_treeActual->name)
                                   : std::wstring();
}

// --- Sets -----------------------------------------------------------------------------------

bool AnalyserProjectHolder::SelectSet(uint32_t placeId) {
    return SelectPlace(placeId, std::nullopt);
}

bool AnalyserProjectHolder::SelectSingleMeasurement(uint32_t placeId, uint32_t itemId) {
    return SelectPlace(placeId, itemId);
}

bool AnalyserProjectHolder::SelectPlace(uint32_t placeId, std::optional<uint32_t> onlyItem) {
    // The old set closes before the new id is checked, so an unknown id or an item that is not a
    // place leaves no set selected.
    CloseActualSet();
    if (m_treeActual == nullptr)
        return false;
    ProjectItem* place = m_treeActual->GetItem(placeId);
    if (place == nullptr || place->body.nodeType != NodePlace)
        return false;
    m_setActual = std::make_unique<MeasurementSet>();
    // With an item id the set holds that one measurement of the place, otherwise the place's
    // measurements as a whole.
    const bool opened = onlyItem ? m_setActual->OpenOne(m_treeActual.get(), place, *onlyItem)
                                 : m_setActual->Open(m_treeActual.get(), place, true);
    if (!opened) {
        DropActualSet();
        return false;
    }
    m_setActual->LoadReferences(m_treeActual.get());
    return true;
}

std::vector<DataBuffer*> AnalyserProjectHolder::GetActualSetItems() const {
    // The buffers stay with the set, so the pointers must not be kept beyond the next selection or
    // close.
    return m_setActual != nullptr ? m_setActual->GetBuffers() : std::vector<DataBuffer*>();
}

std::vector<DataBuffer*> AnalyserProjectHolder::GetHistorySetItems() const {
    return m_setHistory != nullptr ? m_setHistory->GetBuffers() : std::vector<DataBuffer*>();
}

ProjectItem* AnalyserProjectHolder::GetActualSetEnvironment() const {
    return m_setActual != nullptr ? m_setActual->GetPlace() : nullptr;
}

bool AnalyserProjectHolder::SavesContinuously(const ProjectItem& place) {
    // The place's route option 1 saves every record outside run-up mode too.
    return place.body.sensorBlock.routeTrigMode == 1;
}

// Appends to out without clearing it, so a caller can gather into a list that already has entries.
void AnalyserProjectHolder::GetSelectedMeasurements(std::vector<DataBuffer*>& out) const {
    for (DataBuffer* buffer : GetActualSetItems()) {
        if (is_checked_measurement(*buffer))
            out.push_back(buffer);
    }
}

// Looks at unsaved readings only; SetHasReadings asks for the stored ones.
bool AnalyserProjectHolder::HasMeasuredData() const {
    return m_setActual != nullptr && m_setActual->HasUnsavedReadings();
}

bool AnalyserProjectHolder::AllMeasured() const {
    const std::vector<DataBuffer*> buffers = GetActualSetItems();
    // An empty list counts as all measured, so the answer is also true when no set is selected.
    // Callers that need a set must check for one themselves.
    return std::all_of(buffers.begin(), buffers.end(),
                       [](const DataBuffer* b) { return b->IsDataValid(); });
}

bool AnalyserProjectHolder::SetHasReadings(bool withRecords) const {
    if (m_setActual == nullptr || !m_setActual->IsAttached())
        return false;
    ProjectAnalyser& project = *m_setActual->GetProject();
    // A single measurement asks for its own item. Asking for the whole place would answer true
    // because of a neighbour's data.
    if (m_setActual->IsSingle()) {
        const DataBuffer* only = m_setActual->GetAt(0);
        return only != nullptr &&
               project.HasItemData(static_cast<uint32_t>(only->GetItemId()), withRecords);
    }
    return project.SubtreeHasData(item_id(*m_setActual->GetPlace()), withRecords);
}

bool AnalyserProjectHolder::SetHoldsData() const {
    // Memory is asked first, then storage: a reading not yet saved counts, and so does one that
    // exists only in the project's files.
    const std::vector<DataBuffer*> buffers = GetActualSetItems();
    return std::any_of(buffers.begin(), buffers.end(),
                       [](const DataBuffer* b) { return b->IsDataValid(); }) ||
           SetHasReadings(true);
}

bool AnalyserProjectHolder::NodeHasStoredData(uint32_t itemId, bool withRecords) const {
    return m_treeActual != nullptr && m_treeActual->SubtreeHasData(itemId, withRecords);
}

void AnalyserProjectHolder::ClearSetReadings(bool markAll) {
    // Nothing is cleared while a history is open, since it may show the same stored readings, nor
    // for a set of one measurement. The caller gets no sign of the refusal.
    if (m_treeActual == nullptr || m_setActual == nullptr || m_setHistory != nullptr ||
        m_treeHistory != nullptr || m_setActual->IsSingle())
        return;
    m_setActual->ClearStoredReadings();
    if (markAll)
        m_setActual->MarkAllUnsaved();
}

// For a history opened by OpenHistoryOfActualSet the set stands on the actual project, so its
// stored readings are the ones concerned.
bool AnalyserProjectHolder::ClearHistoryData() {
    return m_setHistory != nullptr && m_setHistory->ClearStoredReadings();
}

void AnalyserProjectHolder::MarkReadingsUnsaved(FILETIME time) {
    if (m_setActual != nullptr)
        m_setActual->MarkUnsavedAt(time);
}

bool AnalyserProjectHolder::SaveActualSet() {
    return m_setActual != nullptr && m_setActual->SaveReadings();
}

bool AnalyserProjectHolder::SaveHistorySet() {
    return m_setHistory != nullptr && m_setHistory->SaveReadings();
}

bool AnalyserProjectHolder::OpenHistoryDataFiles() {
    return m_setHistory != nullptr && m_setHistory->OpenDataFiles();
}

FILETIME AnalyserProjectHolder::GetLastReadingTime(bool unsavedOnly) const {
    // The first buffer in set order with a suitable reading and a nonzero time gives the answer;
    // times are not compared between buffers. 0 means that none was found.
    for (DataBuffer* buffer : GetActualSetItems()) {
        // Validity, the unsaved state and the time are read under one lock, so they belong to the
        // same reading.
        buffer->Lock();
        const bool holds = buffer->IsDataValid() && (!unsavedOnly || buffer->IsUnsaved());
        const FILETIME time = holds ? buffer->GetHeader().GetRecordTime() : 0;
        buffer->Unlock();
        if (time != 0)
            return time;
    }
    return 0;
}

bool AnalyserProjectHolder::CollectChannels(std::set<int32_t>& ac, std::set<int32_t>& dc,
                                            std::set<int32_t>& pairedAc,
                                            std::set<int32_t>& pairedDc) const {
    // The four sets are added to, not cleared. False means no set is selected; a set without
    // checked measurements gives true and adds nothing.
    if (m_setActual == nullptr)
        return false;
    std::vector<DataBuffer*> selected;
    GetSelectedMeasurements(selected);
    for (const DataBuffer* buffer : selected) {
        const DataCellTypeParam& params = buffer->GetItemTypeParam();
        // Channels of a paired type go into both sets: AC channels 1 and 2 of such a measurement
        // land in ac and in pairedAc, while those of an unpaired one land in ac alone.
        const bool paired = params.IsComplexPairType();
        for (uint8_t channel : params.GetAcChannels()) {
            ac.insert(channel);
            if (paired)
                pairedAc.insert(channel);
        }
        for (uint8_t channel : params.GetDcChannels()) {
            dc.insert(channel);
            if (paired)
                pairedDc.insert(channel);
        }
    }
    return true;
}

// A nonzero stateFlags in one buffer's cell is enough, whichever bit is set; without a set the
// answer is false.
bool AnalyserProjectHolder::HasSecondFlag() const {
    const std::vector<DataBuffer*> buffers = GetActualSetItems();
    return std::any_of(buffers.begin(), buffers.end(),
                       [](const DataBuffer* b) { return b->GetItem().body.cell.stateFlags != 0; });
}

bool AnalyserProjectHolder::IsContinuousSavingPlace() const {
    const ProjectItem* place = GetActualSetEnvironment();
    if (place == nullptr)
        return false;
    // Loaded once, so both comparisons see the same module even if it changes meanwhile.
    const int32_t module = CurrentModuleId.load();
    if (module == kModuleRunup)
        return true;
    return module == kModuleRoute && SavesContinuously(*place);
}

// Unlike IsContinuousSavingPlace, run-up mode needs only an open project here, not a selected
// place. In route mode both ask the same of the place.
bool AnalyserProjectHolder::HasTrend() const {
    if (m_treeActual == nullptr)
        return false;
    const int32_t module = CurrentModuleId.load();
    if (module == kModuleRunup)
        return true;
    const ProjectItem* place = GetActualSetEnvironment();
    return module == kModuleRoute && place != nullptr && SavesContinuously(*place);
}

SetSpeedContext* AnalyserProjectHolder::GetSpeedContext() {
    const ProjectItem* machine = m_treeActual != nullptr && m_nodeActual != nullptr
                                     ? m_treeActual->GetMachine(item_id(*m_nodeActual))
                                     : nullptr;
    // Refreshed on each call, with null for whatever is not open. The pointer returned is to a
    // member, so it stays valid as long as the holder, but its content follows the latest refresh.
    m_speed.Refresh(this, m_treeActual.get(), machine, GetActualSetEnvironment());
    return &m_speed;
}

// --- History --------------------------------------------------------------------------------

void AnalyserProjectHolder::ListHistoryFolders() {
    m_historyFolders.clear();
    if (m_treeActual == nullptr)
        return;
    std::vector<FindData> entries;
    list_dir(entries, GetProjectPath(), L"*");
    for (const FindData& entry : entries) {
        if (is_directory_entry(entry) && is_history_folder_name(entry.name))
            m_historyFolders.push_back(entry.name);
    }
    // GetLastHistoryFolder takes the last entry, so this order decides which folder that is.
    std::stable_sort(m_historyFolders.begin(), m_historyFolders.end());
}

bool AnalyserProjectHolder::HasHistoryFolders() const {
    if (m_treeActual == nullptr)
        return false;
    // Reads the directory itself rather than m_historyFolders, so it needs no earlier
    // ListHistoryFolders and leaves the indices in use by GetHistoryFolder alone.
    std::vector<FindData> entries;
    list_dir(entries, GetProjectPath(), L"*");
    return std::any_of(entries.begin(), entries.end(), [](const FindData& entry) {
        return is_directory_entry(entry) && is_history_folder_name(entry.name);
    });
}

std::wstring AnalyserProjectHolder::GetHistoryFolder(size_t index) const {
    // The index refers to the list of the last ListHistoryFolders call; one past its end gives an
    // empty name.
    return index < m_historyFolders.size() ? m_historyFolders[index] : std::wstring();
}

std::wstring AnalyserProjectHolder::GetLastHistoryFolder() const {
    return m_historyFolders.empty() ? std::wstring() : m_historyFolders.back();
}

bool AnalyserProjectHolder::FinishOpeningHistory() {
    // Both sets must exist here. A failure to open the data files does not stop the rest:
    // references are loaded from the actual project and the sets are synchronised, and the history
    // stays open although the result is false.
    const bool result = m_setHistory->OpenDataFiles();
    m_setHistory->LoadReferences(m_treeActual.get());
    m_setHistory->SyncFrom(m_setActual.get());
    return result;
}

bool AnalyserProjectHolder::OpenHistory(const std::wstring& folderName) {
    std::vector<std::wstring> errors;
    return OpenHistory(folderName, errors);
}

bool AnalyserProjectHolder::OpenHistory(const std::wstring& folderName,
                                        std::vector<std::wstring>& errors) {
    // Comes before the argument check, so even a call with an empty folder name closes the history
    // that was open.
    CloseHistoryProject();
    const std::wstring projectPath = GetProjectPath();
    if (m_treeActual == nullptr || m_setActual == nullptr || projectPath.empty() ||
        folderName.empty())
        return Report(InvalidArgument, errors);
    m_treeHistory = std::make_unique<ProjectAnalyser>();
    // A history is a project of its own inside the actual project's folder: with directory "data"
    // and name "Plant", the folder is looked for in data/Plant.
    if (const Ret opened = m_treeHistory->Open(projectPath, folderName, false);
        opened != NoError) {
        CloseHistoryProject();
        return Report(opened, errors);
    }
    const ProjectItem* root = m_treeHistory->GetRoot();
    ProjectItem* place = root != nullptr ? m_treeHistory->GetItem(item_id(*root)) : nullptr;
    // The root of a history must be a place, since the measurement set is opened on it.
    if (place == nullptr || place->body.nodeType != NodePlace) {
        CloseHistoryProject();
        return Report(ItemBadLevel, errors);
    }
    m_setHistory = std::make_unique<MeasurementSet>();
    if (!m_setHistory->Open(m_treeHistory.get(), place, false)) {
        CloseHistoryProject();
        return Report(CorruptedData, errors);
    }
    // Unlike the failures above, this one does not close the history; it reports Read and leaves
    // the set in place.
    if (!FinishOpeningHistory())
        return Report(Read, errors);
    return true;
}

bool AnalyserProjectHolder::OpenHistoryOfActualSet() {
    CloseHistoryProject();
    if (m_treeActual == nullptr || m_setActual == nullptr || !m_setActual->IsAttached())
        return false;
    ProjectItem* place = m_treeActual->GetItem(item_id(*m_setActual->GetPlace()));
    if (place == nullptr || place->body.nodeType != NodePlace)
        return false;
    // A second set on the actual project's own tree. m_treeHistory stays null, and other methods
    // go by that: GetHistoryName is empty, IsHistoryOpen is false for each folder name, and
    // GetHistoryProjectPath gives the actual project's path.
    m_setHistory = std::make_unique<MeasurementSet>();
    // A history of a single-measurement set is limited to that same measurement.
    const DataBuffer* only = m_setActual->GetAt(0);
    const bool opened = m_setActual->IsSingle() && only != nullptr
                            ? m_setHistory->OpenOne(m_treeActual.get(), place,
                                                    static_cast<uint32_t>(only->GetItemId()))
                            : m_setHistory->Open(m_treeActual.get(), place, false);
    if (!opened) {
        CloseHistoryProject();
        return false;
    }
    return FinishOpeningHistory();
}

bool AnalyserProjectHolder::IsHistoryOpen(const std::wstring& folderName) const {
    return m_setHistory != nullptr && m_treeHistory != nullptr && m_treeHistory->name == folderName;
}

std::wstring AnalyserProjectHolder::GetHistoryName() const {
    return m_setHistory != nullptr && m_treeHistory != nullptr ? m_treeHistory->name
                                                               : std::wstring();
}

bool AnalyserProjectHolder::DeleteHistoryFolder(const std::wstring& folderName,
                                                std::vector<std::wstring>& errors) {
    if (m_treeActual == nullptr)
        return false;
    // The name comes from a list the user picks from; anything but one history folder of
    // this project ("..", a path) would remove a tree elsewhere.
    if (!is_history_folder_name(folderName) || IsHistoryOpen(folderName))
        return Report(InvalidName, errors);
    if (!Report(remove_path_plain(path_join(GetProjectPath(), folderName)), errors))
        return false;
    // Reached only once the removal has succeeded. m_historyFolders still holds the name until
    // ListHistoryFolders runs again.
    m_changed = true;
    return true;
}

void AnalyserProjectHolder::DeleteReadingAt(FILETIME time) {
    if (m_setHistory == nullptr)
        return;
    const std::wstring folder = GetHistoryProjectPath();
    for (DataBuffer* buffer : m_setHistory->GetBuffers()) {
        BufferLock guard(*buffer);
        // Comparing the counts shows whether this buffer really lost a record; if no buffer did,
        // m_changed keeps its value.
        const int32_t before = buffer->GetRecordCount();
        // The buffer tells its project (the history's tree) of the item's new state.
        buffer->DeleteLastRecord(time, folder);
        if (buffer->GetRecordCount() != before)
            m_changed = true;
    }
}

std::wstring AnalyserProjectHolder::GetHistoryProjectPath() const {
    if (m_setHistory == nullptr)
        return {};
    // A history without a tree of its own lies in the actual project, so that path is used.
    const ProjectAnalyser* tree = m_treeHistory != nullptr ? m_treeHistory.get() : m_treeActual.get();
    return tree != nullptr ? tree->GetPath() : std::wstring();
}

void AnalyserProjectHolder::HistoryTimeSpan(FILETIME& first, FILETIME& last) const {
    if (m_setHistory == nullptr)
        return;
    // Starts from an inverted span that the buffers widen: records at 100 and 250 in one buffer
    // and at 80 in another give 80 to 250. If no buffer extends it, first stays all ones and last
    // 0. Without a history set both arguments keep the caller's values.
    first = ~FILETIME{0};
    last = 0;
    for (const DataBuffer* buffer : m_setHistory->GetBuffers())
        buffer->ExtendTimeRange(first, last);
}

void AnalyserProjectHolder::HistoryNextRecordTime(FILETIME time, FILETIME& next) const {
    // The same variable passes through each buffer and is not set here first, so the caller's
    // starting value takes part in the result. HistoryPrevRecordTime works the same way.
    for (const DataBuffer* buffer : GetHistorySetItems())
        buffer->FindNextRecordTime(time, next);
}

void AnalyserProjectHolder::HistoryPrevRecordTime(FILETIME time, FILETIME& prev) const {
    for (const DataBuffer* buffer : GetHistorySetItems())
        buffer->FindPreviousRecordTime(time, prev);
}

// --- Dialog helpers -------------------------------------------------------------------------

bool AnalyserProjectHolder::ConfirmOverwrite(bool extraStyle) {
    // With the question switched off the answer is yes, and unsaved readings may be dropped
    // without a word.
    if (!instrument_globals().askSaveData)
        return true;
    if (m_setActual == nullptr || !m_setActual->HasUnsavedReadings())
        return true;
    const uint32_t style = kAnswerDiscard | kAnswerStore | (extraStyle ? kStyleExtra : 0);
    const int32_t answer = analyser_holder_ui().AskMessage(texts::Messages().SaveData, L"", 0,
                                                           style, texts::Buttons().No);
    if (answer == static_cast<int32_t>(kAnswerDiscard))
        return true;
    if (answer != static_cast<int32_t>(kAnswerStore))
        return false;
    if (m_setActual->SaveReadings())
        return true;
    // The user asked to keep the readings: the caller must not drop them now.
    analyser_holder_ui().ShowError(*utils::error_from_ret(Write));
    return false;
}

void AnalyserProjectHolder::StoreSensorSetup(const SensorSetupBlock& setup) {
    if (m_setActual == nullptr || !m_setActual->IsAttached())
        return;
    const ProjectItem& place = *m_setActual->GetPlace();
    // An equal set-up returns here, so the project is not updated for nothing.
    if (place.body.sensorBlock.Equals(setup))
        return;
    // A linked place keeps the set-up it was stored with.
    if (place.referenceA != 0 || place.cellId != 0)
        return;
    // The item is changed as a copy and handed to UpdateItem, so the project learns of the change
    // instead of having its item altered behind its back.
    ProjectItem copy = place;
    copy.body.sensorBlock = setup;
    m_setActual->GetProject()->UpdateItem(copy, false);
}

// --- Texts ----------------------------------------------------------------------------------

std::wstring AnalyserProjectHolder::GetTitle() const {
    if (m_treeActual == nullptr)
        return {};
    if (!m_structured)
        return GetProjectName();
    // In a structured project the title is that of the selected place, and empty while none is
    // selected.
    return m_setActual != nullptr ? item_name_text(m_setActual->GetPlace()) : std::wstring();
}

std::wstring AnalyserProjectHolder::GetSetTitle() const {
    // Differs from GetTitle when no set is selected: a project whose root is a place would still
    // give its name there, but here the text is empty.
    return m_setActual != nullptr ? GetTitle() : std::wstring();
}

std::wstring AnalyserProjectHolder::GetShownName(bool trendView) const {
    if (trendView) {
        const std::wstring history = GetHistoryName();
        // A history on the actual project has no name of its own, so the trend view then falls
        // back to the set's title.
        if (!history.empty())
            return history;
    }
    return GetSetTitle();
}

// --- Project extras -------------------------------------------------------------------------

ProjectAnalyser* AnalyserProjectHolder::ExtrasProject() const {
    // While a history project is open, item limits and alarms are read from it and written to it.
    // GetExtras, GetExtrasMember and SetExtrasMember stay with the actual project.
    return m_treeHistory != nullptr ? m_treeHistory.get() : m_treeActual.get();
}

const Json::Value& AnalyserProjectHolder::GetExtras() const {
    // The null singleton outlives the call, so the returned reference is valid without a project
    // too.
    return m_treeActual != nullptr ? m_treeActual->GetExtras() : Json::Value::nullSingleton();
}

const Json::Value& AnalyserProjectHolder::GetExtrasMember(const std::string& key) const {
    return m_treeActual != nullptr ? m_treeActual->GetExtra(key) : Json::Value::nullSingleton();
}

Json::Value AnalyserProjectHolder::GetItemExtras(uint32_t itemId) const {
    const ProjectAnalyser* project = ExtrasProject();
    return project != nullptr ? project->GetItemLimits(itemId) : Json::Value();
}

const Json::Value& AnalyserProjectHolder::GetAlarms() const {
    const ProjectAnalyser* project = ExtrasProject();
    return project != nullptr ? project->GetAlarms() : Json::Value::nullSingleton();
}

void AnalyserProjectHolder::SetItemExtras(uint32_t itemId, const Json::Value& limits,
                                          const Json::Value& alarms) {
    // Changes made to a history project this way reach its files when CloseHistoryProject saves
    // the extras; with no project open the call does nothing.
    if (ProjectAnalyser* project = ExtrasProject())
        project->SetItemLimits(itemId, limits, alarms);
}

void AnalyserProjectHolder::SetExtrasMember(const std::string& key, const Json::Value& value) {
    if (m_treeActual != nullptr)
        m_treeActual->SetExtra(key, value);
}

}  // namespace r6600
