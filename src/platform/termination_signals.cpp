#include "platform/termination_signals.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {

namespace {

sigset_t termination_set() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

void close_fd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

}  // namespace

void block_termination_signals() {
    const sigset_t set = termination_set();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void unblock_termination_signals() {
    const sigset_t set = termination_set();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

int wait_for_termination_signal() {
    const sigset_t set = termination_set();
    int number = 0;
    while (::sigwait(&set, &number) != 0) {
    }
    return number;
}

TerminationSignalWatch::~TerminationSignalWatch() {
    Stop();
}

bool TerminationSignalWatch::Start(std::function<void(int)> onSignal) {
    Stop();
    const sigset_t set = termination_set();
    signal_fd_ = ::signalfd(-1, &set, SFD_CLOEXEC);
    stop_fd_ = ::eventfd(0, EFD_CLOEXEC);
    if (signal_fd_ < 0 || stop_fd_ < 0) {
        close_fd(signal_fd_);
        close_fd(stop_fd_);
        return false;
    }
    thread_ =
        std::thread([signal_fd = signal_fd_, stop_fd = stop_fd_, onSignal = std::move(onSignal)] {
            for (;;) {
                pollfd fds[2] = {{signal_fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
                if (::poll(fds, 2, -1) < 0) {
                    if (errno == EINTR)
                        continue;
                    return;
                }
                if (fds[1].revents != 0)
                    return;
                signalfd_siginfo info{};
                const ssize_t n = ::read(signal_fd, &info, sizeof info);
                if (n == static_cast<ssize_t>(sizeof info) && onSignal)
                    onSignal(static_cast<int>(info.ssi_signo));
            }
        });
    return true;
}

void TerminationSignalWatch::Stop() {
    if (thread_.joinable()) {
        const uint64_t one = 1;
        while (::write(stop_fd_, &one, sizeof one) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    close_fd(signal_fd_);
    close_fd(stop_fd_);
}

}  // namespace platform
