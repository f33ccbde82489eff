#pragma once
// The engine watchdog: keeps exactly one measurement engine running for the online server.
//
// It starts the engine program (the path table's "Bin/Mestro", found among the own user's
// processes by that full path only) once a unit script or tree script exists, attaches to
// one already running, watches the heartbeat the engine writes into "R5100_WATCHDOG" and
// ends an engine whose heartbeat has not changed for kHungMs, creates the data client when
// the engine is up and destroys it when the engine is gone, refreshes the unit status,
// restarts the computer after [General] RestartMin minutes without an engine, and on stop
// sends the stop request through "R5100_STOP_RQ" (1, or 2 when the system shuts down) and
// ends what is left. The outside OPC program "WOPC_R5180" of the own user is only ended.
//
// Times are monotonic milliseconds of the program's clock. Waits for a process to end are
// real time (a process does not follow a test's clock), at most processWaitMs each. The
// loop's sleeps end early once the stop flag is set; the stop sequence's waits do not, and
// fit the controller's 30 s (at most 3 + 15 + 5 s).
//
// Every step is a line of the server log ("WD : ..."); texts name the engine "Mestro.exe"
// as the unit's tools expect.
//
// Threads: the watchdog thread only. The current data client (data_server_slot) changes
// only under the slot's lock. The watchdog never waits for a command of the command port:
// the heartbeat is read before anything touches the data client, the slot's lock is held
// only to set or clear the pointer (and through the stop sequence), and commands hold their
// own reference to the client instead of the lock.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "system/process_handle.h"

class CCmdServer;
class CR51DataServer;
class SharedMemorySegment;

struct WatchdogSetup {
    std::string enginePath;   // the engine program (UTF-8)
    std::wstring unitScript;  // "script.r51"
    std::wstring treeScript;  // "script.ulmex"
    std::wstring opcProgram = L"WOPC_R5180";
    int32_t restartMin = 0;  // [General] RestartMin; restart enabled above 0
    int32_t processWaitMs = 1000;
    // Makes the data client of a running engine.
    std::function<std::unique_ptr<CR51DataServer>()> makeDataServer;
    // The loop's sleep; by default the program's clock's, in steps that end when the stop
    // flag is set.
    std::function<void(int64_t)> sleep;
    // Whether the stop comes from a shutdown of the system.
    std::function<bool()> powerOff;

    // The running server's: the path table, the settings, the production data client.
    static WatchdogSetup FromServer();
};

class EngineWatchdog {
  public:
    static constexpr int64_t kHungMs = 61000;
    static constexpr int64_t kScriptMessageMs = 60000;
    static constexpr int64_t kRunningMessageMs = 121000;
    static constexpr int64_t kNoHeartbeatMessageMs = 601000;
    static constexpr int32_t kHungKillAttempts = 5;
    static constexpr int32_t kStopWaits = 15;
    static constexpr int32_t kStopKillAttempts = 5;

    EngineWatchdog(WatchdogSetup setup, std::atomic<int32_t>& stopFlag);
    ~EngineWatchdog();
    EngineWatchdog(const EngineWatchdog&) = delete;
    EngineWatchdog& operator=(const EngineWatchdog&) = delete;

    // Preparation, the passes until the stop flag is set, the stop sequence.
    void Run();
    // Clears a stop request left in "R5100_STOP_RQ" and takes the start time.
    void Prepare();
    // One pass of the loop.
    void Pass();
    // Stops the data client and the engine.
    void StopSequence();

    bool HasEngine() const { return engine_.IsOpen(); }
    pid_t EnginePid() const { return engine_.Pid(); }

  private:
    void Sleep(int64_t ms);
    int64_t Now() const;
    void StartOrAttach();
    // The engine runs: the hang check on the heartbeat, then (when it is not hung) the data
    // client made when missing and the unit status refreshed.
    void EngineRunning();
    // Reads the heartbeat; true when it has not changed for kHungMs.
    bool HeartbeatStopped(int64_t now);
    // The "Test : wdsig" line, at most every kNoHeartbeatMessageMs.
    void NoHeartbeat();
    void EngineNotRunning();
    void EndHungEngine();
    // The engine: the one held when it runs, else the first of the own user by path.
    utils::ProcessHandle* FindEngine(utils::ProcessHandle& other);
    // The current data client, made when there is none (and a maker is set).
    std::shared_ptr<CR51DataServer> EnsureDataServer();
    void StopDataServer(bool logLines);
    [[noreturn]] void RestartComputer();

    WatchdogSetup setup_;
    std::atomic<int32_t>& stop_;
    utils::ProcessHandle engine_;
    std::unique_ptr<SharedMemorySegment> heartbeat_;
    int64_t lastActive_ = 0;
    std::optional<int64_t> scriptMissingAt_;
    std::array<uint8_t, 8> lastHeartbeat_{};
    std::optional<int64_t> heartbeatChangedAt_;
};

// The watchdog thread's body: "WD : Init", CCmdServer::WatchdogLoop, "WD : Closed".
void WatchdogThread(CCmdServer& server);
