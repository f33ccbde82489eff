#pragma once
// Sets the computer's clock (UTC), through a replaceable setter so tests never touch the
// real clock. The real one uses clock_settime(CLOCK_REALTIME), which needs CAP_SYS_TIME.
//
// Threads: any thread; replacing the setter is for test set-up.

#include <cstdint>
#include <functional>

namespace platform {

// Sets the clock to the UTC FILETIME; false on failure (errno kept).
bool set_system_time_utc(uint64_t utcFiletime);

using SystemTimeSetter = std::function<bool(uint64_t utcFiletime)>;
// Installs a setter (empty: the real one); returns the previous one.
SystemTimeSetter set_system_time_setter(SystemTimeSetter setter);

}  // namespace platform
