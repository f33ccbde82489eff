#pragma once
// An auto-reset event, in place of the Windows event object of that kind.
//
// Set makes the event signalled; one waiter that sees it (a waiting thread, or the next
// Wait) takes the signal and the event becomes unsignalled again. Setting an event that
// is already signalled changes nothing: signals do not add up. Reset clears a signal
// that nobody took.
//
// Waits run on the steady system clock (real time), not on the replaceable program
// clock: a manual clock cannot wake a sleeping thread.
//
// Threads: every operation may be called from any thread at any time.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

// Wait without a time limit.
constexpr uint32_t kWaitForever = 0xFFFFFFFF;

enum class WaitResult {
    Signalled,  // the signal was taken
    TimedOut,   // the time limit passed without a signal
    Failed,     // the wait itself failed (a lock or condition error)
};

class AutoResetEvent {
  public:
    explicit AutoResetEvent(bool initially_signalled = false);
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    // Signals the event and wakes one waiter. False when the event's lock failed.
    bool Set();
    // Clears a pending signal. False when the event's lock failed.
    bool Reset();
    // Waits at most the given milliseconds (kWaitForever: no limit; 0: only tests) for
    // the signal and takes it.
    WaitResult Wait(uint32_t milliseconds);

  private:
    std::mutex lock_;
    std::condition_variable signalled_changed_;
    bool signalled_;
};

}  // namespace platform
