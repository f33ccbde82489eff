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
// (AnalyserTrendList) and the repeat test (AnalyserEndurance).
//
// Ownership: the screen owns its project holder, its graph page, the collaborators and,
// through ScreenModul, the run's engine, which AnalyserRun makes and ends.
//
// UI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/analyser_project_holder.h"
#include "graphs/graph_page_source.h"
#include "modules/analyser_exports.h"
#include "modules/analyser_item_list.h"
#include "modules/analyser_maintenance.h"
#include "modules/analyser_measurements.h"
#include "modules/analyser_menus.h"
#include "modules/analyser_projects.h"
#include "modules/analyser_endurance.h"
#include "modules/analyser_run.h"
#include "modules/analyser_trend_list.h"
#include "shell/screen_modul.h"

class CGraphWnd;
class MyListBox;

class ScreenModulAnalyser : public ScreenModul {
  public:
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
    // Sets the mode flag, the project list's module (directories and three texts) and the
    // run-up trend flag for the module id; any other id sets no mode and no directories.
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
    void ReselectSet();

    // --- State ---
    r6600::AnalyserProjectHolder project;
    std::unique_ptr<CGraphWnd> graphPage;
    uint8_t octaveMode = 0;
    uint8_t routeMode = 0;
    uint8_t analyserMode = 0;
    uint8_t runupMode = 0;
    uint8_t sensorCheckDone = 0;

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

    // --- Routed to the collaborators ---
    void StartMeasurement(bool next) override { run.StartMeasurement(next); }
    void StopMeasurement() override { run.StopMeasurement(); }
    void MeasurementStopped() override { run.MeasurementStopped(); }
    void UpdateInstrument() override { run.UpdateInstrument(); }
    void ApplySpeedValues() override { run.ApplySpeedValues(); }
    bool HasTestFunction() override { return repeatTest.CanStartTest(); }
    bool SuppressesUsedSensorsMessage() override { return repeatTest.IsTestRunning(); }
    void RunTestFunction() override { repeatTest.RunTestFunction(); }
    bool IsTestRunning() const { return repeatTest.IsTestRunning(); }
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

    // --- Collaborators (each with its own state; see the class comment) ---
    AnalyserExports exports{*this, project, graphPage};
    AnalyserProjects projects{*this, [this] { itemList.EndListWindows(); }};
    AnalyserRun run{*this};
    AnalyserItemList itemList{*this};
    AnalyserMeasurements measurements{*this};
    AnalyserMaintenance maintenance{*this};
    AnalyserTrendList trendList{*this};
    AnalyserEndurance repeatTest{*this};

  protected:
    // Timer 1111 steps the repeat test; the run's timers go to the run.
    void OnTimer(uint32_t id) override;
    // The item list of the open project (BuildItemList).
    virtual void ShowItemList();
    // The actual view of the actual set (ShowGraphs(stop) without the stop flag).
    virtual void ShowGraphs();

  private:
    // The run reaches the engine's factory and the measurement tick of the module base; the
    // maintenance, the trend list and the item list show the actual view (ShowGraphs).
    friend class AnalyserRun;
    friend class AnalyserMaintenance;
    friend class AnalyserTrendList;
    friend class AnalyserItemList;
    void CreateGraphPage();
    bool HasSetMenuOperation(AnalyserMenuState::Content content, int32_t id) const;
    std::unique_ptr<GraphPageSource> pageSource_;
};

// Registers the screen for module ids 1, 2, 3 and 9 in the module table; the program's start
// calls it, so the route's always-continue answer starts cleared.
void register_analyser_module();
