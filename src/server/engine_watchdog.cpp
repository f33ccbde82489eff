#include "server/engine_watchdog.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/clock.h"
#include "platform/path_codec.h"
#include "platform/process_runner.h"
#include "platform/ua_address_space.h"
#include "server/cmd_server.h"
#include "server/r51_data_server.h"
#include "server/server_helpers.h"
#include "server/server_log.h"
#include "server/server_paths.h"
#include "server/server_settings.h"
#include "server/server_start.h"
#include "system/shared_memory_segment.h"
#include "system/system_queries.h"

namespace {

constexpr char kStopRequestSegment[] = "R5100_STOP_RQ";
constexpr char kHeartbeatSegment[] = "R5100_WATCHDOG";
constexpr int32_t kStopRequestCapacity = 4;
constexpr int32_t kOpcLookups = 30;
constexpr int32_t kOpcKillAttempts = 500;
constexpr int64_t kOpcLookupMs = 100;

// When a "Test :" line was last written, process-wide; unset until the engine is first seen.
constexpr int64_t kNever = INT64_MIN;
std::atomic<int64_t> g_test_message_at{kNever};

// Writes the value into the stop-request segment, creating it (or opening the existing one,
// which makes it alive again).
void write_stop_request(SharedMemorySegment& segment, int32_t value) {
    if (!segment.Create(kStopRequestCapacity))
        segment.Open(SharedMemorySegment::AccessReadWrite, true);
    WriteSegmentInt(segment, &value);
}

}  // namespace

WatchdogSetup WatchdogSetup::FromServer() {
    const ServerPaths& paths = server_paths();
    WatchdogSetup setup;
    setup.enginePath = paths.engine_executable;
    setup.unitScript = platform::path_from_native(paths.unit_script);
    setup.treeScript = platform::path_from_native(paths.tree_script);
    setup.restartMin = IsRestartEnabled() ? GetRestartMin() : 0;
    setup.makeDataServer = [] {
        return std::make_unique<CR51DataServer>(DataServerSetup::FromSettings());
    };
    return setup;
}

EngineWatchdog::EngineWatchdog(WatchdogSetup setup, std::atomic<int32_t>& stopFlag)
    : setup_(std::move(setup)), stop_(stopFlag) {
    if (!setup_.powerOff)
        setup_.powerOff = is_power_off;
}

EngineWatchdog::~EngineWatchdog() = default;

int64_t EngineWatchdog::Now() const {
    return platform::clock().monotonic_ms();
}

void EngineWatchdog::Sleep(int64_t ms) {
    if (setup_.sleep) {
        setup_.sleep(ms);
        return;
    }
    // In steps, so that a stop is seen within one.
    const int64_t end = Now() + ms;
    for (int64_t left = ms; left > 0 && stop_.load() == 0; left = end - Now())
        platform::clock().sleep_ms(std::min<int64_t>(left, 100));
}

void EngineWatchdog::Run() {
    Prepare();
    while (stop_.load() == 0)
        Pass();
    StopSequence();
}

void EngineWatchdog::Prepare() {
    // An old stop request must not stop the engine started next.
    SharedMemorySegment stopRequest(kStopRequestSegment);
    write_stop_request(stopRequest, 0);
    stopRequest.Unmap();
    stopRequest.MarkClosed();
    heartbeat_ = std::make_unique<SharedMemorySegment>(kHeartbeatSegment);
    lastActive_ = Now();
    scriptMissingAt_.reset();
    heartbeatChangedAt_.reset();
    lastHeartbeat_.fill(0);
    engine_.Close();
}

std::shared_ptr<CR51DataServer> EngineWatchdog::EnsureDataServer() {
    DataServerSlot& slot = data_server_slot();
    if (std::shared_ptr<CR51DataServer> current = slot.Current())
        return current;
    if (!setup_.makeDataServer)
        return nullptr;
    // Made outside the lock: the build asks the engine for every measurement, and a command
    // must not wait for that to learn that there is no client yet. Only this thread makes
    // clients, so none appears meanwhile.
    std::shared_ptr<CR51DataServer> made = setup_.makeDataServer();
    std::lock_guard<std::mutex> guard(slot.lock);
    if (!slot.server)
        slot.server = std::move(made);
    return slot.server;
}

void EngineWatchdog::StopDataServer(bool logLines) {
    // The slot's lock is held by the caller.
    DataServerSlot& slot = data_server_slot();
    if (!slot.server)
        return;
    if (logLines)
        ServerLog("WD : stopping data server..");
    slot.server->StopUa();
    slot.server.reset();
    if (logLines)
        ServerLog("WD : data stopped..");
}

void EngineWatchdog::Pass() {
    if (!engine_.IsOpen()) {
        if (!FileExists(setup_.unitScript) && !FileExists(setup_.treeScript)) {
            const int64_t now = Now();
            if (!scriptMissingAt_ || now - *scriptMissingAt_ > kScriptMessageMs) {
                ServerLog("WD : ERR Running Mestro.exe suspended - script file was not found...");
                scriptMissingAt_ = now;
            }
            Sleep(100);
            return;
        }
        scriptMissingAt_.reset();
        StartOrAttach();
        Sleep(5000);
    }
    if (engine_.IsAlive())
        EngineRunning();
    else
        EngineNotRunning();
}

void EngineWatchdog::StartOrAttach() {
    const std::wstring engine = platform::path_from_native(setup_.enginePath);
    if (FindProcessByName(engine_, engine, false)) {
        ServerLog("WD : Mestro.exe attached...");
        EnsureDataServer();
        return;
    }
    ServerLog("WD : Mestro.exe found...");
    utils::ProcessHandle opc;
    if (FindProcessByName(opc, setup_.opcProgram, true)) {
        ServerLog("WD : Terminating OPC - 1");
        opc.Terminate();
        opc.Close();
    }
    ServerLog("WD : Running Mestro.exe (%s) ...", setup_.enginePath);
    platform::ProcessRequest request;
    request.program = setup_.enginePath;
    int descriptor = -1;
    int pid = 0;
    const int error = platform::spawn_watched_process(request, descriptor, pid);
    if (error != 0) {
        ServerLog("WD : Failed to start Mestro.exe? LastError:%d", error);
        return;
    }
    engine_.Adopt(descriptor, pid);
    ServerLog("WD : Mestro.exe started...");
    lastActive_ = Now();
    Sleep(2000);
    heartbeatChangedAt_ = Now();
    EnsureDataServer();
}

void EngineWatchdog::EngineRunning() {
    const int64_t now = Now();
    lastActive_ = now;
    int64_t expected = kNever;
    g_test_message_at.compare_exchange_strong(expected, now);
    // The heartbeat comes first and without the data-server lock: the data client waits for
    // the engine on behalf of every client of the command port, and none of those waits may
    // hold off the detection of a hung engine.
    if (HeartbeatStopped(now)) {
        ServerLog("WD : Mestro.exe not responding (%d s)?",
                  static_cast<int32_t>((now - *heartbeatChangedAt_) / 1000));
        heartbeatChangedAt_ = now;
        EndHungEngine();
        Sleep(500);
        return;
    }
    if (std::shared_ptr<CR51DataServer> server = EnsureDataServer())
        server->UpdateUnitStatus();
    Sleep(500);
}

bool EngineWatchdog::HeartbeatStopped(int64_t now) {
    std::array<uint8_t, 8> value{};
    if (!heartbeat_->ReadMakingReadable(value.data(), static_cast<int32_t>(value.size()))) {
        NoHeartbeat();
        return false;
    }
    if (value != lastHeartbeat_) {
        lastHeartbeat_ = value;
        heartbeatChangedAt_ = now;
        if (now - g_test_message_at.load() >= kRunningMessageMs) {
            g_test_message_at.store(now);
            ServerLog("Test : Mestro.exe is running...");
        }
        return false;
    }
    if (!heartbeatChangedAt_) {
        heartbeatChangedAt_ = now;
        return false;
    }
    return now - *heartbeatChangedAt_ >= kHungMs;
}

void EngineWatchdog::NoHeartbeat() {
    const int64_t now = Now();
    if (now - g_test_message_at.load() >= kNoHeartbeatMessageMs) {
        g_test_message_at.store(now);
        ServerLog("Test : wdsig not working..");
    }
}

utils::ProcessHandle* EngineWatchdog::FindEngine(utils::ProcessHandle& other) {
    if (engine_.IsOpen() && engine_.IsAlive())
        return &engine_;
    if (FindProcessByName(other, platform::path_from_native(setup_.enginePath), true))
        return &other;
    return nullptr;
}

void EngineWatchdog::EndHungEngine() {
    ServerLog("WD : Terminating R5100 (%d sec)", kHungKillAttempts);
    utils::ProcessHandle other;
    for (int32_t attempts = 0; attempts < kHungKillAttempts; ++attempts) {
        utils::ProcessHandle* target = FindEngine(other);
        if (target == nullptr)
            break;
        ServerLog("WD : Terminating...");
        target->Terminate();
        // Its end is confirmed (and an own child reaped) before anything is started or
        // attached again.
        target->WaitEnded(setup_.processWaitMs);
        other.Close();
    }
    ServerLog("WD : R5100 stopped");
    engine_.Close();
}

void EngineWatchdog::EngineNotRunning() {
    const int64_t inactive = (Now() - lastActive_) / 1000;
    ServerLog("WD : Mestro.exe not running... inactive -  %d sec", static_cast<int32_t>(inactive));
    const bool restart = setup_.restartMin > 0;
    const int64_t restartAfter = int64_t{setup_.restartMin} * 60;
    if (restart)
        ServerLog("WD : time to restart -  %d sec", static_cast<int32_t>(restartAfter - inactive));
    else
        Sleep(100);
    Sleep(100);
    engine_.Close();
    DataServerSlot& slot = data_server_slot();
    std::lock_guard<std::mutex> guard(slot.lock);
    StopDataServer(true);
    if (restart && inactive > restartAfter) {
        ServerLog("WD : Restarting unit....");
        RestartComputer();
    }
}

void EngineWatchdog::RestartComputer() {
    // Nothing after this runs: the lines are put on the disc first, and the process ends
    // without running destructors under the other threads' feet.
    close_server_logs();
    utils::system_shutdown(true);
    ::_exit(0);
}

void EngineWatchdog::StopSequence() {
    ServerLog("WD : Stop WD");
    DataServerSlot& slot = data_server_slot();
    std::lock_guard<std::mutex> guard(slot.lock);
    StopDataServer(false);

    SharedMemorySegment stopRequest(kStopRequestSegment);
    write_stop_request(stopRequest, setup_.powerOff() ? 2 : 1);
    ServerLog("WD : Sending stop signal");

    ServerLog("WD : Stopping OPC");
    utils::ProcessHandle opc;
    for (int32_t i = 0; i < kOpcLookups && FindProcessByName(opc, setup_.opcProgram, true); ++i) {
        opc.Close();
        platform::clock().sleep_ms(kOpcLookupMs);
    }
    for (int32_t attempts = 0;
         attempts < kOpcKillAttempts && FindProcessByName(opc, setup_.opcProgram, true);
         ++attempts) {
        ServerLog("WD : Terminating OPC");
        opc.Terminate();
        opc.WaitEnded(static_cast<int>(kOpcLookupMs));
        opc.Close();
    }

    ServerLog("WD : Stopping R5100");
    utils::ProcessHandle other;
    int32_t waits = 0;
    for (utils::ProcessHandle* engine = FindEngine(other); engine != nullptr && waits < kStopWaits;
         engine = FindEngine(other)) {
        engine->WaitEnded(setup_.processWaitMs);
        other.Close();
        ++waits;
        if (waits >= 2)
            ServerLog("WD : Stopping R5100 attempt : %d", waits);
    }
    ServerLog("WD : Stopping R5100..");
    int32_t attempts = 0;
    for (utils::ProcessHandle* engine = FindEngine(other);
         engine != nullptr && attempts < kStopKillAttempts; engine = FindEngine(other)) {
        ++attempts;
        ServerLog("WD : Terminating R5100 : %d", attempts);
        engine->Terminate();
        engine->WaitEnded(setup_.processWaitMs);
        other.Close();
    }

    ServerLog("WD : sig = false");
    const int32_t none = 0;
    WriteSegmentInt(stopRequest, &none);
    stopRequest.Unmap();
    stopRequest.MarkClosed();
    ServerLog("WD : Stopped");
    engine_.Close();
    heartbeat_.reset();
}

void CCmdServer::WatchdogLoop() {
    EngineWatchdog watchdog(WatchdogSetup::FromServer(), WatchdogStopFlag());
    watchdog.Run();
}

void WatchdogThread(CCmdServer& server) {
    ServerLog("WD : Init");
    server.WatchdogLoop();
    ServerLog("WD : Closed");
    server.WatchdogStopFlag().store(0);
}
