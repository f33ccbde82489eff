#pragma once
// Sets the computer's clock from a local calendar time, in place of SetLocalTime for the
// user interface. The local fields become UTC with the zone rules of the time itself
// (mktime with tm_isdst = -1: one conversion, daylight saving decided by the rules), and
// systemd-timedated sets the clock: its SetTime call on the system bus (absolute
// microseconds since 1970 UTC, not interactive). Whether the user may set the clock is
// polkit's decision, so the program never runs as root for it.
//
// The back end is replaceable: tests install one that records the time or fails, and
// never set the real clock.
//
// Threads: the UI thread; replacing the back end is for test set-up.

#include <cstdint>
#include <functional>

#include "platform/calendar.h"

namespace platform {

// The microseconds since 1970-01-01 UTC of the local calendar time (milliseconds included);
// false when the fields do not convert.
bool local_time_to_utc_usec(const SystemTime& local, int64_t& utcUsec);

// Sets the clock to the UTC time; 0 on success, else the errno value of the failure.
using WallClockBackend = std::function<int(int64_t utcUsec)>;
// Installs a back end (empty: the system's clock service); returns the previous one.
WallClockBackend set_wall_clock_backend(WallClockBackend backend);

// Converts the local time and sets the clock through the back end; 0 on success, else an
// errno value (EINVAL for fields that do not convert).
int set_local_wall_clock(const SystemTime& local);

}  // namespace platform
