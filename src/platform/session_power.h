#pragma once
// The session's sleep and shutdown events (in place of the power notifications and the
// end-of-session query): a watch that holds a sleep inhibitor for the program's run and a
// delay inhibitor for shutdown, and reports the login manager's PrepareForSleep and
// PrepareForShutdown signals.
//
// LogindSessionPower talks to the login manager over the system bus (sd-bus) on a thread
// of its own; without a system bus Start fails and the program goes on without it. The
// handlers run on that thread and should only post.

#include <functional>
#include <memory>

namespace platform {

class SessionPowerWatch {
  public:
    struct Handlers {
        // true: the system is about to sleep; false: it has woken up.
        std::function<void(bool starting)> prepareForSleep;
        std::function<void()> prepareForShutdown;
    };
    virtual ~SessionPowerWatch() = default;
    // False when the watch cannot run.
    virtual bool Start(Handlers handlers) = 0;
    // Ends the watch (joins its thread) and releases the inhibitors; more than once is fine.
    virtual void Stop() = 0;
};

std::unique_ptr<SessionPowerWatch> make_logind_session_power(const char* who);

}  // namespace platform
