#pragma once
// A handle of a running process: in place of a Windows process handle.
//
// The handle is a process descriptor (pidfd). Unlike a process id it keeps naming the same
// process: once that process has ended and been reaped, ending "it" through the handle
// fails instead of hitting a process that was given the id afterwards. The descriptor is
// close-on-exec, so a program started later never inherits it.
//
// Threads: one thread at a time per handle.

#include <sys/types.h>

namespace utils {

class ProcessHandle {
  public:
    ProcessHandle() = default;
    ~ProcessHandle() { Close(); }
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    // Opens the process of the id (closing a previous one); false with errno when it does
    // not exist or cannot be opened.
    bool Open(pid_t pid);
    // Closes the descriptor; nothing when none is open.
    void Close();

    bool IsOpen() const { return fd_ >= 0; }
    // The descriptor (-1 when none is open) and the process id it was opened for (0).
    int Descriptor() const { return fd_; }
    pid_t Pid() const { return pid_; }

    // Takes over a descriptor of the process (a started program's); closes a previous one.
    void Adopt(int descriptor, pid_t pid);
    // Sends SIGKILL to the process; false with errno when none is open or it is gone.
    bool Terminate();
    // Whether the process still runs (polled; an own child that ended is reaped). False
    // without a descriptor.
    bool IsAlive() const;
    // Waits at most timeoutMs of real time for the process's end; true when it has ended
    // (or none is open).
    bool WaitEnded(int timeoutMs) const;

  private:
    int fd_ = -1;
    pid_t pid_ = 0;
};

}  // namespace utils
