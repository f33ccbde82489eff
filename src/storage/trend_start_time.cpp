/*
 * Latches one start time under a mutex: the flag test and the store share one lock, so of several
 * racing SetOnce calls the first to get it wins until Reset.
 */
#include "storage/trend_start_time.h"

namespace r6600 {

TrendStartTime& TrendStartTime::Global() {
    static TrendStartTime instance;
    return instance;
}

void TrendStartTime::SetOnce(FILETIME time) {
    std::lock_guard guard(lock_);
    if (set_)
        return;
    time_ = time;
    set_ = true;
}

void TrendStartTime::Reset() {
    std::lock_guard guard(lock_);
    set_ = false;
}

void TrendStartTime::Get(FILETIME& out) const {
    std::lock_guard guard(lock_);
    out = time_;
}

bool TrendStartTime::IsSet() const {
    std::lock_guard guard(lock_);
    return set_;
}

}  // namespace r6600
