#pragma once
// EnduranceTest: the analyser's unattended repeat test. Once started, the analyser walks its
// route by itself: it opens each point, measures it, waits, moves on to the next point, the
// next machine and after the last machine the first one again, until the test is dropped.
// The program log gets every measurement's duration, the total run time, the share of it
// spent measuring and the battery level.
//
// The test only keeps time; the analyser does all navigation and measuring through
// EnduranceTestHost, and owns the test alone: dropping it runs Finish first. Times are local
// FILETIMEs cut to milliseconds; 0 means "none".
//
// The four delays (seconds) come from section "TEST" of the settings file, read afresh from
// disk into a scratch configuration so that edits made since program start count; the
// program's own settings object is left alone (it may hold unsaved changes). A missing,
// unparsable or negative value takes the default.
//
// User-interface thread only.

#include <cstdint>
#include <string>

class EnduranceTest;

// What the analyser does for the test.
class EnduranceTestHost {
  public:
    virtual ~EnduranceTestHost() = default;
    // Starts the window's timer 1111 at 1000 ms; each tick calls EnduranceTest::OnTimer.
    virtual void StartTestTimer() = 0;
    // Closes the open measurement and shows the start of the route.
    virtual void ReselectSet() = 0;
    // No wait due and no measurement just finished: opens the selected entry, starts a
    // measurement (then OnMeasStarted) or reports a completed one (OnMeasFinished).
    virtual void StepTest(EnduranceTest& test) = 0;
    // After the wait that followed a finished measurement: leaves the measurement view,
    // selects the next row and sets the countdown (delay after point, machine or route).
    virtual void AdvanceTest(EnduranceTest& test) = 0;
};

class EnduranceTest {
  public:
    static constexpr uint32_t kTimerId = 1111;
    static constexpr uint32_t kTimerPeriodMs = 1000;
    static constexpr int32_t kDefaultDelayAfterMeas = 5;
    static constexpr int32_t kDefaultDelayAfterPoint = 60;
    static constexpr int32_t kDefaultDelayAfterMachine = 900;
    static constexpr int32_t kDefaultDelayAfterRoute = 2700;

    // Logs "Test started", starts the clock and reads the delays from the settings file at
    // settingsPath (none: the defaults).
    EnduranceTest(EnduranceTestHost& analyser, const std::wstring& settingsPath);
    EnduranceTest(const EnduranceTest&) = delete;
    EnduranceTest& operator=(const EnduranceTest&) = delete;

    void Start();
    void OnTimer();
    void OnMeasStarted();
    void OnMeasFinished();
    // "" without a wait, else "test delay: " and "%dm%ds" or "%ds".
    std::wstring GetDelayText() const;
    // Ends the timing of a running measurement, logs "Test finished" and the summary.
    void Finish();

    // d in 100-ns units: "%dh" when hours > 0, "%dm" when minutes > 0 or hours were
    // written, then "%ds"; truncating (2.9 s is "2s").
    static std::wstring FormatDuration(int64_t d);

    uint32_t GetCountdown() const { return countdown; }
    void SetCountdown(uint32_t seconds) { countdown = seconds; }
    int32_t GetDelayAfterMeas() const { return delayAfterMeas; }
    int32_t GetDelayAfterPoint() const { return delayAfterPoint; }
    int32_t GetDelayAfterMachine() const { return delayAfterMachine; }
    int32_t GetDelayAfterRoute() const { return delayAfterRoute; }

  private:
    void EndMeasTiming();
    void LogSummary();

    EnduranceTestHost& analyser;
    uint32_t countdown = 0;
    uint64_t testStart = 0;
    uint64_t summaryTime = 0;
    uint64_t measStart = 0;
    uint64_t measEnd = 0;
    int64_t totalMeasTime = 0;
    bool measFinished = false;
    int32_t delayAfterMeas = kDefaultDelayAfterMeas;
    int32_t delayAfterPoint = kDefaultDelayAfterPoint;
    int32_t delayAfterMachine = kDefaultDelayAfterMachine;
    int32_t delayAfterRoute = kDefaultDelayAfterRoute;
};
