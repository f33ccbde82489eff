/*
 * Keeps one flag under a mutex, with a condition variable to sleep on. Set raises the flag and
 * then wakes a waiter, and Reset lowers it. Wait sleeps until the flag is up and lowers it under
 * the same lock, so two waiters cannot take one signal.
 */
#include "platform/auto_reset_event.h"

#include <chrono>
#include <system_error>

namespace platform {

AutoResetEvent::AutoResetEvent(bool initially_signalled) : signalled_(initially_signalled) {}

bool AutoResetEvent::Set() {
    try {
        std::lock_guard<std::mutex> hold(lock_);
        signalled_ = true;
    } catch (const std::system_error&) {
        return false;
    }
    // One waiter is enough: the first to wake takes the signal.
    signalled_changed_.notify_one();
    return true;
}

bool AutoResetEvent::Reset() {
    try {
        std::lock_guard<std::mutex> hold(lock_);
        signalled_ = false;
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

WaitResult AutoResetEvent::Wait(uint32_t milliseconds) {
    try {
        std::unique_lock<std::mutex> hold(lock_);
        auto is_signalled = [this] { return signalled_; };
        // The predicate is tested before sleeping and after a wake-up, so an earlier Set is not
        // missed and a spurious wake-up takes nothing.
        if (milliseconds == kWaitForever) {
            signalled_changed_.wait(hold, is_signalled);
        } else if (!signalled_changed_.wait_for(hold, std::chrono::milliseconds(milliseconds),
                                                is_signalled)) {
            return WaitResult::TimedOut;
        }
        signalled_ = false;
        return WaitResult::Signalled;
    } catch (const std::system_error&) {
        return WaitResult::Failed;
    }
}

}  // namespace platform
