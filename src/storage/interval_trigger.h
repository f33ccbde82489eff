#pragma once
// Cuts continuous saving into pieces. The measurement side feeds the trigger the time of every
// device cycle (Tick) and, through DataBuffer::AppendRecord, the bytes and records written
// (AddWritten); when the current piece is complete (an aligned time boundary passed, or the
// byte or record limit reached) the trigger fires. The analyser module then closes the running
// piece, opens the next one named after the fire time and acknowledges; until then the device
// loops wait. The trigger also carries the process-wide save-error flag on which the device
// loop ends the measurement.
//
// Times are FILETIMEs of local wall time, so a one-day alignment is local midnight. Intervals
// are in 100-ns units.
//
// One instance serves the whole program (Global). Every operation takes the trigger's own
// lock; a buffer calls AddWritten while it holds its own lock, so the order is always a
// buffer's lock, then the trigger's.

#include <cstdint>
#include <mutex>

#include "core/filetime.h"

namespace r6600 {

class IntervalTrigger {
  public:
    // Records per piece, whatever their size.
    static constexpr int32_t kRecordLimit = 3225806;

    // Disabled, every counter and time 0.
    IntervalTrigger() = default;
    IntervalTrigger(const IntervalTrigger&) = delete;
    IntervalTrigger& operator=(const IntervalTrigger&) = delete;

    // The program's trigger.
    static IntervalTrigger& Global();

    // Stores the settings; time pieces are on for an interval above 0. Clears running, save
    // error and fired, arms the next Start when enabled, clears the counters and the times.
    void Setup(bool enabled, uint64_t byteLimit, int64_t interval, bool align);
    void SetRunning(bool running);
    // A measurement starts. Only when enabled: the last time becomes t; the first Start after
    // Setup begins the first piece: the next boundary is t (rounded down to a whole minute,
    // hour or day by the interval when aligning) plus the interval, and the trigger fires
    // at once with fire time t.
    void Start(FILETIME t);
    // A device cycle at time t: fires when the next boundary has passed. Boundaries missed
    // meanwhile are skipped: the fire time is the last boundary at or before t.
    void Tick(FILETIME t);
    // The module has switched to the next piece.
    void Acknowledge();
    // One record of the given size was written. Unless the trigger has fired already, counts
    // it and fires (fire time = the last time) when the byte limit or the record limit is
    // reached. Also while disabled: the limits of the last Setup apply.
    void AddWritten(uint64_t bytes);
    // A write failed somewhere; only Setup clears it again.
    void SetSaveError();

    bool IsEnabled() const;
    bool IsRunning() const;
    bool IsFired() const;
    bool HasSaveError() const;
    FILETIME GetFireTime() const;
    FILETIME GetNextBoundary() const;
    uint64_t GetByteCount() const;
    int32_t GetRecordCount() const;

  private:
    mutable std::mutex lock_;
    bool enabled_ = false;
    uint64_t byteLimit_ = 0;
    int64_t interval_ = 0;
    bool timePieces_ = false;
    bool align_ = false;
    bool running_ = false;
    int32_t recordCount_ = 0;
    int32_t recordLimit_ = kRecordLimit;
    bool saveError_ = false;
    bool fired_ = false;
    bool armed_ = false;
    uint64_t byteCount_ = 0;
    FILETIME nextBoundary_ = 0;
    FILETIME lastTime_ = 0;
    FILETIME fireTime_ = 0;
};

}  // namespace r6600
