#include "platform/crash_report.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace platform {

namespace {

constexpr char kDumpFile[] = "dump.dmp";
constexpr int kFrames = 64;

struct FatalSignal {
    int number;
    const char* name;
};
constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},
    {SIGILL, "SIGILL"},   {SIGABRT, "SIGABRT"},
};

std::atomic<int> g_directory{-1};
std::atomic<bool> g_installed{false};
// The alternate stack of the installing thread; a fixed size, since SIGSTKSZ need not
// be a constant.
alignas(16) char g_alternate_stack[64 * 1024];

// --- Texts without allocation ----------------------------------------------------------

void put(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return;
        }
        text += n;
        left -= static_cast<size_t>(n);
    }
}

void put_number(int fd, uint64_t value) {
    char digits[24];
    char* p = digits + sizeof digits;
    *--p = '\0';
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    put(fd, p);
}

// Creates the report and writes its head; -1 when there is no directory or no file.
int open_report() {
    const int directory = g_directory.load();
    if (directory < 0)
        return -1;
    return ::openat(directory, kDumpFile, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                    0600);
}

void write_stack_and_close(int fd) {
    put(fd, "Process: ");
    put_number(fd, static_cast<uint64_t>(::getpid()));
    put(fd, "\nThread: ");
    put_number(fd, static_cast<uint64_t>(::syscall(SYS_gettid)));
    put(fd, "\nStack:\n");
    void* frames[kFrames];
    const int count = ::backtrace(frames, kFrames);
    ::backtrace_symbols_fd(frames, count, fd);
    ::fsync(fd);
    ::close(fd);
}

void on_fatal_signal(int number) {
    const int saved_errno = errno;
    const int fd = open_report();
    if (fd >= 0) {
        const char* name = "unknown";
        for (const FatalSignal& s : kFatalSignals) {
            if (s.number == number)
                name = s.name;
        }
        put(fd, "Signal ");
        put_number(fd, static_cast<uint64_t>(number));
        put(fd, " (");
        put(fd, name);
        put(fd, ")\n");
        write_stack_and_close(fd);
    }
    errno = saved_errno;
    // The handler was reset to the default on entry (SA_RESETHAND); the signal is blocked
    // until the handler returns, then ends the process. A fault of an instruction would
    // come again anyway; a signal sent by another process would not.
    ::raise(number);
}

void on_terminate() {
    const int fd = open_report();
    if (fd >= 0) {
        put(fd, "Terminate: std::terminate called (uncaught exception)\n");
        write_stack_and_close(fd);
    }
    // The abort must not overwrite this report with its own.
    ::signal(SIGABRT, SIG_DFL);
    std::abort();
}

int open_directory(const std::string& directory) {
    if (directory.empty())
        return -1;
    return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

void set_crash_report_directory(const std::string& directory) {
    const int fd = open_directory(directory);
    if (fd < 0)
        return;
    const int previous = g_directory.exchange(fd);
    if (previous >= 0)
        ::close(previous);
}

void install_crash_report(const std::string& directory) {
    set_crash_report_directory(directory);
    if (g_installed.exchange(true))
        return;
    // The first walk loads the unwinder, which a handler must not do.
    void* warm_up[1];
    ::backtrace(warm_up, 1);

    stack_t alternate{};
    alternate.ss_sp = g_alternate_stack;
    alternate.ss_size = sizeof g_alternate_stack;
    ::sigaltstack(&alternate, nullptr);

    struct sigaction action {};
    action.sa_handler = on_fatal_signal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const FatalSignal& s : kFatalSignals)
        ::sigaction(s.number, &action, nullptr);
    std::set_terminate(on_terminate);
}

}  // namespace platform
