#pragma once
// AnalyserRun: the measurement run of the analyser screen. It makes the run's engine (the
// screen's NewEngine; the engine itself is held by the ScreenModul (SetEngine), which the shared
// module code polls and pauses), checks and asks before a start, registers the set's
// measurements, drives timer 2 while the engine measures, asks the stop and ends the run:
// the teardown, then the page redrawn, the speed reset, the series or the route continued.
// Under a modal loop opened since the start, the steps that rebuild or destroy the page
// wait (timer 3) until it returns.
//
// State of its own: the "measure empty only" answer, the modal depth at the start, the
// deferred end, the series flag and the last save's outcome.
//
// Ownership: the screen owns this object; it keeps references (not owned) to the module
// base (the run's engine, speed, countdown, timers and lists), the session (the holder, the
// page, the mode), the port (the engine made, the measurement tick, the trend view) and the
// item list (moved on after a run started from it). UI thread only.

#include <cstdint>
#include <string>

class AnalyserItemList;
class AnalyserScreenPort;
class AnalyserSession;
class ScreenModul;
namespace r6600 {
class DataBuffer;
}

class AnalyserRun {
  public:
    static constexpr uint32_t kDeferredEndTimer = 3;

    AnalyserRun(ScreenModul& module, AnalyserSession& session, AnalyserScreenPort& port,
                AnalyserItemList& itemList)
        : module_(module), session_(session), port_(port), itemList_(itemList) {}

    // next: START NEXT, the run after a speed detection, the next record of a series: no
    // checks or questions, but reset buffers and a new registration.
    void StartMeasurement(bool next);
    // The end steps of a run that ended under a box, taken now if they still wait for their
    // timer: before the actual set changes or a run starts, since they save or close the
    // actual set as the ended run's.
    void TakeDeferredEnd();
    void StopMeasurement();
    // Idempotent: the main dialog may post the end of a run once more.
    void MeasurementStopped();
    // The one end-of-run teardown (closing a project, deactivation, destruction and every
    // end of a run): countdown and status manager gone, timer 2 killed, the engine closed
    // and deleted, continuous saving ended and the interval trigger disarmed.
    void FinishMeasurement();
    // The teardown, then the end steps (deferred under a modal loop opened since the start).
    void FinishMeasurement(bool advance);
    // Timers 2 (the run's tick) and 3 (the deferred end); false for any other timer.
    bool OnTimer(uint32_t id);
    // The instrument's module settings for the mode: the start and trigger modes.
    void UpdateInstrument();
    // The typed or detected speed to the set's speed context.
    void ApplySpeedValues();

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
    // The route's "EMPTY" answer of the last start: measurements with data are left out.
    bool MeasuresEmptyOnly() const { return measureEmptyOnly_ != 0; }

  private:
    // next: the record sources go on from where they stand.
    bool StartEngine(bool next);
    void FinishRunSteps(bool advance);

    ScreenModul& module_;         // not owned
    AnalyserSession& session_;    // not owned
    AnalyserScreenPort& port_;    // not owned
    AnalyserItemList& itemList_;  // not owned
    uint8_t measureEmptyOnly_ = 0;
    size_t modalDepthAtStart_ = 0;
    uint8_t deferredAdvance_ = 0;  // 0 none, 1 end steps waiting, 2 with advance
    bool lastSaveFailed_ = false;
    bool seriesRunning_ = false;
};
