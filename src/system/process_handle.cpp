#include "system/process_handle.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace utils {

// Process descriptors through the system calls themselves: the C library's header for them
// lacks C linkage in some versions. A pidfd is always close-on-exec.
bool ProcessHandle::Open(pid_t pid) {
    Close();
    if (pid <= 0) {
        errno = ESRCH;
        return false;
    }
    const long fd = ::syscall(SYS_pidfd_open, pid, 0u);
    if (fd < 0)
        return false;
    fd_ = static_cast<int>(fd);
    pid_ = pid;
    return true;
}

void ProcessHandle::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    pid_ = 0;
}

bool ProcessHandle::Terminate() {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    return ::syscall(SYS_pidfd_send_signal, fd_, SIGKILL, nullptr, 0u) == 0;
}

}  // namespace utils
