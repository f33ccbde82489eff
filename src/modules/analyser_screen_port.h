#pragma once
// AnalyserScreenPort: what the analyser screen's parts ask of the screen beyond what every
// screen offers (its lists, soft keys and info line, which they reach through Screen):
// switching the content between the project list, the item list and the graph page, the
// open project's closing, a step back, a run's start, and the two module services a run
// needs (its engine and the measurement tick of the module base). ScreenModulAnalyser
// implements it; each part keeps a reference to it (not owned), so a part can be built in a
// test over a port of the test's own. The parts call the analyser screen only here: what
// they call through Screen is what every screen offers.
//
// UI thread only.

#include <memory>

class MeasEngine;

class AnalyserScreenPort {
  public:
    // The actual view of the session's actual set (the page made when none is shown); false,
    // after "Measurement not loaded", without a set. stop: sensors were taken over on the
    // set's first showing, so a run must wait for the next START.
    virtual bool ShowGraphs(bool& stop) = 0;
    virtual void ShowGraphs() = 0;
    // The history of the actual set on the page (the trend view).
    virtual void ShowTrendPage() = 0;
    // The set's sensors checked against the instrument once after its selection.
    virtual void CheckSetSensorsOnce(bool& stop) = 0;
    // The project closed (with its questions) and the project list shown on its row.
    virtual void CloseToProjectList() = 0;
    // The open project closed with the questions of the screen's closing (export, unsaved
    // readings); false when the user refused, and the project stays open. True when none
    // is open.
    virtual bool CloseProjectWithQuestions() = 0;
    // One step back, as ESC goes: a run stopped, else the graph page left for the item list
    // of a structured project, or the project closed to the project list.
    virtual void GoBack() = 0;
    // The page's set read again from the project (the history in the trend view, else the
    // actual set), as after changed settings; nothing without a page.
    virtual void ReloadPageSet() = 0;
    // The actual set selected again and its graphs shown (the item list of a structured
    // project).
    virtual void ReselectSet() = 0;
    // A run of the actual set; next: the next run of a series or after a detection.
    virtual void StartMeasurement(bool next) = 0;
    // The end steps of the last run, taken now when they still wait (AnalyserRun::
    // TakeDeferredEnd): before the item list acts on an event.
    virtual void TakeRunEnd() = 0;
    // The instrument's module settings for the mode, as the next run sets them up.
    virtual void UpdateInstrument() = 0;
    // The unattended repeat test runs: no questions.
    virtual bool IsTestRunning() const = 0;
    // The engine of a run (tests give a fake).
    virtual std::unique_ptr<MeasEngine> MakeRunEngine() = 0;
    // The module base's end of a measurement-timer tick (ScreenModul::TickMeasurement).
    virtual void TickRun(bool gracefulStop) = 0;

  protected:
    ~AnalyserScreenPort() = default;
};
