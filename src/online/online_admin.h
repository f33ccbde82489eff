#pragma once
// The top of the online unit's measurement engine: loads the unit script through the
// set-up, makes the measurement and condition buffers, configures and starts MeasEngine,
// and then supervises the run until the online server asks it to stop:
//   - the heartbeat: the UTC FILETIME (8 bytes, little-endian) in the shared segment
//     "R5100_WATCHDOG", written at the start and on every pass (about once a second);
//   - the stop request: the int32 in "R5100_STOP_RQ" (written by the online server), read
//     after every second of sleep; a value above 0 stops the run (2: before a power-off,
//     which leaves the reset device's watchdog armed);
//   - "R5100_GLOBAL": int32 8 and the number of measuring modules, written once the
//     buffers exist; at the end of the run it, the heartbeat segment and the cards'
//     segments are marked closed and their names removed;
//   - the reset device (online/reset_device.h): its watchdog armed at the start, a ready
//     signal with a resource line ("total memory load: ..%;cpu usage: ..%;") into "rdy.log"
//     at most once a minute, given up after two failures in a row;
//   - "alive.log": a "." per minute on a thread of its own while "log alive" is set, which
//     also starts the outside check program "R5180_SysAlive" of the base directory when it
//     is installed there (and ends the own user's processes of that program when it is
//     off).
// A failed set-up leaves the measurement stopped but the supervision running, so the
// online server sees a live engine and can stop it.
//
// Sleeps, the minute and the alive wait use the program's clock (platform/clock.h).
//
// Threads: Run on the process's main thread; the alive thread writes only its log.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "online/online_setup_source.h"
#include "storage/data_buffer.h"
#include "system/shared_memory_segment.h"
#include "system/worker_thread.h"

class MeasEngine;

namespace online {

class OnlineAdmin {
  public:
    static constexpr int32_t kPassSleepMs = 1000;
    static constexpr int64_t kResourcePeriodMs = 60000;
    static constexpr int64_t kAlivePeriodMs = 60000;
    static constexpr int32_t kStopWaitSteps = 50;  // of 100 ms

    // Names the segments and creates "R5100_WATCHDOG" (8 bytes).
    explicit OnlineAdmin(std::unique_ptr<OnlineSetupSource> setup);
    // Closes the engine, deletes the buffers, releases the segments.
    ~OnlineAdmin();
    OnlineAdmin(const OnlineAdmin&) = delete;
    OnlineAdmin& operator=(const OnlineAdmin&) = delete;

    // The whole life of the engine; returns after a stop request.
    void Run();
    // Prepares and starts the measurement; true when the engine's loop started.
    bool StartMeas();
    // The supervision loop; returns after a stop request.
    void MeasLoop();
    // The alive thread's body.
    void AliveLoop(WorkerThread& task);
    // Sleeps ms (at most whole seconds: n x 1000 ms for ms of n seconds, else ms once),
    // reading the stop request after each sleep; the request (above 0) or 0.
    int32_t SleepWhileRunning(int32_t ms);
    void UpdateWatchdog();
    void StartSysAlive();

    void CreateConditions();
    bool CreateDatabufs();
    void LinkCondition(r6600::DataBuffer* buffer);
    bool SetupEngine();

    MeasEngine& GetEngine() { return *engine; }
    const std::vector<r6600::OwnedDataBuffer>& GetMeasurementBuffers() const { return buffers; }

    // The outside check program: base directory/"R5180_SysAlive".
    static std::wstring SysAlivePath();

  private:
    void DeleteBuffers();
    // One pass of the reset device's step: the processor sample, and once a minute the
    // ready signal with the resource line.
    void ResetDeviceStep();

    std::unique_ptr<OnlineSetupSource> setup;
    std::vector<r6600::OwnedDataBuffer> buffers;
    std::vector<r6600::OwnedDataBuffer> conditions;
    std::unique_ptr<MeasEngine> engine;
    uint64_t lastHeartbeat = 0;
    SharedMemorySegment watchdog{"R5100_WATCHDOG"};
    SharedMemorySegment stopRequest{"R5100_STOP_RQ"};
    SharedMemorySegment global{"R5100_GLOBAL"};

    // The supervision loop's reset device and resource line.
    struct ResourceState;
    std::unique_ptr<ResourceState> resources;
};

}  // namespace online
