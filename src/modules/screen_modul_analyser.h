#pragma once
// ScreenModulAnalyser: the module screen of the analyser (module id 1), route (2), run-up
// (3) and octave (9) modes. One class serves all four: the mode is a flag, a module
// directory and three display texts chosen once by OnInit from the module id the switcher
// set (CurrentModuleId). The screen shows one content at a time: the project list of the
// mode's directory, the item list of the open project, or the graph page of its actual set.
//
// OnInit imports what the instrument disc holds for the mode, then opens the project its
// argument names (a plain project name: anything else is refused) or lists the projects.
// The list offers new, copy, delete, export to the disc and the copies between the analyser
// and run-up modules (analyser_project_list.cpp); the disc side goes through the installed
// FlashTransfer (system/flash_transfer.h).
//
// Ownership: the screen owns its project holder, its graph page and, through ScreenModul,
// the run's engine. The engine is ended by FinishMeasurement, which the run code overrides.
//
// UI thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/analyser_project_holder.h"
#include "graphs/graph_page_source.h"
#include "modules/analyser_menus.h"
#include "modules/endurance_run.h"
#include "params/project_item.h"
#include "shell/screen_modul.h"

class CGraphWnd;
class GraphPageSource;
class MyListBox;
class RouteGalery;
class RoutePreviewWnd;
namespace r6600 {
class DataBuffer;
class DataCell;
class DataCellGraphSettings;
}

class ScreenModulAnalyser : public ScreenModul, public EnduranceTestHost {
  public:
    // Control ids of the content lists.
    static constexpr int kProjectListId = 2;
    static constexpr int kItemListId = 3;

    // Commands of the project list's pop-up menu.
    static constexpr int kCmdNew = 1;
    static constexpr int kCmdCopy = 5;
    static constexpr int kCmdDelete = 7;
    static constexpr int kCmdExport = 11;
    static constexpr int kCmdExportToAnalyzer = 14;
    static constexpr int kCmdExportToRunup = 15;
    static constexpr int kCmdExportToOnline = 48;

    // Name-entry limits in UTF-16 units: a new project; a copy.
    static constexpr int kNewNameLimit = 100;
    static constexpr int kCopyNameLimit = 49;

    // The template item, kind word and name prompt of a level (GetLevelTemplate).
    struct LevelTemplate {
        const r6600::ProjectItem* item = nullptr;  // one of itemTemplates
        const std::wstring* kindWord = nullptr;
        const std::wstring* prompt = nullptr;
    };

    ScreenModulAnalyser();
    ~ScreenModulAnalyser() override;

    // --- Screen operations ---
    void OnInit() override;
    // CloseProject with the "export question" setting, confirmation 1, no skip.
    bool CanClose() override;
    // CloseProject without questions; final is the skip flag.
    void Deactivate(bool final) override;
    // The open project's path text, else empty.
    std::wstring GetTitle() override;
    // While an engine exists.
    bool IsBusy() override;
    void FillSoftKeys() override;
    void FillSideButtons() override;
    RecordPreviewKeys* GetLayerWindow() override;
    void UpdateInfoLine() override;

    // --- Modes ---
    // Sets the mode flag, the directories, the three texts and the run-up trend flag for
    // the module id; any other id sets no mode and leaves the directories empty.
    void ChooseMode(int32_t moduleId);
    // Route, analyser or octave: the modes that ask "Save data?".
    bool IsSavingMode() const { return routeMode || analyserMode || octaveMode; }
    bool IsRouteMode() const { return routeMode != 0; }
    bool IsRunupMode() const { return runupMode != 0; }
    bool IsAnalyserMode() const { return analyserMode != 0; }
    bool IsOctaveMode() const { return octaveMode != 0; }

    // --- Projects ---
    // Opens the project of that name in the module directory; true when it is open. A name
    // that is not one plain name is refused with "Cannot open" and the invalid-name text.
    bool OpenProject(const std::wstring& name);
    // Ends any run and closes the open project; false when the user refused to go on.
    bool CloseProject(bool exportFlag, bool confirmation, bool skip);
    // Closes the project and lists the projects with its row selected.
    void CloseToProjectList();
    // With ask, in a saving mode, the overwrite question first (false on refusal); then the
    // graph page goes.
    bool CloseGraphPage(bool confirmation, bool ask);
    // The actual set selected again and its graphs shown.
    void ReselectSet() override;

    // --- Project list (analyser_project_list.cpp) ---
    // Closes what is open (CanClose) and lists the module directory's projects.
    void BuildProjectList();
    // Selects the row of that name (nothing when it is not listed).
    void SelectProjectRow(const std::wstring& name);
    bool IsProjectListShown() const;
    // Level 0..3: the template, kind word and prompt; any other level gives nothing.
    LevelTemplate GetLevelTemplate(int32_t level) const;
    void NewProject(int32_t level);
    void CopyProject();
    void DeleteProjects();
    void ExportProjectsToDisc();
    void CopyProjectsToAnalyzer();
    void CopyProjectsToRunup();
    // The selected project, a flat set, as the online unit's script "script.r51" in the
    // data directory: the instrument's boards with every input enabled and the set's
    // measurements. Read back before it replaces an older script.
    void ExportToOnline();
    // After a project was created or copied: its disc folder and marker, then its note.
    void OnProjectAdded(const std::wstring& name);
    void ExportProjectToDisc(const std::wstring& name);
    // Asks "Export %s to KT9_DISC?": Yes exports, No prepares the disc folder.
    void AskExportToDisc(const std::wstring& name);
    // Route mode: the row's note from the state of the route's copy on the disc.
    void UpdateDiscNote(const std::wstring& name);
    // The checked rows' names, else the current row's; first: the index of the first.
    std::vector<std::wstring> ChosenProjects(int& first) const;

    // --- State ---
    r6600::AnalyserProjectHolder project;
    std::unique_ptr<CGraphWnd> graphPage;
    uint8_t galleryResult = 1;
    // Templates for new items: root, machine, measurement place, measurement.
    std::array<r6600::ProjectItem, 4> itemTemplates;
    uint8_t octaveMode = 0;
    uint8_t routeMode = 0;
    uint8_t analyserMode = 0;
    uint8_t runupMode = 0;
    std::wstring moduleDirectory;  // full path of the mode's directory
    std::wstring directoryName;    // its bare name; also its folder on the instrument disc
    const std::wstring* listTitle = nullptr;   // translatable texts (not owned)
    const std::wstring* kindWord = nullptr;
    const std::wstring* moduleName = nullptr;
    uint8_t sensorCheckDone = 0;
    uint8_t measureEmptyOnly = 0;

    // --- Run (screen_modul_analyser_run.cpp) ---
    static constexpr uint32_t kDeferredEndTimer = 3;
    static constexpr int kTrendListId = 4;
    // next: START NEXT, the run after a speed detection, the next record of a series: no
    // checks or questions, but reset buffers and a new registration.
    void StartMeasurement(bool next) override;
    void StopMeasurement() override;
    // Idempotent: the main dialog may post the end of a run once more.
    void MeasurementStopped() override;
    // The end of a run: the engine teardown, then the page redrawn, the speed reset, the
    // series or the route continued. Under a modal loop opened since the start, the steps
    // that rebuild or destroy the page wait until it returns.
    void FinishMeasurement(bool advance);
    void UpdateInstrument() override;
    void ApplySpeedValues() override;
    bool CheckSetLoaded();
    // The measurement holds a complete reading, in the buffer or stored: the route's
    // "EMPTY" leaves it as it is.
    bool HoldsMeasuredData(const r6600::DataBuffer& buffer) const;
    // "Always\nContinue" of the route question: no more questions until the program ends
    // (cleared when the program starts).
    inline static bool routeAlwaysContinue = false;
    // allManual: every selected measurement is entered by hand (or there is none).
    void EnterManualValues(bool& allManual);
    // Asks the value until a finite decimal number is given (true) or the entry is
    // cancelled (false); the number becomes one reading of the buffer.
    bool EnterManualValue(const std::wstring& title, r6600::DataBuffer& buffer);
    bool RegisterMeasurements();
    bool RegisterGraphMeasurements();
    // The engine's devices write their result text files into the data directory's "txt"
    // (emptied at every start) while [globals] "txt export" is on.
    bool PrepareTextExport();
    // After a route run with [globals] "route save": "Stream error", "overload" and one of
    // the speed problems, each once, for the complete readings of the set; then the save.
    void ReportRouteMeasurement();
    // The set's unsaved readings written ("Writing error" when that fails); the trend view
    // is shown again with them, and a complete route point with [globals] "route forward"
    // goes back to its list.
    void SaveMeasuredData();
    // The run measures the records of the shell's playlist one after the other.
    bool IsSeriesRunning() const { return seriesRunning_; }

    // --- Graph page, keys and menus (screen_modul_analyser_page.cpp) ---
    bool ShowGraphs(bool& stop);
    void ShowTrendPage();
    bool HasHistory(bool withRecords);
    void CheckSetSensorsOnce(bool& stop);
    bool OnEnterKey() override;
    bool OnEscKey() override;
    // The graph page's keys in the classic layout: F2 the single enlarged graph, F3 the
    // selected graph's settings, F10 and TAB the sub-mode and mode of the arrows, the arrows
    // by that mode, 'B' the selected graph read again (its alarm state).
    bool OnF2Key() override;
    bool OnF3Key() override;
    bool OnF10Key() override;
    bool OnTabKey() override;
    bool OnOtherKey(uint32_t code) override;
    bool OnKeyB() override;
    // A changed sensor or graph setting redraws the page; reloaded settings rebuild it.
    void OnSensorsChanged() override;
    void OnGraphSettingsChanged() override;
    void OnSettingsChanged() override;
    void OnMainListEvent(int code, int controlId, int rowId, int index,
                         const std::wstring& text) override;
    // The list's own key labelled with the kind word: the list's pop-up menu.
    bool OnExtraKey3() override { return OnF5Key(); }
    void FillF5Menu(MyListBox& list) override;
    void FillF7Menu(MyListBox& list) override;
    void OnF5MenuItem(int index, int id, const std::wstring& text) override;
    void SetMenuSoftKeys();
    AnalyserMenuState MenuState();
    AnalyserSpeedFacts SpeedFacts();
    // "View Trend": run-up lists the set's history entries; the other modes show the trend
    // view of the item list's selected set, or of the page's set.
    void ShowTrendView();
    // "View Actual" on the item list: the selected row as the set, on its graph page.
    void ShowSelectedSetActual();
    // The 'H' key of the actual page: run-up shows its newest history entry, the other modes
    // the trend view.
    void OnHistoryChosen();
    FtionVoid<ScreenModulAnalyser> historyAction{this, &ScreenModulAnalyser::OnHistoryChosen};
    // The set's speed typed in (as a line speed where the set uses one) or cleared; an
    // entered speed, not a measured one.
    void EnterSetSpeed();
    void CancelSetSpeed();
    // The run-up trend flag again, the graphs redrawn and the trend list rebuilt on its row.
    void OnLanguageChanged() override;
    // The run-up trend flag from the mode and the run-up settings' time axis.
    void UpdateRunupTrendFlag();

    // --- Item list and its commands (screen_modul_analyser_items.cpp) ---
    // Made in the desktop database (either database id set): not renamed, edited or
    // deleted here.
    static bool IsFromDatabase(const r6600::ProjectItem& item) {
        return item.referenceA != 0 || item.cellId != 0;
    }
    static constexpr int kBasicListId = 7;
    // The item list of the current item's children (nothing at a measurement), after the
    // holder's "Save data?" of the saving modes; the preview and gallery follow it.
    void BuildItemList();
    // With the item list: a new gallery for it (the kept visible flag); without: the
    // gallery's visible flag kept and the gallery ended.
    void UpdateRouteGallery();
    // The preview and the gallery ended (the gallery's visible flag kept), before the list
    // they follow goes.
    void EndListWindows();
    bool IsItemListShown() const;
    // The level of the item whose children are listed; -1 without a project.
    int32_t CurrentLevel() const;
    void SelectItemRow(int32_t id);
    // The main list's row at the index, clamped to its rows (nothing without rows).
    void SelectMainRowAt(int index);
    void NewItem();
    void CopyItem();
    void DeleteItems();
    // The holder's current item becomes the child (the parent) after the "Save data?" of
    // the saving modes; false when refused or impossible.
    bool EnterItem(uint32_t id);
    bool LevelUp();
    // After the "Save data?" of the saving modes: the page gone, the sensor check due again,
    // the place (or one measurement of the current place) selected as the actual set.
    bool SelectSet(uint32_t placeId);
    bool SelectSingleMeasurement(uint32_t placeId, uint32_t itemId);
    void OpenSelectedSet(bool start);
    void OnItemListEvent(int code, int rowId);
    // The first list soft key ("START" of a route list): ENTER on the selected row.
    bool OnExtraKey1() override;
    void OnSecondListEvent(int code, int controlId, int rowId, int index,
                           const std::wstring& text) override;
    bool OnSecondListF2() override;
    bool OnSecondListF3() override;
    bool OnSecondListRight() override;
    // The item-list row as the actual set: a place, or one measurement of the current
    // place. False for another row or when refused.
    bool SelectRowAsSet(int rowId);
    // The chosen places copied into the run-up directory as projects of their own.
    void CopySetsToRunup();
    bool IsBasicListShown() const;
    void NewBasicMeasurement(int row);
    void DeleteBasicMeasurement();
    void ShowBasicMeasurementSettings();
    // The item list's F5 commands that this build runs.
    bool HasItemMenuOperation(int32_t id) const;
    void RunItemMenuCommand(int32_t id);
    std::unique_ptr<RoutePreviewWnd> routePreview;
    std::unique_ptr<RouteGalery> routeGallery;

    // --- Measurements of the set and their limits (screen_modul_analyser_edit.cpp) ---
    bool EnterItemName(std::wstring& name, const std::wstring& prompt);
    bool EnterMeasName(std::wstring& name, const std::wstring& initial);
    std::wstring MakeMeasName(const std::wstring& proposed) const;
    bool EditMeasurementSettings(r6600::DataCell& cell, bool* allChannels);
    void InsertMeasurement(r6600::DataCell cell, bool askName, const std::wstring& baseName,
                           const r6600::DataCellGraphSettings* graphSettings);
    void AddMeasurementItem(const r6600::DataCell& cell, const std::wstring& name,
                            const r6600::DataCellGraphSettings* graphSettings);
    void InsertBasicMeasurement(int rowId);
    void SaveAsBasicMeasurement();
    void NewAdvancedMeasurement();
    void CopyMeasurement();
    void EditMeasurement();
    void ShowMeasurementInfo();
    void DeleteMeasurement();
    void EditLimits();
    // On a set: a graph page, or the item list at a set.
    bool IsOnSet() const;
    // The measurement edited: the page's selected item, or the item list's selected row at
    // a set; null without one.
    const r6600::ProjectItem* EditedItem() const;
    bool HasMeasMenuOperation(int32_t id) const;
    void OnF7MenuItem(int index, int id, const std::wstring& text) override;

    // --- Renaming, clearing, notices and locks (screen_modul_analyser_maintenance.cpp) ---
    static constexpr int kLockNumber = 123;
    void RenameProject();
    void ClearProjectsData();
    void ClearProjectsChecks();
    void EditProjectNotices();
    void LockProjects(bool lock);
    void RenameItem();
    void ClearItemsData();
    void ClearGraphData();
    void ClearLastGraphData();
    // The notices of the item list's selected row; of the page's set (structured project)
    // or of its selected measurement (flat project).
    void EditItemNotices();
    void EditSetNotices();
    bool HasMaintenanceOperation(AnalyserMenuState::Content content, int32_t id) const;

    // --- Exports, trend list and repeat test (screen_modul_analyser_export.cpp,
    // screen_modul_analyser_trend.cpp, screen_modul_analyser_endurance.cpp) ---
    // Record lists of the record exports: to the recorder module, to the instrument disc.
    static constexpr int kRecordListRecorderId = 8;
    static constexpr int kRecordListDiscId = 9;
    enum class RecordTarget : uint8_t { Recorder, Disc };
    // The selected graph (or every graph with data) written to the disc's "csv", "uff" or
    // "wav" folder under a name the user confirms.
    void ExportGraphCsv();
    void ExportAllGraphsCsv();
    void ExportGraphUff();
    void ExportGraphWav();
    // The record folders of the shown record measurement: one goes straight to the export,
    // several are listed (list 8 or 9) for the user to check.
    void ShowRecordList(RecordTarget target);
    void ExportCheckedRecords(RecordTarget target);
    void ExportRecords(RecordTarget target, const std::vector<std::wstring>& records);
    // The notes of the set's current reading as one UTF-8 line; empty in the trend view,
    // without a set or without a valid reading time.
    std::string GetRecordNotes();
    // The trend list (second list, id 4) of the open project's history entries; the entry
    // shown is the selected row.
    void ShowTrendList();
    bool IsTrendListShown() const;
    void DeleteHistoryEntries();
    void ExportHistoryToDisc();
    // The history entry names of the chosen trend-list rows (checked, else the selected);
    // first: the index of the first.
    std::vector<std::wstring> ChosenHistoryEntries(int& first) const;
    // ENTER and ESC of the trend list and the record lists; false for other lists.
    bool OnTrendOrRecordListEvent(int code, int controlId, int rowId);
    // Commands of the trend list and the export commands of the measurement menu.
    static constexpr int32_t kCmdDeleteHistory = 38;
    static constexpr int32_t kCmdExportHistory = 39;
    static constexpr int32_t kCmdExportUff = 7;
    static constexpr int32_t kCmdExportWav = 8;
    static constexpr int32_t kCmdExportCsv = 9;
    static constexpr int32_t kCmdExportCsvAll = 10;
    static constexpr int32_t kCmdExportToRecords = 14;
    static constexpr int32_t kCmdExportRecordsToDisc = 15;
    static bool HasExportMenuOperation(int32_t id);
    void RunExportMenuItem(int32_t id);
    // The export capabilities of the selected graph and of the page.
    void FillExportMenuState(AnalyserMenuState& state);
    // The repeat-measurement test (tools function 31): offered once the test function was
    // unlocked, with a project open at its top level. Started again it begins anew; it runs
    // until the module goes. Timer 1111 steps it, but never inside one of its own steps or
    // under a box or dialog opened over the module.
    bool CanStartTest();
    bool IsTestRunning() const { return testRunner != nullptr; }
    void StartTest();
    bool HasTestFunction() override { return CanStartTest(); }
    bool SuppressesUsedSensorsMessage() override { return IsTestRunning(); }
    void RunTestFunction() override;
    void StartTestTimer() override;
    void TestAdvance(EnduranceTest& test) override;
    void TestNextPoint(EnduranceTest& test) override;
    void OnTestTimer();
    // Finishes the runner (its end and totals logged) and deletes it.
    void DropTestRunner();
    std::unique_ptr<EnduranceTest> testRunner;
    // The modal depth the module runs at: a deeper loop is a box over it.
    size_t testBaseDepth = 0;
    bool testStepRunning = false;

  protected:
    void OnTimer(uint32_t id) override;

  private:
    static constexpr int kSoftEsc = 10;
    static constexpr int kSoftEnter = 15;
    // next: the record sources go on from where they stand.
    bool StartEngine(bool next);
    void FinishRunSteps(bool advance);
    void CreateGraphPage();
    bool HasSetMenuOperation(AnalyserMenuState::Content content, int32_t id) const;
    std::unique_ptr<GraphPageSource> pageSource_;
    size_t modalDepthAtStart_ = 0;
    uint8_t deferredAdvance_ = 0;  // 0 none, 1 end steps waiting, 2 with advance
    bool lastSaveFailed_ = false;
    bool seriesRunning_ = false;
    uint32_t lastSaveAnswer_ = 0;

  protected:
    // The one end-of-run teardown (closing a project, deactivation, destruction and every
    // end of a run): countdown and status manager gone, timer 2 killed, the engine closed
    // and deleted, continuous saving ended and the interval trigger disarmed.
    virtual void FinishMeasurement();
    // The item list of the open project (BuildItemList).
    virtual void ShowItemList();
    // The actual view of the actual set (ShowGraphs(stop) without the stop flag).
    virtual void ShowGraphs();
    // Fills the item templates from the program's default item.
    void FillItemTemplates();
};

// Registers the screen for module ids 1, 2, 3 and 9 in the module table; the program's start
// calls it, so the route's always-continue answer starts cleared.
void register_analyser_module();
