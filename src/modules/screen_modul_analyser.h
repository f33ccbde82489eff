#pragma once
// ScreenModulAnalyser: the module screen of the analyser (module id 1), route (2), run-up
// (3) and octave (9) modes. One class serves all four: the mode is a flag, a module
// directory and three display texts chosen once by OnInit from the module id the switcher
// set (CurrentModuleId). The screen shows one content at a time: the project list of the
// mode's directory, the item list of the open project, or the graph page of its actual set.
//
// OnInit imports what the instrument disc holds for the mode, then opens the project its
// argument names (a plain project name: anything else is refused) or lists the projects.
//
// The screen routes keys, menus and timers to collaborators that keep their own state: the
// project list and whole-project commands (AnalyserProjects, which also holds the mode's
// directory and the templates of new items), the item list (AnalyserItemList), the
// measurement run (AnalyserRun), the exports (AnalyserExports), the set's measurements
// (AnalyserMeasurements), the maintenance commands (AnalyserMaintenance), the trend list
// (AnalyserTrendList) and the repeat test (AnalyserEndurance). The state they share (the
// project holder, the graph page, the mode, the sensor check) is the AnalyserSession; what
// they ask of the screen (the content switched, a run started) goes through the
// AnalyserScreenPort that the screen implements; where one needs another, it holds that
// one's reference.
//
// Ownership: the screen owns the session, the collaborators, the page's source and, through
// ScreenModul, the run's engine, which AnalyserRun makes and ends.
//
// UI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "graphs/graph_page_source.h"
#include "modules/analyser_endurance.h"
#include "modules/analyser_exports.h"
#include "modules/analyser_item_list.h"
#include "modules/analyser_maintenance.h"
#include "modules/analyser_measurements.h"
#include "modules/analyser_menus.h"
#include "modules/analyser_projects.h"
#include "modules/analyser_run.h"
#include "modules/analyser_screen_port.h"
#include "modules/analyser_session.h"
#include "modules/analyser_trend_list.h"
#include "shell/screen_modul.h"

class CGraphWnd;
class MyListBox;

class ScreenModulAnalyser : public ScreenModul, private AnalyserScreenPort {
  public:
    ScreenModulAnalyser();
    ~ScreenModulAnalyser() override;

    // --- Screen operations ---
    void OnInit() override;
    // CloseProjectWithQuestions.
    bool CanClose() override;
    // CloseProject without questions; final is the skip flag.
    void Deactivate(bool final) override;
    // The open project's path text, else empty.
    std::wstring GetTitle() override;
    // While an engine exists.
    bool IsBusy() override;
    void FillKeys(ScreenKeys& keys) override;
    RecordPreviewKeys* GetLayerWindow() override;
    void UpdateInfoLine() override;

    // --- Modes ---
    // Sets the mode flag, the project list's module (directories and three texts) and the
    // run-up trend flag for the module id; any other id sets no mode and no directories.
    void ChooseMode(int32_t moduleId);
    // Route, analyser or octave: the modes that ask "Save data?".
    bool IsSavingMode() const { return session_.IsSavingMode(); }
    bool IsRouteMode() const { return session_.IsRouteMode(); }
    bool IsRunupMode() const { return session_.IsRunupMode(); }
    bool IsAnalyserMode() const { return session_.IsAnalyserMode(); }
    bool IsOctaveMode() const { return session_.IsOctaveMode(); }

    // --- Projects ---
    // Opens the project of that name in the module directory; true when it is open. A name
    // that is not one plain name is refused with "Cannot open" and the invalid-name text.
    bool OpenProject(const std::wstring& name);
    // Ends any run and closes the open project; false when the user refused to go on.
    bool CloseProject(bool exportFlag, bool confirmation, bool skip);
    // Closes the project and lists the projects with its row selected.
    void CloseToProjectList() override;
    // With ask, in a saving mode, the overwrite question first (false on refusal); then the
    // graph page goes.
    bool CloseGraphPage(bool confirmation, bool ask);
    // The actual set selected again and its graphs shown.
    void ReselectSet() override;

    // --- The session and the parts (the tests reach them here) ---
    AnalyserSession& Session() { return session_; }
    r6600::AnalyserProjectHolder& Project() { return session_.Project(); }
    const std::unique_ptr<CGraphWnd>& GraphPage() const { return session_.PageHolder(); }
    AnalyserExports& Exports() { return exports_; }
    AnalyserProjects& Projects() { return projects_; }
    AnalyserItemList& ItemList() { return itemList_; }
    AnalyserRun& Run() { return run_; }
    AnalyserMeasurements& Measurements() { return measurements_; }
    AnalyserMaintenance& Maintenance() { return maintenance_; }
    AnalyserTrendList& TrendList() { return trendList_; }
    AnalyserEndurance& RepeatTest() { return repeatTest_; }

    // --- Graph page, keys and menus (screen_modul_analyser_page.cpp) ---
    bool ShowGraphs(bool& stop) override;
    void ShowTrendPage() override;
    bool HasHistory(bool withRecords);
    void CheckSetSensorsOnce(bool& stop) override;
    bool OnEnterKey() override;
    bool OnEscKey() override;
    // F9 ("Close\nProject" with an open project): back to the project list; without an open
    // project the module is left.
    bool OnExitKey() override;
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
    // The F8 to F11 row and the frame of the side buttons.
    void SetMenuSoftKeys(ScreenKeys& keys);
    ModuleFrameKeys MenuFrame();
    void SetItemListRunSoftKeys(ScreenKeys& keys);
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
    // The set's speed typed in (as a line speed where the set uses one) or cleared; an
    // entered speed, not a measured one.
    void EnterSetSpeed();
    void CancelSetSpeed();
    // The run-up trend flag again, the graphs redrawn and the trend list rebuilt on its row.
    void OnLanguageChanged() override;
    // The run-up trend flag from the mode and the run-up settings' time axis.
    void UpdateRunupTrendFlag();

    // --- Routed to the collaborators ---
    void StartMeasurement(bool next) override { run_.StartMeasurement(next); }
    void TakeRunEnd() override { run_.TakeDeferredEnd(); }
    void StopMeasurement() override { run_.StopMeasurement(); }
    void MeasurementStopped() override { run_.MeasurementStopped(); }
    void UpdateInstrument() override { run_.UpdateInstrument(); }
    void ApplySpeedValues() override { run_.ApplySpeedValues(); }
    bool HasTestFunction() override { return repeatTest_.CanStartTest(); }
    bool SuppressesUsedSensorsMessage() override { return repeatTest_.IsTestRunning(); }
    void RunTestFunction() override { repeatTest_.RunTestFunction(); }
    bool IsTestRunning() const override { return repeatTest_.IsTestRunning(); }
    // The item list's first soft key ("START" of a route list): ENTER on the selected row.
    bool OnExtraKey1() override;
    // The second lists: basic measurements (item list), records (exports), trend list.
    void OnSecondListEvent(int code, int controlId, int rowId, int index,
                           const std::wstring& text) override;
    bool OnSecondListF2() override;
    bool OnSecondListF3() override;
    bool OnSecondListRight() override;
    // The measurement menu: the exports and the set's measurements.
    void OnF7MenuItem(int index, int id, const std::wstring& text) override;

  protected:
    // Timer 1111 steps the repeat test; the run's timers go to the run.
    void OnTimer(uint32_t id) override;
    // The item list of the open project (BuildItemList).
    virtual void ShowItemList();
    // The actual view of the actual set (ShowGraphs(stop) without the stop flag).
    void ShowGraphs() override;

  private:
    // --- AnalyserScreenPort (the rest is public above) ---
    std::unique_ptr<MeasEngine> MakeRunEngine() override;
    void TickRun(bool gracefulStop) override { TickMeasurement(gracefulStop); }
    // CloseProject with the "export question" setting, confirmation 1, no skip.
    bool CloseProjectWithQuestions() override;
    // ESC's step.
    void GoBack() override { OnEscKey(); }
    // As for reloaded settings.
    void ReloadPageSet() override { OnSettingsChanged(); }

    void CreateGraphPage();
    bool HasSetMenuOperation(AnalyserMenuState::Content content, int32_t id) const;
    // The item list's F5 commands (AnalyserItemList::HasItemMenuOperation).
    void RunItemMenuCommand(int32_t id);
    // The item list's copy of a measurement: its settings in the measurement dialog.
    bool EditCopiedCell(r6600::DataCell& cell);

    // The page's source outlives the page, which the session holds.
    std::unique_ptr<GraphPageSource> pageSource_;
    AnalyserSession session_;
    // The collaborators, each over the session and the port; a later one may hold an
    // earlier one, and the hooks of the projects and the item list reach later ones only
    // when they are called.
    AnalyserExports exports_{*this, session_.Project(), session_.PageHolder()};
    AnalyserProjects projects_{*this, *this, [this] { itemList_.EndListWindows(); }};
    AnalyserItemList itemList_{*this, session_, *this, projects_,
                               [this](r6600::DataCell& cell) { return EditCopiedCell(cell); }};
    AnalyserRun run_{*this, session_, *this, itemList_};
    AnalyserMeasurements measurements_{*this, session_, *this, itemList_};
    AnalyserMaintenance maintenance_{*this, session_, *this, projects_, itemList_};
    AnalyserTrendList trendList_{*this, session_, *this, projects_};
    AnalyserEndurance repeatTest_{*this, session_, *this, itemList_};
    FtionVoid<ScreenModulAnalyser> historyAction_{this, &ScreenModulAnalyser::OnHistoryChosen};
};

// Registers the screen for module ids 1, 2, 3 and 9 in the module table; the program's start
// calls it, so the route's always-continue answer starts cleared.
void register_analyser_module();
