#pragma once
// Running a piece of a test in a forked child process, for failures that a test must not
// cause in its own process: running out of file descriptors, or a process killed at a
// random moment.
//
// The child runs the body and leaves with _exit (no atexit handlers, no second flush of
// buffers inherited from the parent). GoogleTest assertions made in the child are lost with
// it: a body reports through its result, the child's exit status.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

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

// The test's own environment without the variables whose entries begin with one of the
// prefixes ("DISPLAY=", ...).
inline std::vector<std::string> environment_without(const std::vector<std::string>& prefixes) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        bool drop = false;
        for (const std::string& prefix : prefixes)
            drop = drop || std::strncmp(*e, prefix.c_str(), prefix.size()) == 0;
        if (!drop)
            env.emplace_back(*e);
    }
    return env;
}

// A built program started as a child process (execve of the path with the arguments and the
// environment, standard input from /dev/null, no core file), killed and reaped at the end if
// it still runs.
class ProgramProcess {
  public:
    using Clock = std::chrono::steady_clock;

    // arguments[0] is the program's own name.
    ProgramProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment) {
        std::vector<char*> argv;
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : environment)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            const struct rlimit no_core { 0, 0 };
            ::setrlimit(RLIMIT_CORE, &no_core);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, STDIN_FILENO);
            ::execve(program.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
    }
    ~ProgramProcess() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            Wait(std::chrono::seconds(30));
        }
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // The wait status, or none when the program still runs after the time.
    std::optional<int> Wait(Clock::duration timeout) {
        const auto deadline = Clock::now() + timeout;
        while (!status_) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_)
                status_ = status;
            else if (Clock::now() >= deadline)
                break;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return status_;
    }
    // The exit code, or none when it did not exit by itself within the time.
    std::optional<int> ExitCode(Clock::duration timeout) {
        const std::optional<int> status = Wait(timeout);
        if (!status || !WIFEXITED(*status))
            return std::nullopt;
        return WEXITSTATUS(*status);
    }

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace test
