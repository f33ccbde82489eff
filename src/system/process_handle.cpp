/*
 * Owns one process descriptor together with its process id. Open and Adopt both start with Close,
 * so a handle never holds two descriptors, and after a failed Open it is empty.
 */
#include "system/process_handle.h"

#include <unistd.h>

#include <cerrno>

#include "platform/process_runner.h"

namespace utils {

// Process descriptors through the platform layer (pidfd_open, pidfd_send_signal).
bool ProcessHandle::Open(pid_t pid) {
    Close();
    if (pid <= 0) {
        errno = ESRCH;
        return false;
    }
    const int fd = platform::open_process_descriptor(pid);
    if (fd < 0)
        return false;
    fd_ = static_cast<int>(fd);
    pid_ = pid;
    return true;
}

void ProcessHandle::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    // Back to -1, so that a second Close or the destructor cannot close a number the system has
    // since reused.
    fd_ = -1;
    pid_ = 0;
}

bool ProcessHandle::Terminate() {
    return platform::kill_through_descriptor(fd_);
}

void ProcessHandle::Adopt(int descriptor, pid_t pid) {
    Close();
    fd_ = descriptor;
    pid_ = descriptor >= 0 ? pid : 0;
}

bool ProcessHandle::IsAlive() const {
    return fd_ >= 0 && !platform::wait_process_end(fd_, 0);
}

bool ProcessHandle::WaitEnded(int timeoutMs) const {
    return fd_ < 0 || platform::wait_process_end(fd_, timeoutMs);
}

}  // namespace utils
