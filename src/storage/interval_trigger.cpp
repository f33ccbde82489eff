#include "storage/interval_trigger.h"

namespace r6600 {

namespace {

constexpr int64_t kMinuteUnits = 600000000;
constexpr int64_t kHourUnits = 36000000000;
constexpr int64_t kDayUnits = 864000000000;

}  // namespace

IntervalTrigger& IntervalTrigger::Global() {
    static IntervalTrigger trigger;
    return trigger;
}

void IntervalTrigger::Setup(bool enabled, uint64_t byteLimit, int64_t interval, bool align) {
    std::lock_guard guard(lock_);
    enabled_ = enabled;
    byteLimit_ = byteLimit;
    interval_ = interval;
    timePieces_ = interval > 0;
    align_ = align;
    running_ = false;
    saveError_ = false;
    fired_ = false;
    armed_ = enabled;
    recordCount_ = 0;
    byteCount_ = 0;
    nextBoundary_ = 0;
    lastTime_ = 0;
    fireTime_ = 0;
}

void IntervalTrigger::SetRunning(bool running) {
    std::lock_guard guard(lock_);
    running_ = running;
}

void IntervalTrigger::Start(FILETIME t) {
    std::lock_guard guard(lock_);
    if (!enabled_)
        return;
    lastTime_ = t;
    if (!armed_)
        return;
    armed_ = false;
    if (timePieces_) {
        FILETIME start = t;
        if (align_) {
            const int64_t unit = interval_ < kHourUnits  ? kMinuteUnits
                                 : interval_ < kDayUnits ? kHourUnits
                                                         : kDayUnits;
            start = filetime_floor(t, unit);
        }
        nextBoundary_ = start + static_cast<FILETIME>(interval_);
    }
    fired_ = true;
    fireTime_ = t;
    recordCount_ = 0;
    byteCount_ = 0;
}

void IntervalTrigger::Tick(FILETIME t) {
    std::lock_guard guard(lock_);
    lastTime_ = t;
    if (fired_ || !timePieces_ || t < nextBoundary_)
        return;
    fired_ = true;
    const int64_t k = filetime_diff(t, nextBoundary_) / interval_;
    fireTime_ = nextBoundary_ + static_cast<FILETIME>(k * interval_);
    nextBoundary_ = fireTime_ + static_cast<FILETIME>(interval_);
    recordCount_ = 0;
    byteCount_ = 0;
}

void IntervalTrigger::Acknowledge() {
    std::lock_guard guard(lock_);
    fired_ = false;
    recordCount_ = 0;
    byteCount_ = 0;
}

void IntervalTrigger::AddWritten(uint64_t bytes) {
    std::lock_guard guard(lock_);
    if (fired_)
        return;
    byteCount_ += bytes;
    recordCount_ += 1;
    if (byteCount_ >= byteLimit_ || recordCount_ >= recordLimit_) {
        byteCount_ = 0;
        recordCount_ = 0;
        fired_ = true;
        fireTime_ = lastTime_;
    }
}

void IntervalTrigger::SetSaveError() {
    std::lock_guard guard(lock_);
    saveError_ = true;
}

bool IntervalTrigger::IsEnabled() const {
    std::lock_guard guard(lock_);
    return enabled_;
}

bool IntervalTrigger::IsRunning() const {
    std::lock_guard guard(lock_);
    return running_;
}

bool IntervalTrigger::IsFired() const {
    std::lock_guard guard(lock_);
    return fired_;
}

bool IntervalTrigger::HasSaveError() const {
    std::lock_guard guard(lock_);
    return saveError_;
}

FILETIME IntervalTrigger::GetFireTime() const {
    std::lock_guard guard(lock_);
    return fireTime_;
}

FILETIME IntervalTrigger::GetNextBoundary() const {
    std::lock_guard guard(lock_);
    return nextBoundary_;
}

uint64_t IntervalTrigger::GetByteCount() const {
    std::lock_guard guard(lock_);
    return byteCount_;
}

int32_t IntervalTrigger::GetRecordCount() const {
    std::lock_guard guard(lock_);
    return recordCount_;
}

}  // namespace r6600
