#pragma once
// Time zero of every trend in the process. The first device that acquires a block sets it
// (SetOnce), the measurement engine and the devices clear it when a run starts over (Reset),
// and each trend row store takes it when its first entry arrives after set-up.
//
// Threads: one process-wide instance (TrendStartTime::Global); every operation may be called
// from any thread and holds the instance's lock only for the copy of the flag and time.

#include <mutex>

#include "core/filetime.h"

namespace r6600 {

class TrendStartTime {
  public:
    TrendStartTime() = default;
    TrendStartTime(const TrendStartTime&) = delete;
    TrendStartTime& operator=(const TrendStartTime&) = delete;

    // The process-wide instance.
    static TrendStartTime& Global();

    // Stores the time and sets the flag, only when the flag is clear.
    void SetOnce(FILETIME time);
    // Clears the flag; the time stays until the next SetOnce.
    void Reset();
    // The stored time (0 before the first SetOnce).
    void Get(FILETIME& out) const;
    bool IsSet() const;

  private:
    mutable std::mutex lock_;
    bool set_ = false;
    FILETIME time_ = 0;
};

}  // namespace r6600
