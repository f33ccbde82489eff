#pragma once
// AnalyserEndurance: the analyser screen's unattended repeat-measurement test (tools
// function 31). It is offered once the test function was unlocked, with a project open at
// its top level; started again it begins anew and it runs until the module goes. It walks
// the open project's sets by itself, measures each, waits, and moves on to the next set,
// the next item one level up and, after the last, the first row again. The runner
// (EnduranceTest) keeps the waits and the log and drives this object as its host; timer
// 1111 of the screen steps it, but never inside one of its own steps or under a box or
// dialog opened over the module.
//
// Ownership: the screen owns this object; it keeps references (not owned) to the screen
// (its timer, item list rows, ESC and info line), the session (the holder, the page), the
// port (a set selected again, a run started) and the item list it walks, and owns the
// runner. UI thread only.

#include <cstddef>
#include <memory>

#include "modules/endurance_run.h"

class AnalyserItemList;
class AnalyserScreenPort;
class AnalyserSession;
class Screen;

class AnalyserEndurance final : public EnduranceTestHost {
  public:
    AnalyserEndurance(Screen& screen, AnalyserSession& session, AnalyserScreenPort& port,
                      AnalyserItemList& itemList);
    ~AnalyserEndurance() override;
    AnalyserEndurance(const AnalyserEndurance&) = delete;
    AnalyserEndurance& operator=(const AnalyserEndurance&) = delete;

    bool CanStartTest();
    bool IsTestRunning() const { return testRunner_ != nullptr; }
    // The runner while the test runs; null otherwise.
    const EnduranceTest* Runner() const { return testRunner_.get(); }
    // With CanStartTest: a new runner.
    void RunTestFunction();
    void StartTest();
    // Timer 1111 of the screen.
    void OnTestTimer();
    // Finishes the runner (its end and totals logged) and deletes it.
    void DropTestRunner();

    // --- EnduranceTestHost ---
    void StartTestTimer() override;
    void ReselectSet() override;
    void StepTest(EnduranceTest& test) override;
    void AdvanceTest(EnduranceTest& test) override;

  private:
    Screen& screen_;              // not owned
    AnalyserSession& session_;    // not owned
    AnalyserScreenPort& port_;    // not owned
    AnalyserItemList& itemList_;  // not owned
    std::unique_ptr<EnduranceTest> testRunner_;
    // The modal depth the module runs at: a deeper loop is a box over it.
    size_t testBaseDepth_ = 0;
    bool testStepRunning_ = false;
};
