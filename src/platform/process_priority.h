#pragma once
// The scheduling priority of the whole process, in place of the Windows priority classes.
// The online unit's engine runs "high": nice -10, which needs CAP_SYS_NICE (or root).
//
// Tests replace the system call through set_process_nice_call, so the refused case can be
// shown also where the tests run as root. Main thread, at program start.

namespace platform {

// The nice value of the "high" priority class.
constexpr int kHighPriorityNice = -10;

// Sets the process's nice value (setpriority(PRIO_PROCESS, 0, nice)). False when the system
// refuses, with errno recorded as the thread's last error (platform/last_error.h).
bool set_process_nice(int nice);

// The call set_process_nice makes: 0 on success, else -1 with errno set. Null restores the
// system call.
using ProcessNiceCall = int (*)(int nice);
void set_process_nice_call(ProcessNiceCall call);

}  // namespace platform
