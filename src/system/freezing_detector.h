#pragma once
// Watches calls that may block for a long time (a serial port hanging in its driver, a
// step of the online measuring loop).
//
// The caller brackets the call with Begin and End (or a FreezingDetectorGuard). A watch
// thread waits for the End with the time limit; when the limit passes first it writes
// "Freezing detector (<name>): WAIT_TIMEOUT Error!!!" into ProgramLog and runs the
// timeout handler, and the End that finally comes notes "Finished after timeout.". The
// blocked call itself is never interrupted. A detector is made once per owner and reused
// for every bracketed call, Begin(name, limit) naming each step. The limit is measured on
// the program's clock (platform/clock.h): under a manual clock the watch times out only
// once the clock has been moved past it.
//
// Threads: Begin and End come from the watched call's thread. The handler runs on the
// watch thread while the watched call is still blocked, so it must not wait for that
// call. A call that returns just at the limit may end with or without "Finished after
// timeout.". The destructor waits at most 5000 ms for the watch thread; a watch thread
// still busy in the handler then keeps the detector's state (and the handler) alive
// until it ends, so it never touches freed memory.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "system/worker_thread.h"

class FreezingDetector {
  public:
    using TimeoutHandler = std::function<void()>;

    // Stores the name, the limit (milliseconds; 0 makes every watched call time out) and
    // the handler (may be empty), and starts the watch thread: logs "Initialized" at
    // level 1, or "Error while initiliazation" with the last error when the thread cannot
    // be started.
    FreezingDetector(const std::wstring& name, int32_t time_limit_ms, TimeoutHandler handler = {});
    // Stops the watch thread (see above).
    ~FreezingDetector();
    FreezingDetector(const FreezingDetector&) = delete;
    FreezingDetector& operator=(const FreezingDetector&) = delete;

    // Starts watching.
    void Begin();
    // Takes over the name and, when it is not 0, the limit; then starts watching.
    void Begin(const std::wstring& name, int32_t time_limit_ms);
    // Stops watching; logs "Finished after timeout." when the watch timed out.
    void End();

    struct State;

  private:
    std::shared_ptr<State> state_;
    WorkerThread watch_;
};

// Brackets a scope: Begin at construction, End at destruction. The detector is not
// owned and must outlive the guard.
class FreezingDetectorGuard {
  public:
    explicit FreezingDetectorGuard(FreezingDetector* detector);
    FreezingDetectorGuard(FreezingDetector* detector, const std::wstring& name,
                          int32_t time_limit_ms);
    ~FreezingDetectorGuard();
    FreezingDetectorGuard(const FreezingDetectorGuard&) = delete;
    FreezingDetectorGuard& operator=(const FreezingDetectorGuard&) = delete;

  private:
    FreezingDetector* detector_;  // not owned
};
