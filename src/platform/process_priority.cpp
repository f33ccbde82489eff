/*
 * Sets the process's nice value through a replaceable function pointer, which is never null.
 */
#include "platform/process_priority.h"

#include <sys/resource.h>

#include <atomic>

#include "platform/last_error.h"

namespace platform {

namespace {

int system_nice_call(int nice) {
    return ::setpriority(PRIO_PROCESS, 0, nice);
}

std::atomic<ProcessNiceCall> g_nice_call{&system_nice_call};

}  // namespace

bool set_process_nice(int nice) {
    if (g_nice_call.load()(nice) == 0)
        return true;
    // Must directly follow the failed call, before anything else can overwrite errno.
    record_last_error(false);
    return false;
}

void set_process_nice_call(ProcessNiceCall call) {
    g_nice_call.store(call != nullptr ? call : &system_nice_call);
}

}  // namespace platform
