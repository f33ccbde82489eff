#pragma once
// Runs one body (a callable without arguments) on its own thread and gives body and
// owner one shared stop signal. Every long-running worker of the program follows one
// contract: its body loops while ShouldRun() and leaves soon after the stop signal.
//
//     WorkerThread worker;
//     worker.Start([&] { while (worker.ShouldRun()) { Poll(); worker.WaitForStop(1000); } });
//     ...
//     worker.StopAndWait(kInfiniteWait);
//
// Threads: the owner starts, stops, joins and destroys the worker on one thread, and
// these calls must not overlap; RequestStop may come from any thread. The body calls
// ShouldRun and WaitForStop on its own thread and never starts or joins its own worker.
//
// Each run has its own stop signal, shared by the thread and the owner. When a wait for
// the thread's end gives up (StopAndWait with a time-out, the destructor after 5000 ms),
// the thread is let go with its run state and its body, so it never touches freed
// memory of the worker; a body that still uses its owner's objects is the owner's
// responsibility (join before destroying them).

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

constexpr uint32_t kInfiniteWait = 0xFFFFFFFF;

class WorkerThread {
  public:
    using Body = std::function<void()>;

    WorkerThread();
    // Sets stop and waits at most 5000 ms for the thread to end.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Ends a thread that exists first (sets stop, waits without limit), then runs the
    // body on a new thread with stop clear. False when the thread cannot be created;
    // then no thread is held and stop is clear.
    bool Start(Body body);
    // Start with the body already held.
    bool Restart();

    // True while stop is clear. The loop condition of every body.
    bool ShouldRun() const;
    // Waits at most the given time (kInfiniteWait: no limit) for stop; true when stop
    // was set (also when the body has ended), false when the wait timed out. The
    // interruptible sleep of the bodies.
    bool WaitForStop(uint32_t milliseconds) const;
    // A thread exists and its body has not returned.
    bool IsRunning() const;
    // Sets stop and returns at once. Any thread.
    void RequestStop();
    // When a thread exists: sets stop, waits at most the given time for it to end and
    // lets it go; afterwards no thread is held. Nothing on an idle worker.
    void StopAndWait(uint32_t milliseconds);

    struct RunState;

  private:
    // The run that a call of this thread refers to: the body's own run on the worker's
    // thread, the current run anywhere else.
    std::shared_ptr<RunState> CallerState() const;
    void SetState(std::shared_ptr<RunState> state);
    void Release(uint32_t milliseconds);

    mutable std::mutex state_guard_;   // guards the pointer state_, not the run state
    std::shared_ptr<RunState> state_;  // the current run's signals; shared with its thread
    std::shared_ptr<Body> body_;       // kept until the next start or the destruction
    std::thread thread_;               // joinable while a thread is held
};
