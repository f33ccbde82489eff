#pragma once
// AnalyserSession: the state that the analyser screen's parts share, in one owner: the open
// project (its holder), the graph page of the holder's actual set, the mode (analyser,
// route, run-up or octave, chosen once when the screen opens) and whether the set's sensors
// were checked since it was selected. The parts read and change it through these few calls;
// which content the screen shows (the project list, the item list or the page) is switched
// by the screen, through AnalyserScreenPort.
//
// Ownership: the screen owns this object; this object owns the holder and the page (made
// by the screen over a page source that outlives it). The parts keep a reference to it
// (not owned). UI thread only.

#include <cstdint>
#include <memory>

#include "engine/analyser_project_holder.h"
#include "graphs/graph_page.h"

class AnalyserSession {
  public:
    enum class Mode : uint8_t { None, Analyser, Route, Runup, Octave };

    r6600::AnalyserProjectHolder& Project() { return project_; }
    const r6600::AnalyserProjectHolder& Project() const { return project_; }

    // The page of the actual set; null while the screen shows a list.
    CGraphWnd* Page() const { return page_.get(); }
    // The page member itself, for a part that reads it each time (the page comes and goes).
    const std::unique_ptr<CGraphWnd>& PageHolder() const { return page_; }
    void SetPage(std::unique_ptr<CGraphWnd> page) { page_ = std::move(page); }
    void ClosePage() { page_.reset(); }

    Mode GetMode() const { return mode_; }
    void SetMode(Mode mode) { mode_ = mode; }
    bool IsAnalyserMode() const { return mode_ == Mode::Analyser; }
    bool IsRouteMode() const { return mode_ == Mode::Route; }
    bool IsRunupMode() const { return mode_ == Mode::Runup; }
    bool IsOctaveMode() const { return mode_ == Mode::Octave; }
    // Route, analyser or octave: the modes that ask "Save data?".
    bool IsSavingMode() const { return IsRouteMode() || IsAnalyserMode() || IsOctaveMode(); }
    // In a saving mode, the holder's "Save data?" of unsaved readings (ConfirmOverwrite);
    // true to go on. The other modes go on without asking.
    bool ConfirmLeaveReadings(bool extraStyle) {
        return !IsSavingMode() || project_.ConfirmOverwrite(extraStyle);
    }

    // The sensors of a newly selected set are checked once, before its first page or run.
    bool IsSensorCheckDone() const { return sensorCheckDone_; }
    void SetSensorCheckDone(bool done) { sensorCheckDone_ = done; }

  private:
    r6600::AnalyserProjectHolder project_;
    std::unique_ptr<CGraphWnd> page_;
    Mode mode_ = Mode::None;
    bool sensorCheckDone_ = false;
};
