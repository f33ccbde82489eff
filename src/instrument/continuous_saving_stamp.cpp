/*
 * Holds one string behind a mutex, built on the first call of any method.
 */
#include "instrument/continuous_saving_stamp.h"

#include <mutex>

namespace {

struct StampState {
    std::mutex lock;
    std::wstring stamp;
};

StampState& state() {
    static StampState s;
    return s;
}

}  // namespace

void ContinuousSavingStamp::Set(const std::wstring& stamp) {
    StampState& s = state();
    std::lock_guard guard(s.lock);
    s.stamp = stamp;
}

std::wstring ContinuousSavingStamp::Get() {
    StampState& s = state();
    std::lock_guard guard(s.lock);
    // The copy for the caller is made before the guard releases the lock.
    return s.stamp;
}

void ContinuousSavingStamp::Clear() {
    Set(std::wstring());
}
