#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// Linux keeps a nice value per thread: PRIO_PROCESS with a thread id addresses that
// thread alone.
id_t current_thread_id() {
    return static_cast<id_t>(::syscall(SYS_gettid));
}

}  // namespace

int current_thread_nice() {
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, current_thread_id());
    return errno != 0 ? 0 : nice;
}

bool lower_current_thread_priority(int steps) {
    return ::setpriority(PRIO_PROCESS, current_thread_id(), current_thread_nice() + steps) == 0;
}

}  // namespace platform
