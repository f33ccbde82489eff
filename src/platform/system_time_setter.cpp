#include "platform/system_time_setter.h"

#include <time.h>

#include <cerrno>
#include <mutex>

#include "platform/clock.h"

namespace platform {
namespace {

bool set_real_clock(uint64_t utcFiletime) {
    if (utcFiletime < kFiletimeUnixEpoch) {
        errno = EINVAL;
        return false;
    }
    const uint64_t units = utcFiletime - kFiletimeUnixEpoch;
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(units / kFiletimeUnitsPerSecond);
    ts.tv_nsec = static_cast<long>((units % kFiletimeUnitsPerSecond) * 100);
    return ::clock_settime(CLOCK_REALTIME, &ts) == 0;
}

std::mutex g_lock;
SystemTimeSetter g_setter = set_real_clock;

}  // namespace

bool set_system_time_utc(uint64_t utcFiletime) {
    SystemTimeSetter setter;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        setter = g_setter;
    }
    return setter(utcFiletime);
}

SystemTimeSetter set_system_time_setter(SystemTimeSetter setter) {
    std::lock_guard<std::mutex> guard(g_lock);
    SystemTimeSetter previous = std::move(g_setter);
    g_setter = setter ? std::move(setter) : SystemTimeSetter(set_real_clock);
    return previous;
}

}  // namespace platform
