#include "platform/ui/timer_table.h"

#include <algorithm>

namespace ui {

void TimerTable::Set(WindowHandle window, uint32_t id, int interval_ms, int64_t now_ms) {
    interval_ms = std::max(interval_ms, kMinIntervalMs);
    for (Timer& t : timers_) {
        if (t.window == window && t.id == id) {
            t.interval_ms = interval_ms;
            t.due_ms = now_ms + interval_ms;
            t.order = next_order_++;
            return;
        }
    }
    timers_.push_back({window, id, interval_ms, now_ms + interval_ms, next_order_++});
}

bool TimerTable::Kill(WindowHandle window, uint32_t id) {
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == timers_.end())
        return false;
    timers_.erase(it);
    return true;
}

void TimerTable::KillAll(WindowHandle window) {
    std::erase_if(timers_, [&](const Timer& t) { return t.window == window; });
}

std::optional<int64_t> TimerTable::NextDue() const {
    std::optional<int64_t> due;
    for (const Timer& t : timers_)
        if (!due || t.due_ms < *due)
            due = t.due_ms;
    return due;
}

bool TimerTable::TakeDue(int64_t now_ms, Timer& out) {
    Timer* best = nullptr;
    for (Timer& t : timers_) {
        if (t.due_ms > now_ms)
            continue;
        if (!best || t.due_ms < best->due_ms || (t.due_ms == best->due_ms && t.order < best->order))
            best = &t;
    }
    if (!best)
        return false;
    out = *best;
    // Keep the rhythm when on time; a timer that fell behind restarts from now instead of
    // firing once for every period it missed.
    best->due_ms += best->interval_ms;
    if (best->due_ms <= now_ms)
        best->due_ms = now_ms + best->interval_ms;
    return true;
}

}  // namespace ui
