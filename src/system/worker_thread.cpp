#include "system/worker_thread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

struct WorkerThread::RunState {
    std::mutex lock;
    std::condition_variable changed;
    bool stop = false;
    bool finished = false;  // the body has returned
    const WorkerThread* owner = nullptr;
    std::shared_ptr<Body> body;

    void SetStop() {
        std::lock_guard<std::mutex> hold(lock);
        stop = true;
        changed.notify_all();
    }
    bool IsStopped() {
        std::lock_guard<std::mutex> hold(lock);
        return stop;
    }
    // Waits for stop (or, with for_end, for the body's return); true when it came.
    bool Wait(uint32_t milliseconds, bool for_end) {
        std::unique_lock<std::mutex> hold(lock);
        auto done = [&] { return for_end ? finished : stop; };
        if (milliseconds == kInfiniteWait) {
            changed.wait(hold, done);
            return true;
        }
        return changed.wait_for(hold, std::chrono::milliseconds(milliseconds), done);
    }
};

namespace {

// The run state of the body running on this thread, so that a body asks its own run
// (never the owner's newer one after a restart) without touching the owner's members.
thread_local WorkerThread::RunState* t_current_run = nullptr;

void run_thread(std::shared_ptr<WorkerThread::RunState> state) {
    t_current_run = state.get();
    (*state->body)();
    t_current_run = nullptr;
    std::lock_guard<std::mutex> hold(state->lock);
    state->stop = true;  // ShouldRun is false and WaitForStop returns at once from now on
    state->finished = true;
    state->changed.notify_all();
}

}  // namespace

WorkerThread::WorkerThread() {
    SetState(std::make_shared<RunState>());
}

WorkerThread::~WorkerThread() {
    Release(5000);
}

std::shared_ptr<WorkerThread::RunState> WorkerThread::CallerState() const {
    if (t_current_run != nullptr && t_current_run->owner == this) {
        // The body's own run; its thread holds it until the end, so aliasing it is safe.
        return std::shared_ptr<RunState>(std::shared_ptr<RunState>(), t_current_run);
    }
    std::lock_guard<std::mutex> hold(state_guard_);
    return state_;
}

void WorkerThread::SetState(std::shared_ptr<RunState> state) {
    state->owner = this;
    std::lock_guard<std::mutex> hold(state_guard_);
    state_ = std::move(state);
}

bool WorkerThread::Start(Body body) {
    Release(kInfiniteWait);
    body_ = std::make_shared<Body>(std::move(body));
    return Restart();
}

bool WorkerThread::Restart() {
    // The running body is ended completely before anything it uses is replaced.
    Release(kInfiniteWait);
    auto state = std::make_shared<RunState>();
    state->body = body_;
    SetState(state);
    if (!body_ || !*body_)
        return false;  // nothing to run
    try {
        thread_ = std::thread(run_thread, state);
    } catch (const std::system_error&) {
        SetState(std::make_shared<RunState>());
        return false;
    }
    return true;
}

bool WorkerThread::ShouldRun() const {
    return !CallerState()->IsStopped();
}

bool WorkerThread::WaitForStop(uint32_t milliseconds) const {
    return CallerState()->Wait(milliseconds, false);
}

bool WorkerThread::IsRunning() const {
    if (!thread_.joinable())
        return false;
    std::shared_ptr<RunState> state = CallerState();
    std::lock_guard<std::mutex> hold(state->lock);
    return !state->finished;
}

void WorkerThread::RequestStop() {
    CallerState()->SetStop();
}

void WorkerThread::StopAndWait(uint32_t milliseconds) {
    Release(milliseconds);
}

void WorkerThread::Release(uint32_t milliseconds) {
    if (!thread_.joinable())
        return;
    std::shared_ptr<RunState> state = CallerState();
    state->SetStop();
    if (state->Wait(milliseconds, true)) {
        thread_.join();  // the body has returned; only the thread's last steps remain
    } else {
        thread_.detach();  // it keeps its own run state and body alive until it ends
    }
}
