#include "platform/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

extern char** environ;

namespace platform {

namespace {

constexpr int kKilledAtTimeOut = 128 + SIGKILL;

// Closes a descriptor at the end of a scope.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

// The spawn attributes and file actions of one request, destroyed with it.
class SpawnSetup {
  public:
    SpawnSetup() {
        error_ = ::posix_spawnattr_init(&attr_);
        if (error_ == 0)
            error_ = ::posix_spawn_file_actions_init(&actions_);
    }
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions_);
        ::posix_spawnattr_destroy(&attr_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // The child starts with no signal blocked and every signal at its default action,
    // whatever this process blocks or ignores, reads nothing of this process's input, and
    // gets its own process group (waited runs, so a time-out ends its children too) or its
    // own session (detached runs).
    int Prepare(const ProcessRequest& request, int output_fd) {
        if (error_ != 0)
            return error_;
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        flags |= request.detached ? POSIX_SPAWN_SETSID : POSIX_SPAWN_SETPGROUP;
        int e = ::posix_spawnattr_setsigmask(&attr_, &none);
        if (e == 0)
            e = ::posix_spawnattr_setsigdefault(&attr_, &all);
        if (e == 0 && !request.detached)
            e = ::posix_spawnattr_setpgroup(&attr_, 0);
        if (e == 0)
            e = ::posix_spawnattr_setflags(&attr_, flags);
        if (e == 0)
            e = ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY,
                                                   0);
        if (e == 0 && output_fd >= 0) {
            e = ::posix_spawn_file_actions_adddup2(&actions_, output_fd, STDOUT_FILENO);
            if (e == 0)
                e = ::posix_spawn_file_actions_adddup2(&actions_, output_fd, STDERR_FILENO);
        }
        if (e == 0 && !request.workingDir.empty())
            e = ::posix_spawn_file_actions_addchdir_np(&actions_, request.workingDir.c_str());
        return e;
    }

    const posix_spawnattr_t* Attr() const { return &attr_; }
    const posix_spawn_file_actions_t* Actions() const { return &actions_; }

  private:
    int error_ = 0;
    posix_spawnattr_t attr_;
    posix_spawn_file_actions_t actions_;
};

// The request's arguments (the program path alone when none are given), and the
// null-ended pointer list of them that exec takes.
std::vector<std::string> argument_strings(const ProcessRequest& request) {
    std::vector<std::string> argv = request.argv;
    if (argv.empty())
        argv.push_back(request.program);
    return argv;
}

std::vector<char*> argument_pointers(std::vector<std::string>& argv) {
    std::vector<char*> arguments;
    for (std::string& argument : argv)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    return arguments;
}

ProcessResult failure(ProcessResult::Outcome outcome, int error) {
    ProcessResult result;
    result.outcome = outcome;
    result.error = error;
    return result;
}

ProcessResult ended(int status) {
    ProcessResult result;
    if (WIFEXITED(status)) {
        result.outcome = ProcessResult::Outcome::Exited;
        result.exitCode = WEXITSTATUS(status);
    } else {
        result.outcome = ProcessResult::Outcome::Signalled;
        result.exitCode = 128 + WTERMSIG(status);
    }
    return result;
}

// waitpid, repeated when a signal interrupts it.
bool wait_for(pid_t pid, int& status, int options) {
    for (;;) {
        const pid_t got = ::waitpid(pid, &status, options);
        if (got == pid)
            return true;
        if (got == 0 || errno != EINTR)
            return false;
    }
}

// Waits until the process ends or the time is up; true when it ended (status filled).
// The time-out is real time: the program's clock may be a test's manual clock, which a
// real process does not follow.
bool wait_with_time_out(pid_t pid, int timeout_ms, int& status, int& error) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    Fd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0u)));
    for (;;) {
        errno = 0;
        if (wait_for(pid, status, WNOHANG))
            return true;
        if (errno != 0) {
            error = errno;
            return false;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        if (pidfd.Get() >= 0) {
            pollfd p{pidfd.Get(), POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left.count()));
        } else {
            // Kernels without process descriptors: look again shortly.
            std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
        }
    }
}

std::mutex& runner_lock() {
    static std::mutex lock;
    return lock;
}

ProcessRunner& installed_runner() {
    static ProcessRunner runner;
    return runner;
}

}  // namespace

ProcessResult run_process_directly(const ProcessRequest& request) {
    using Outcome = ProcessResult::Outcome;
    int output_fd = -1;
    if (!request.detached && request.discardOutput) {
        output_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (output_fd < 0)
            return failure(Outcome::OutputFailed, errno);
    } else if (!request.detached && !request.outputFile.empty()) {
        output_fd = ::open(request.outputFile.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (output_fd < 0)
            return failure(Outcome::OutputFailed, errno);
    }
    const Fd output(output_fd);

    std::vector<std::string> argv = argument_strings(request);
    std::vector<char*> arguments = argument_pointers(argv);

    SpawnSetup setup;
    int error = setup.Prepare(request, output.Get());
    pid_t pid = 0;
    if (error == 0)
        error = ::posix_spawn(&pid, request.program.c_str(), setup.Actions(), setup.Attr(),
                              arguments.data(), environ);
    if (error != 0)
        return failure(Outcome::StartFailed, error);
    if (request.detached) {
        ProcessResult started;
        started.outcome = Outcome::Started;
        return started;
    }

    int status = 0;
    if (request.timeoutMs < 0) {
        if (!wait_for(pid, status, 0))
            return failure(Outcome::WaitFailed, errno);
        return ended(status);
    }
    int wait_error = 0;
    if (wait_with_time_out(pid, request.timeoutMs, status, wait_error))
        return ended(status);
    if (wait_error != 0)
        return failure(Outcome::WaitFailed, wait_error);
    // Its whole process group: a tool that started helpers must not leave them behind.
    ::kill(-pid, SIGKILL);
    wait_for(pid, status, 0);
    ProcessResult killed;
    killed.outcome = Outcome::TimedOut;
    killed.exitCode = kKilledAtTimeOut;
    return killed;
}

int open_process_descriptor(int pid) {
    if (pid <= 0) {
        errno = ESRCH;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0u));
}

bool kill_through_descriptor(int pidfd) {
    if (pidfd < 0) {
        errno = EBADF;
        return false;
    }
    return ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0u) == 0;
}

bool wait_process_end(int pidfd, int timeoutMs) {
    if (pidfd < 0)
        return true;
    pollfd p{pidfd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&p, 1, std::max(timeoutMs, 0));
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return false;
    // Readable: the process has ended. An own child is reaped now; for any other process
    // waitid fails with ECHILD, which changes nothing.
    siginfo_t info{};
    const int saved = errno;
    ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd), &info, WEXITED | WNOHANG);
    errno = saved;
    return true;
}

int spawn_watched_process(const ProcessRequest& request, int& pidfd, int& pid) {
    pidfd = -1;
    pid = 0;
    const Fd null_output(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (null_output.Get() < 0)
        return errno;
    std::vector<std::string> argv = argument_strings(request);
    std::vector<char*> arguments = argument_pointers(argv);
    ProcessRequest waited = request;
    waited.detached = false;
    SpawnSetup setup;
    int error = setup.Prepare(waited, null_output.Get());
    pid_t child = 0;
    if (error == 0)
        error = ::posix_spawn(&child, request.program.c_str(), setup.Actions(), setup.Attr(),
                              arguments.data(), environ);
    if (error != 0)
        return error;
    // The child stays a zombie until it is reaped here, so its id cannot be reused before
    // the descriptor is taken.
    const int fd = open_process_descriptor(child);
    if (fd < 0) {
        error = errno;
        ::kill(child, SIGKILL);
        int status = 0;
        wait_for(child, status, 0);
        return error;
    }
    pidfd = fd;
    pid = child;
    return 0;
}

ProcessResult run_process(const ProcessRequest& request) {
    ProcessRunner runner;
    {
        std::lock_guard<std::mutex> guard(runner_lock());
        runner = installed_runner();
    }
    return runner ? runner(request) : run_process_directly(request);
}

ProcessRunner set_process_runner(ProcessRunner runner) {
    std::lock_guard<std::mutex> guard(runner_lock());
    return std::exchange(installed_runner(), std::move(runner));
}

}  // namespace platform
