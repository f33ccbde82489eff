#include "platform/crash_report.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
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
// The folder of the named report file, opened at start; -1 when the directory's
// "dump.dmp" is used, or when the folder could not be opened.
std::atomic<int> g_file_folder{-1};
// The named file's path for the log lines and its last component for the handler's
// openat; written before g_file_wanted is published.
char g_file_path[4096];
const char* g_file_name = g_file_path;
std::atomic<bool> g_file_wanted{false};
std::atomic<CrashReportLogWriter> g_log_writer{nullptr};
std::atomic<bool> g_installed{false};
// The alternate stack of the installing thread; a fixed size, since SIGSTKSZ need not
// be a constant.
alignas(16) char g_alternate_stack[64 * 1024];

// --- Texts without allocation ----------------------------------------------------------

bool put(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return false;
        }
        text += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The digits of the value in the base (10 or 16, lower-case) at the end of the buffer.
const char* digits_of(uint64_t value, unsigned base, char (&buffer)[24]) {
    char* p = buffer + sizeof buffer;
    *--p = '\0';
    do {
        *--p = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0);
    return p;
}

bool put_number(int fd, uint64_t value) {
    char digits[24];
    return put(fd, digits_of(value, 10, digits));
}

// Appends text to the line buffer, cutting what does not fit.
void append(char* line, size_t size, const char* text) {
    size_t used = std::strlen(line);
    while (*text != '\0' && used + 1 < size)
        line[used++] = *text++;
    line[used] = '\0';
}

void log_report_line(const char* first, const char* second = "", const char* third = "") {
    const CrashReportLogWriter writer = g_log_writer.load();
    if (writer == nullptr)
        return;
    char line[sizeof g_file_path + 64] = "";
    append(line, sizeof line, first);
    append(line, sizeof line, second);
    append(line, sizeof line, third);
    writer(line);
}

// Creates (or empties) a report file in an opened folder, mode 0600, never through a
// link; non-blocking, so that a FIFO planted under the name cannot hold the handler, and
// only a regular file is kept. -1 when there is no folder or no such file.
int create_report(int folder, const char* name) {
    if (folder < 0)
        return -1;
    const int fd = ::openat(
        folder, name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fchmod(fd, 0600) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Writes the process, the thread and the stack; false when a write failed.
bool write_stack(int fd) {
    bool ok = put(fd, "Process: ");
    ok = put_number(fd, static_cast<uint64_t>(::getpid())) && ok;
    ok = put(fd, "\nThread: ") && ok;
    ok = put_number(fd, static_cast<uint64_t>(::syscall(SYS_gettid))) && ok;
    ok = put(fd, "\nStack:\n") && ok;
    void* frames[kFrames];
    const int count = ::backtrace(frames, kFrames);
    ::backtrace_symbols_fd(frames, count, fd);
    return ::fsync(fd) == 0 && ok;
}

// Writes the report through the head-writing function: into the named file or the
// directory's "dump.dmp", each made now, with the log lines around the named one.
template <typename WriteHead>
void write_report(WriteHead write_head) {
    if (g_file_wanted.load()) {
        log_report_line("Creating minidump file :", g_file_path, "...");
        const int fd = create_report(g_file_folder.load(), g_file_name);
        if (fd < 0) {
            log_report_line("Creating file failed... :", g_file_path, "...");
            return;
        }
        const bool ok = write_head(fd) && write_stack(fd);
        ::close(fd);
        log_report_line(ok ? "Dump OK" : "Writing Dump Failed...");
        return;
    }
    const int fd = create_report(g_directory.load(), kDumpFile);
    if (fd >= 0) {
        write_head(fd);
        write_stack(fd);
        ::close(fd);
    }
}

void on_fatal_signal(int number) {
    const int saved_errno = errno;
    char digits[24];
    log_report_line("App crashed :", digits_of(static_cast<uint64_t>(number), 16, digits));
    write_report([number](int fd) {
        const char* name = "unknown";
        for (const FatalSignal& s : kFatalSignals) {
            if (s.number == number)
                name = s.name;
        }
        char text[24];
        bool ok = put(fd, "Signal ");
        ok = put(fd, digits_of(static_cast<uint64_t>(number), 10, text)) && ok;
        ok = put(fd, " (") && ok;
        ok = put(fd, name) && ok;
        return put(fd, ")\n") && ok;
    });
    errno = saved_errno;
    // The handler was reset to the default on entry (SA_RESETHAND); the signal is blocked
    // until the handler returns, then ends the process. A fault of an instruction would
    // come again anyway; a signal sent by another process would not.
    ::raise(number);
}

void on_terminate() {
    char digits[24];
    log_report_line("App crashed :", digits_of(SIGABRT, 16, digits));
    write_report(
        [](int fd) { return put(fd, "Terminate: std::terminate called (uncaught exception)\n"); });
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

bool set_crash_report_file(const std::string& path) {
    if (path.empty() || path.size() >= sizeof g_file_path)
        return false;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : path.substr(0, slash);
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    if (nameAt >= path.size())
        return false;  // a folder, not a file
    // Set at start, before any handler can run; a later change (tests) takes the previous
    // folder out of use first.
    const int previous = g_file_folder.exchange(-1);
    if (previous >= 0)
        ::close(previous);
    std::memcpy(g_file_path, path.c_str(), path.size() + 1);
    g_file_name = g_file_path + nameAt;
    g_file_wanted.store(true);
    const int fd = open_directory(folder);
    if (fd < 0)
        return false;
    g_file_folder.store(fd);
    return true;
}

void set_crash_report_log(CrashReportLogWriter writer) {
    g_log_writer.store(writer);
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
