#pragma once
// Window timers: per window and id, on the program clock's milliseconds.
//
// Setting an id again restarts it; intervals below 10 ms run at 10 ms. A due timer yields
// one message however late it is (a late timer fires once and keeps its rhythm from the
// time it fired), and due timers come out in deadline order. UI thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ui/message.h"

namespace ui {

class TimerTable {
  public:
    static constexpr int kMinIntervalMs = 10;

    struct Timer {
        WindowHandle window = 0;
        uint32_t id = 0;
        int interval_ms = 0;
        int64_t due_ms = 0;
        uint64_t order = 0;  // setting order, breaks ties between equal deadlines
    };

    void Set(WindowHandle window, uint32_t id, int interval_ms, int64_t now_ms);
    bool Kill(WindowHandle window, uint32_t id);
    void KillAll(WindowHandle window);

    // The earliest deadline, if any timer runs.
    std::optional<int64_t> NextDue() const;
    // Takes the earliest timer due at now_ms and schedules its next deadline; false when
    // none is due.
    bool TakeDue(int64_t now_ms, Timer& out);

    const std::vector<Timer>& Timers() const { return timers_; }

  private:
    std::vector<Timer> timers_;
    uint64_t next_order_ = 0;
};

}  // namespace ui
