#pragma once
// Base of the worker classes that are threads themselves. A derived class implements
// Run as a loop:
//
//     void Run() override {
//         while (ShouldRun()) {
//             DoOnePass();
//             WaitForStop(pause_ms);
//         }
//     }
//
// Its owner calls Start, later Stop and Join. Every derived class calls Join in its own
// destructor: by the time ~Thread runs, the derived object (and so Run's object) is
// already gone, so ~Thread can only stop the thread, not wait for a body safely.
// Threads: as WorkerThread.

#include <cstdint>

#include "system/worker_thread.h"

class Thread {
  public:
    Thread() = default;
    // Stops the worker and waits at most 5000 ms for it (see above: join first).
    virtual ~Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Runs Run on a new thread (ending a running one first); false when the thread
    // cannot be created.
    bool Start();
    // Sets the stop signal, then OnStop. Does not wait.
    void Stop();
    // Sets stop and waits for Run to return, at most the join time-out (no limit unless
    // one was set); nothing on an idle worker.
    void Join();
    // See WorkerThread::WaitForStop.
    bool WaitForStop(uint32_t milliseconds) const { return worker_.WaitForStop(milliseconds); }
    bool ShouldRun() const { return worker_.ShouldRun(); }
    // Run has started and not yet returned.
    bool IsRunning() const { return worker_.IsRunning(); }

  protected:
    // The body of the thread.
    virtual void Run() = 0;
    // Called by Stop after the stop signal was set.
    virtual void OnStop() {}

  private:
    uint32_t join_timeout_ms_ = kInfiniteWait;
    WorkerThread worker_;
};
