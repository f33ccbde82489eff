#include "system/freezing_detector.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/auto_reset_event.h"
#include "platform/clock.h"
#include "system/program_log.h"

// Everything the watch thread uses; shared with it so that a thread let go by the
// destructor's bounded wait still finds it.
//
// Watches are numbered. The events only wake the watch thread; what a wake-up means is
// decided from the numbers under the lock: a finish signal left over from an earlier
// watch (an End after a time-out, or an End the thread had not yet taken when the next
// Begin came) is recognised as such, and every watch runs against the time of its own
// Begin, so back-to-back watches never add up to a false time-out. Times come from the
// program's clock (platform/clock.h); a wait that ends before that clock has reached the
// limit (a replaced clock moves on its own) is waited again.
struct FreezingDetector::State {
    platform::AutoResetEvent start;   // set by Begin
    platform::AutoResetEvent finish;  // set by End
    std::mutex lock;                  // guards everything below but the two atomics
    std::wstring name;
    int32_t time_limit_ms = 0;
    uint64_t begun = 0;  // number of the latest Begin
    uint64_t ended = 0;  // number of the watch the latest End finished
    int64_t begin_ms = 0;  // the clock's monotonic time of the latest Begin
    std::atomic<bool> timed_out{false};  // the latest watch passed its limit
    std::atomic<bool> stopping{false};
    TimeoutHandler handler;

    std::wstring Name() {
        std::lock_guard<std::mutex> hold(lock);
        return name;
    }
};

namespace {

std::wstring message(const std::wstring& name, const wchar_t* text) {
    return L"Freezing detector (" + name + L"): " + text;
}

// Waits for the end of watch number `watch`, begun at `began`, at most `limit_ms` after
// its Begin; reports when the limit passes first.
void watch_one(FreezingDetector::State& state, uint64_t watch, int64_t began_ms,
               int32_t limit_ms, const std::wstring& name) {
    // The limit is taken as the unsigned wait time, as a wait call takes it.
    const uint32_t limit = static_cast<uint32_t>(limit_ms);
    const bool forever = limit == platform::kWaitForever;
    const int64_t deadline_ms = began_ms + limit;
    for (;;) {
        uint32_t wait_ms = platform::kWaitForever;
        if (!forever) {
            const int64_t left = deadline_ms - platform::clock().monotonic_ms();
            wait_ms = static_cast<uint32_t>(
                std::clamp<int64_t>(left, 0, int64_t{platform::kWaitForever} - 1));
        }
        const platform::WaitResult result = state.finish.Wait(wait_ms);
        if (state.stopping.load())
            return;
        if (result == platform::WaitResult::Failed) {
            log_last_error(message(name, L"WAIT_FAILED Error"));
            return;
        }
        if (result == platform::WaitResult::TimedOut && !forever &&
            platform::clock().monotonic_ms() < deadline_ms)
            continue;
        bool report = false;
        {
            std::lock_guard<std::mutex> hold(state.lock);
            if (state.ended >= watch || state.begun != watch)
                return;  // finished, or given up for a newer watch
            if (result == platform::WaitResult::TimedOut) {
                state.timed_out.store(true);
                report = true;
            }
        }
        if (report) {
            ProgramLog().LogMessage(0, message(name, L"WAIT_TIMEOUT Error!!!"));
            if (state.handler)
                state.handler();
            return;  // watching again only after the next Begin
        }
        // A finish signal of an earlier watch: wait on for this one.
    }
}

void watch_loop(const std::shared_ptr<FreezingDetector::State>& state) {
    while (!state->stopping.load()) {
        if (state->start.Wait(platform::kWaitForever) == platform::WaitResult::Failed) {
            log_last_error(message(state->Name(), L"WAIT_FAILED Error"));
            continue;
        }
        if (state->stopping.load())
            break;
        // This watch's number, time, name and limit, taken once: Begin may change them
        // for the next watch while this one still reports.
        uint64_t watch;
        int64_t began_ms;
        int32_t limit_ms;
        std::wstring name;
        {
            std::lock_guard<std::mutex> hold(state->lock);
            watch = state->begun;
            began_ms = state->begin_ms;
            limit_ms = state->time_limit_ms;
            name = state->name;
            if (state->ended >= watch)
                continue;  // already finished
        }
        watch_one(*state, watch, began_ms, limit_ms, name);
    }
}

}  // namespace

FreezingDetector::FreezingDetector(const std::wstring& name, int32_t time_limit_ms,
                                   TimeoutHandler handler)
    : state_(std::make_shared<State>()) {
    state_->name = name;
    state_->time_limit_ms = time_limit_ms;
    state_->handler = std::move(handler);
    std::shared_ptr<State> state = state_;
    if (watch_.Start([state] { watch_loop(state); }))
        ProgramLog().LogMessage(1, message(name, L"Initialized"));
    else
        log_last_error(message(name, L"Error while initiliazation"));
}

FreezingDetector::~FreezingDetector() {
    state_->stopping.store(true);
    watch_.RequestStop();
    // Wakes the loop wherever it waits.
    state_->start.Set();
    state_->finish.Set();
    watch_.StopAndWait(5000);
}

void FreezingDetector::Begin() {
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        ++state_->begun;
        state_->begin_ms = platform::clock().monotonic_ms();
        state_->timed_out.store(false);
    }
    if (!state_->start.Set())
        log_last_error(message(state_->Name(), L"Error while begining"));
}

void FreezingDetector::Begin(const std::wstring& name, int32_t time_limit_ms) {
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        if (name != state_->name)
            state_->name = name;
        if (time_limit_ms != 0)
            state_->time_limit_ms = time_limit_ms;
    }
    Begin();
}

void FreezingDetector::End() {
    bool timed_out;
    std::wstring name;
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        timed_out = state_->timed_out.load();
        state_->ended = state_->begun;
        name = state_->name;
    }
    if (timed_out)
        ProgramLog().LogMessage(0, message(name, L"Finished after timeout."));
    if (!state_->finish.Set())
        log_last_error(message(name, L"Error while finishing"));
}

FreezingDetectorGuard::FreezingDetectorGuard(FreezingDetector* detector) : detector_(detector) {
    detector_->Begin();
}

FreezingDetectorGuard::FreezingDetectorGuard(FreezingDetector* detector, const std::wstring& name,
                                             int32_t time_limit_ms)
    : detector_(detector) {
    detector_->Begin(name, time_limit_ms);
}

FreezingDetectorGuard::~FreezingDetectorGuard() {
    detector_->End();
}
