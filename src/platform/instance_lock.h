#pragma once
// The single-instance guard of the programs: in place of a named mutex.
//
// An exclusive, non-blocking flock on a lock file. The kernel drops the lock when its
// holder ends in any way, so a crash never blocks the next start. The file is opened
// without following a symbolic link, close-on-exec (a started program never inherits
// the lock) and created with mode 0600; it is left in place when the lock is released.
//
// One object per lock; the thread that acquires it releases it.

#include <string>

namespace platform {

class InstanceLock {
  public:
    InstanceLock() = default;
    ~InstanceLock() { Release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock of the file; false when another holder has it or the file cannot be
    // opened (errno tells which). Taking it again while held is true.
    bool Acquire(const std::string& path);
    // Gives the lock up; nothing when it is not held.
    void Release();
    bool IsHeld() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// The user's runtime directory ($XDG_RUNTIME_DIR) when it is set to an absolute path;
// otherwise empty.
std::string user_runtime_dir();

}  // namespace platform
