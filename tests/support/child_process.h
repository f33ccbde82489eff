#pragma once
// Running a piece of a test in a forked child process, for failures that a test must not
// cause in its own process: running out of file descriptors, or a process killed at a
// random moment.
//
// The child runs the body and leaves with _exit (no atexit handlers, no second flush of
// buffers inherited from the parent). GoogleTest assertions made in the child are lost with
// it: a body reports through its result, the child's exit status.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace test {

// The exit status of a child that ran body() (an int from 0 to 255), or -1 when the child
// could not be started or did not exit by itself.
template <typename Body>
int run_in_child(Body body) {
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Makes every later open, socket or pipe of the process fail with EMFILE, as in a program
// that has run out of descriptors: the soft descriptor limit is lowered and every free
// descriptor below it taken. Release gives them back. Only for a child process
// (run_in_child): the descriptors already open stay usable.
class DescriptorsTaken {
  public:
    void Take() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit low = saved_;
        if (low.rlim_cur == RLIM_INFINITY || low.rlim_cur > kLimit)
            low.rlim_cur = kLimit;
        ::setrlimit(RLIMIT_NOFILE, &low);
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                break;
            taken_.push_back(fd);
        }
        taken_.shrink_to_fit();
    }
    // True when an open now fails for want of a descriptor.
    bool Exhausted() const {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return false;
        }
        return errno == EMFILE;
    }
    void Release() {
        for (int fd : taken_)
            ::close(fd);
        taken_.clear();
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }

  private:
    static constexpr rlim_t kLimit = 256;
    rlimit saved_{};
    std::vector<int> taken_;
};

}  // namespace test
