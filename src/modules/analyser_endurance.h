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
// Ownership: the screen owns this object; it keeps a reference to the screen (not owned)
// and owns the runner. UI thread only.

#include <cstddef>
#include <memory>

#include "modules/endurance_run.h"

class ScreenModulAnalyser;

class AnalyserEndurance final : public EnduranceTestHost {
  public:
    explicit AnalyserEndurance(ScreenModulAnalyser& screen);
    ~AnalyserEndurance() override;
    AnalyserEndurance(const AnalyserEndurance&) = delete;
    AnalyserEndurance& operator=(const AnalyserEndurance&) = delete;

    bool CanStartTest();
    bool IsTestRunning() const { return testRunner != nullptr; }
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
    void TestAdvance(EnduranceTest& test) override;
    void TestNextPoint(EnduranceTest& test) override;

    std::unique_ptr<EnduranceTest> testRunner;
    // The modal depth the module runs at: a deeper loop is a box over it.
    size_t testBaseDepth = 0;
    bool testStepRunning = false;

  private:
    ScreenModulAnalyser& screen_;  // not owned
};
