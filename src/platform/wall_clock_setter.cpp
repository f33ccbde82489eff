/*
 * Turns local calendar fields into microseconds since 1970 UTC and passes them to a replaceable
 * function that sets the clock. set_local_wall_clock converts first, so fields that fail never
 * reach the back end. The back end lives in g_backend under g_lock, is never empty between calls,
 * and reports failure as a positive errno value.
 */
#include "platform/wall_clock_setter.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <ctime>
#include <mutex>

namespace platform {
namespace {

constexpr const char* kService = "org.freedesktop.timedate1";
constexpr const char* kPath = "/org/freedesktop/timedate1";
constexpr const char* kInterface = "org.freedesktop.timedate1";

int set_through_timedated(int64_t utcUsec) {
    sd_bus* bus = nullptr;
    int r = sd_bus_open_system(&bus);
    if (r < 0)
        return -r;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // Absolute (not relative) and without an interactive authentication prompt.
    r = sd_bus_call_method(bus, kService, kPath, kInterface, "SetTime", &error, nullptr, "xbb",
                           static_cast<int64_t>(utcUsec), 0, 0);
    int code = 0;
    if (r < 0) {
        code = sd_bus_error_get_errno(&error);
        // With no D-Bus error set the lookup gives 0, which would read as success, so the call's
        // own negative result is used.
        if (code == 0)
            code = -r;
    }
    sd_bus_error_free(&error);
    sd_bus_flush_close_unref(bus);
    return code;
}

std::mutex g_lock;
WallClockBackend g_backend = set_through_timedated;

}  // namespace

// Where local time is UTC, 1970-01-01 00:00:01.250 gives 1 * 1000000 + 250 * 1000 = 1250000.
// mktime carries excess fields over instead of failing: 31 April converts as 1 May.
bool local_time_to_utc_usec(const SystemTime& local, int64_t& utcUsec) {
    std::tm fields{};
    fields.tm_year = int(local.year) - 1900;
    fields.tm_mon = int(local.month) - 1;
    fields.tm_mday = local.day;
    fields.tm_hour = local.hour;
    fields.tm_min = local.minute;
    fields.tm_sec = local.second;
    fields.tm_isdst = -1;
    errno = 0;
    const std::time_t seconds = std::mktime(&fields);
    // -1 is also one second before 1970; errno tells the failure apart.
    if (seconds == static_cast<std::time_t>(-1) && errno != 0)
        return false;
    utcUsec = static_cast<int64_t>(seconds) * 1000000 + int64_t(local.milliseconds) * 1000;
    return true;
}

WallClockBackend set_wall_clock_backend(WallClockBackend backend) {
    std::lock_guard<std::mutex> guard(g_lock);
    WallClockBackend previous = std::move(g_backend);
    // An empty function becomes the default, so the call in set_local_wall_clock always has a
    // target.
    g_backend = backend ? std::move(backend) : WallClockBackend(set_through_timedated);
    return previous;
}

int set_local_wall_clock(const SystemTime& local) {
    int64_t utcUsec = 0;
    if (!local_time_to_utc_usec(local, utcUsec))
        return EINVAL;
    WallClockBackend backend;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // The copy lets the lock go before the call: a slow bus request then blocks nobody, and a
        // back end may install another one without deadlock.
        backend = g_backend;
    }
    return backend(utcUsec);
}

}  // namespace platform
