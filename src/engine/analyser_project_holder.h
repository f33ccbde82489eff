#pragma once
// AnalyserProjectHolder: the one object through which a screen works on an analyser project
// (the analyser screen in its analyser, route, run-up and octave modes, the waveform
// animation and the headless record runner each own one). It holds
//  - the actual project with its actual node (the node whose children the screen lists; the
//    root after opening);
//  - the actual set: one measurement place of the actual project opened as a MeasurementSet,
//    whose buffers are measured into, shown and saved;
//  - the history: an older state of the same measurements for browsing, either a
//    time-stamped history folder inside the project folder (a small project of its own) or
//    the stored records of the actual project itself;
//  - the trend project of continuous saving in new-folder mode, the list of history folders
//    and the speed context of the set.
// It navigates and edits the tree, builds names and texts, stores readings and, during a
// run, keeps the data files of continuous saving open (new history folders in run-up mode,
// else the project's own data files).
//
// Ownership: the holder owns both projects, both sets and the trend project; nodes and
// buffers handed out are borrowed and become invalid when their project or set is closed.
// Closing the project saves the scripts and extras of both projects; ReleaseAll and
// destruction save nothing.
//
// Failures: tree operations append the text of their result code to the caller's error
// list and answer false or null, leaving the tree unchanged. Save failures while closing are
// shown through the installed AnalyserHolderUi and never stop the closing. Names from the
// screens are wide text; the holder stores them as UTF-8 bytes (code page 65001), at most 49
// bytes cut on a character boundary.
//
// Threads: the user-interface thread only; the holder has no lock. The set's buffers are
// written by device threads under their own locks; continuous saving switches periods with
// the devices locked (SwitchSavingPeriod).

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/filetime.h"
#include "core/ret.h"
#include "engine/measurement_set.h"
#include "engine/set_speed_context.h"
#include "storage/project_analyser.h"

struct RunupGlobalSettings;

namespace r6600 {

class DataBuffer;
class DataCell;
class DataCellGraphSettings;
class DeviceLock;
class IntervalTrigger;
class SensorSetupBlock;

class AnalyserProjectHolder {
  public:
    // Style bits of the overwrite question: the two answers offered, and the caller's extra.
    static constexpr uint32_t kAnswerDiscard = 4;
    static constexpr uint32_t kAnswerStore = 8;
    static constexpr uint32_t kStyleExtra = 0x200000;

    // Empty; continuous saving is cut by the trigger (the program's one unless a test passes
    // its own), which must outlive the holder.
    explicit AnalyserProjectHolder(IntervalTrigger& trigger);
    AnalyserProjectHolder();
    AnalyserProjectHolder(const AnalyserProjectHolder&) = delete;
    AnalyserProjectHolder& operator=(const AnalyserProjectHolder&) = delete;
    // ReleaseAll: nothing is saved.
    ~AnalyserProjectHolder();

    // --- Projects -----------------------------------------------------------------------

    // Forgets the node, counts a written actual set as a change, deletes both sets, both
    // projects and the trend project, empties the history folder list. Nothing is saved.
    void ReleaseAll();
    // Opens directory/name as the actual project (a "lock" file refuses it with 33, a damaged
    // script is repaired from its backup). False with ret = the code and its text in errors
    // when no tree could be opened (the holder stays empty; ret 13 for an empty directory or
    // name). A code reported while the tree still opened adds its text and gives true, ret 0.
    bool OpenProject(const std::wstring& directory, const std::wstring& name, int32_t& ret,
                     std::vector<std::wstring>& errors);
    // Stops continuous saving, closes the history and the actual set, saves the script and
    // the extras when they changed (a failure shows "Error while saving project" with the
    // cause below it) and releases everything, whatever happened.
    void CloseProject();
    // The actual set takes back the history's display state; a changed history project is
    // saved (failures shown), then the history set and project are deleted.
    void CloseHistoryProject();
    // Stops continuous saving, closes the history, deletes the actual set (its readings are
    // not saved).
    void CloseActualSet();
    // Something of the project was written, or a changed set closed, since it was opened.
    bool WasChanged() const { return m_changed; }
    void MarkChanged() { m_changed = true; }
    // Name and folder (directory "/" name) of the actual project; empty when none is open.
    std::wstring GetProjectName() const;
    std::wstring GetProjectPath() const;
    // The root item's node type is not that of a measurement place.
    bool IsStructured() const { return m_structured; }

    // --- Sets ---------------------------------------------------------------------------

    // Closes the actual set and the history, then opens the checked measurements of the
    // place as the actual set with their references. False without a project or for an id
    // that is no place.
    bool SelectSet(uint32_t placeId);
    // The same with only the measurement itemId of the place.
    bool SelectSingleMeasurement(uint32_t placeId, uint32_t itemId);
    // The buffers of the actual or history set (borrowed); empty without one.
    std::vector<DataBuffer*> GetActualSetItems() const;
    std::vector<DataBuffer*> GetHistorySetItems() const;
    MeasurementSet* GetActualSet() const { return m_setActual.get(); }
    // The place of the actual set, which carries the set's sensor block; null without a set.
    ProjectItem* GetActualSetEnvironment() const;
    // Appends the buffers of the checked measurements of the actual set, in set order.
    void GetSelectedMeasurements(std::vector<DataBuffer*>& out) const;
    // The actual set holds readings not yet stored.
    bool HasMeasuredData() const;
    // Every buffer of the actual set holds a reading; true without a set.
    bool AllMeasured() const;
    // Whether the project holds stored readings of the set's measurement (single set) or of
    // any measurement below the set's place (withRecords counts recordings too).
    bool SetHasReadings(bool withRecords) const;
    // A measurement of the actual set holds a reading, in memory or stored (the route asks
    // before it measures such a point again).
    bool SetHoldsData() const;
    // Whether a measurement at or below the node has stored readings.
    bool NodeHasStoredData(uint32_t itemId, bool withRecords) const;
    // Deletes the stored readings of the set's measurements (only with a whole set and no
    // history open); with markAll the readings in memory become unsaved again.
    void ClearSetReadings(bool markAll);
    // Deletes the stored readings of the history set's measurements; false without one.
    bool ClearHistoryData();
    void MarkReadingsUnsaved(FILETIME time);
    bool SaveActualSet();
    // Writes the unsaved readings of the shown history set; false without one or on a write
    // error.
    bool SaveHistorySet();
    bool IsHistoryShown() const { return m_setHistory != nullptr; }
    // Whether the open project keeps a trend by the module's mode: always in run-up, in route
    // mode when the actual set saves every reading (its route option 1), never otherwise.
    bool HasTrend() const;
    bool OpenHistoryDataFiles();
    // The current-record time of the first buffer holding a reading (with unsavedOnly an
    // unsaved one) whose time is not 0; 0 otherwise.
    FILETIME GetLastReadingTime(bool unsavedOnly) const;
    // The input channels of the checked measurements: AC and DC, and again for the kinds
    // measured on a pair of inputs. False without a set.
    bool CollectChannels(std::set<int32_t>& ac, std::set<int32_t>& dc, std::set<int32_t>& pairedAc,
                         std::set<int32_t>& pairedDc) const;
    // Some measurement of the set has stored-data flags in its cell.
    bool HasSecondFlag() const;
    // Run-up module: true; route module: the set's place has continuous saving on; else
    // false. False without a set.
    bool IsContinuousSavingPlace() const;
    // Refreshed for the actual project, machine and set, then handed out.
    SetSpeedContext* GetSpeedContext();

    // --- History ------------------------------------------------------------------------

    void ClearHistoryFolders() { m_historyFolders.clear(); }
    // The sub-folders of the project folder whose names read as six numbers separated by
    // "_", sorted by plain text comparison.
    void ListHistoryFolders();
    bool HasHistoryFolders() const;
    const std::vector<std::wstring>& GetHistoryFolders() const { return m_historyFolders; }
    std::wstring GetHistoryFolder(size_t index) const;
    std::wstring GetLastHistoryFolder() const;
    // Opens the history folder as the history project and its place as the history set with
    // all measurements and their data files. False (nothing of the history left open)
    // without an actual set or when any step fails.
    bool OpenHistory(const std::wstring& folderName);
    // The same, appending the text of what failed to errors.
    bool OpenHistory(const std::wstring& folderName, std::vector<std::wstring>& errors);
    // The stored records of the actual set's measurements as the history.
    bool OpenHistoryOfActualSet();
    bool IsHistoryOpen(const std::wstring& folderName) const;
    std::wstring GetHistoryName() const;
    // Removes a history folder with its contents. Refused with the text of 12 for a name that
    // is not one history-folder name, or for the open history.
    bool DeleteHistoryFolder(const std::wstring& folderName, std::vector<std::wstring>& errors);
    // Deletes the reading of that time from the history: every buffer of the history set
    // whose newest record is of that time loses it with its folders in the history's own
    // project folder, and the history's tree takes the item's new state. Nothing without a
    // history set.
    void DeleteReadingAt(FILETIME time);
    // The folder of the project that holds the history's readings (a history folder's own,
    // else the actual project's); empty without a history set.
    std::wstring GetHistoryProjectPath() const;
    // first and last widened to the earliest and latest record of the history; untouched
    // without a history set.
    void HistoryTimeSpan(FILETIME& first, FILETIME& last) const;
    // next (prev) replaced by a record time after (before) time that is nearer.
    void HistoryNextRecordTime(FILETIME time, FILETIME& next) const;
    void HistoryPrevRecordTime(FILETIME time, FILETIME& prev) const;

    // --- Dialog helpers -----------------------------------------------------------------

    // Whether the caller may drop the set's readings: true when "ask save data" is off or
    // nothing is unsaved; otherwise the user is asked "Save data?" (answers 4 discard and 8
    // store): 4 gives true, 8 stores the readings and gives true, anything else false. A
    // store that fails shows "Writing error" and gives false, so the readings stay.
    bool ConfirmOverwrite(bool extraStyle);
    // After a measurement was set up: the set's place takes the instrument's sensor set-up,
    // unless it holds an equal one or is linked (either header word after its parent id).
    void StoreSensorSetup(const SensorSetupBlock& setup);

    // --- Continuous saving --------------------------------------------------------------

    // Opens the data files of the period that the trigger has begun: in a new history folder
    // (newFolder: "<start>" or "<now>_<start>" for a source paced by the program) or in the
    // project's data folder. Every failure is logged "ERR START CONT SAVING: ..." and sets
    // the trigger's stop flag.
    void StartContinuousSaving(bool newFolder);
    // Finishes and closes the data files; a new history folder gets its final script, or is
    // removed when it received no data file. Safe when nothing is being saved.
    void StopContinuousSaving();
    // The screen's step when a measurement has been set up: the instrument's sensor set-up is
    // stored, and in run-up mode or for a place with continuous saving on the trigger is set
    // up with the run-up limits (size limit, period length, aligned).
    void BeginContinuousSaving(const SensorSetupBlock& setup, const RunupGlobalSettings& limits,
                               bool runupMode);
    // The screen's timer step: when the trigger is enabled and has fired, the next period is
    // opened with the devices locked and the trigger is acknowledged. True when it switched.
    bool SwitchSavingPeriod(DeviceLock& devices, bool runupMode);
    // The screen's step after the measurement stopped: saving stops, the trigger is disabled.
    void EndContinuousSaving();

    // --- Navigation (null or false without a project) -----------------------------------

    ProjectItem* GetActualNode() const { return m_nodeActual; }
    ProjectAnalyser* GetActualTree() const { return m_treeActual.get(); }
    // Closes the actual set; a child of the actual node that is not a measurement becomes
    // the actual node (not below a place). Returns the actual node.
    ProjectItem* EnterNode(uint32_t itemId);
    // Closes the actual set; the parent becomes the actual node unless the node is at the top.
    ProjectItem* LeaveNode();
    void SetActualNode(ProjectItem* item) { m_nodeActual = item; }
    bool IsAtTopLevel() const;
    ProjectItem* FindChild(uint32_t itemId) const;
    // The next sibling below the actual node, skipping unchecked measurements.
    ProjectItem* NextSibling(uint32_t itemId) const;
    ProjectItem* GetMachineNode() const;
    std::vector<ProjectItem*> GetChildren() const;
    std::vector<ProjectItem*> GetChildrenOf(uint32_t itemId) const;
    int32_t GetCheckState(uint32_t itemId) const;

    // --- Editing (failures append the result code's text to errors) ----------------------

    // A new child of the actual node after afterId (names unique); a place gets the
    // instrument's sensor set-up, a measurement the given cell.
    ProjectItem* AddItem(const std::wstring& name, uint32_t afterId, const DataCell* cell,
                         std::vector<std::wstring>& errors);
    // A copy of the child sourceId and its subtree (unchecked measurements left out, no
    // stored data) as a new child of the actual node named name.
    ProjectItem* CopyItem(uint32_t sourceId, const std::wstring& name, const DataCell* cell,
                          std::vector<std::wstring>& errors);
    // A new measurement of the actual set; an empty name gives the definition's display name.
    DataBuffer* AddMeasurement(const DataCell& cell, uint32_t afterId, const std::wstring& name,
                               const DataCellGraphSettings* graphSettings);
    bool DeleteReadings(uint32_t itemId, std::vector<std::wstring>& errors);
    bool DeleteItem(uint32_t itemId, std::vector<std::wstring>& errors);
    bool ClearChecks(uint32_t itemId, std::vector<std::wstring>& errors);
    bool RenameItem(uint32_t itemId, const std::wstring& name, std::vector<std::wstring>& errors);
    // A measurement child of the actual node takes the cell (a measurement with stored data
    // keeps its cell when the definition is not compatible: 5).
    Ret SetItemCell(uint32_t itemId, const DataCell& cell);
    DataBuffer* ChangeMeasurementType(const DataCell& cell, uint32_t itemId, bool rename);
    void RemoveMeasurement(uint32_t itemId);
    void RemoveAllMeasurements();
    void SwapMeasurements(uint32_t idA, uint32_t idB);
    bool ChildNameExists(const std::wstring& name) const;
    std::wstring UniqueChildName(const std::wstring& base) const;
    bool MeasurementNameExists(const std::wstring& name) const;
    std::wstring UniqueMeasurementName(const std::wstring& base) const;

    // --- Texts --------------------------------------------------------------------------

    // "<project>/<machine>/<place>": the project name and the decoded names from below the
    // root down to the item ("/" is display text here, not a path separator).
    std::wstring GetItemPath(const ProjectItem* item) const;
    // The item path of the set's place, else of the actual node.
    std::wstring GetActualPath() const;
    std::wstring GetTitle() const;
    std::wstring GetSetTitle() const;
    // What a page shows: in the trend view the open history's name (when it has one), else
    // the set's title.
    std::wstring GetShownName(bool trendView) const;

    // --- Project extras -----------------------------------------------------------------

    // The actual project's extras, a member of them; null values without a project.
    const Json::Value& GetExtras() const;
    const Json::Value& GetExtrasMember(const std::string& key) const;
    // The per-item limits setup, of the history project when one is open.
    Json::Value GetItemExtras(uint32_t itemId) const;
    // The alarm levels stored beside those setups ("limits"/"alarms"), of the same project;
    // null when there are none.
    const Json::Value& GetAlarms() const;
    void SetItemExtras(uint32_t itemId, const Json::Value& limits, const Json::Value& alarms);
    void SetExtrasMember(const std::string& key, const Json::Value& value);

  private:
    // The history project whose per-item extras are meant: the separate one, else the actual.
    ProjectAnalyser* ExtrasProject() const;
    // Closes the actual set and opens the place's checked measurements, or only onlyItem, as
    // the new one with their references.
    bool SelectPlace(uint32_t placeId, std::optional<uint32_t> onlyItem);
    // Deletes the history set and project without saving.
    void DropHistory();
    // Deletes the actual set without saving; a written set counts as a change.
    void DropActualSet();
    // After the history set was opened on a project: its data files, references and the
    // display state of the actual set.
    bool FinishOpeningHistory();
    // Saves the script and the extras of a project when changed; a failure is thrown as a
    // utils::UtilsError wrapped with "Error while saving project" and the two log texts.
    void SaveProjectFiles(ProjectAnalyser& project, const wchar_t* scriptLogText,
                          const wchar_t* extrasLogText);
    // The place has continuous saving on for the modes other than run-up.
    static bool SavesContinuously(const ProjectItem& place);
    // Appends the text of a failed code; the answer is whether it is 0.
    static bool Report(Ret code, std::vector<std::wstring>& errors);
    // The parent id of an item (0 when it is missing).
    uint32_t ParentOf(uint32_t itemId) const;
    // The buffer of the actual set takes the project's copy of the item again.
    void RefreshSetItem(uint32_t itemId);
    // The name as the project stores it: UTF-8, cut to 49 bytes on a character boundary.
    static std::string StoredName(const std::wstring& name);
    // A name the holder gave an item is UTF-8 (code page 65001).
    void MarkNameUtf8(ProjectItem* item);
    // The first of base01, base02, ... that is not among the names (compared as stored).
    static std::wstring UniqueName(const std::wstring& base, const std::vector<std::string>& taken);

    IntervalTrigger* trigger_;            // not owned
    ProjectItem* m_nodeActual = nullptr;  // an item of m_treeActual
    std::unique_ptr<ProjectAnalyser> m_treeActual;
    std::unique_ptr<MeasurementSet> m_setActual;
    std::unique_ptr<ProjectAnalyser> m_treeHistory;
    std::unique_ptr<MeasurementSet> m_setHistory;
    std::unique_ptr<ProjectAnalyser> m_treeTrend;
    std::vector<std::wstring> m_historyFolders;
    bool m_structured = false;
    bool m_changed = false;
    SetSpeedContext m_speed;
    bool m_contSavingNewFolder = false;
};

}  // namespace r6600
