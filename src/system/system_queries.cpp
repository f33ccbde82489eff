#include "system/system_queries.h"

#include "instrument/instrument.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "core/filesystem.h"
#include "platform/last_error.h"
#include "platform/path_codec.h"
#include "platform/process_runner.h"
#include "system/program_log.h"
#include "system/text_helpers.h"
#include "system/utils_error.h"

namespace utils {

namespace {

// The kernel files are small; a larger one is not what we expect to read.
constexpr std::size_t kMaxKernelFileBytes = 16 * 1024 * 1024;
constexpr char kSystemctlPath[] = "/usr/bin/systemctl";

std::wstring& query_root() {
    static std::wstring root = L"/";
    return root;
}

std::wstring below_root(std::wstring_view relative) {
    std::wstring path = query_root();
    if (path.empty() || path.back() != L'/')
        path += L'/';
    path += relative;
    return path;
}

// Reads a whole file of the kernel (whose size stat cannot tell); false with errno kept
// when it cannot be opened or read.
bool read_kernel_file(const std::string& path, std::string& out) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[4096];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > kMaxKernelFileBytes) {
            errno = EFBIG;
            ok = false;
            break;
        }
    }
    int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

bool read_kernel_file(const std::wstring& path, std::string& out) {
    std::string native;
    if (!platform::path_to_native(path, native)) {
        errno = EINVAL;
        return false;
    }
    return read_kernel_file(native, out);
}

std::string without_line_end(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

UtilsErrorWinError read_failure(const std::wstring& text, const std::wstring& path, int code) {
    return UtilsErrorWinError(text, text + L": " + path, static_cast<uint32_t>(code));
}

// --- Processes ---------------------------------------------------------------------

// The process ids listed in /proc, ascending; false with errno kept when /proc cannot be
// read.
bool list_process_ids(std::vector<pid_t>& ids) {
    ids.clear();
    DIR* dir = ::opendir("/proc");
    if (dir == nullptr)
        return false;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        long value = std::strtol(entry->d_name, nullptr, 10);
        if (value > 0 && value <= 0x7FFFFFFF)
            ids.push_back(static_cast<pid_t>(value));
    }
    ::closedir(dir);
    std::sort(ids.begin(), ids.end());
    return true;
}

// The real user id of the process and whether it is a zombie (or dead), from its status
// file.
bool process_status(pid_t pid, uid_t& uid, bool& zombie) {
    std::string status;
    if (!read_kernel_file("/proc/" + std::to_string(pid) + "/status", status))
        return false;
    const std::size_t state = status.find("\nState:");
    zombie = false;
    if (state != std::string::npos) {
        const std::size_t letter = status.find_first_not_of(" \t", state + 7);
        zombie = letter != std::string::npos && (status[letter] == 'Z' || status[letter] == 'X');
    }
    std::size_t line = status.find("\nUid:");
    if (line == std::string::npos)
        return false;
    const char* begin = status.c_str() + line + 5;
    char* end = nullptr;
    unsigned long value = std::strtoul(begin, &end, 10);
    if (end == begin)
        return false;
    uid = static_cast<uid_t>(value);
    return true;
}

std::string base_name_of(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The full path of the process's program file, without a " (deleted)" suffix; empty when
// it cannot be read.
std::string program_file_of(pid_t pid) {
    std::string target(4096, '\0');
    const ssize_t n =
        ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
        return {};
    target.resize(static_cast<std::size_t>(n));
    constexpr std::string_view kDeleted = " (deleted)";
    if (target.ends_with(kDeleted))
        target.resize(target.size() - kDeleted.size());
    return target;
}

// The name of the process's program. The short name of "comm" is never used: the kernel
// cuts it to 15 bytes.
bool process_name(pid_t pid, std::wstring& name) {
    std::string program = base_name_of(program_file_of(pid));
    if (program.empty()) {
        std::string command_line;
        if (!read_kernel_file("/proc/" + std::to_string(pid) + "/cmdline", command_line))
            return false;
        program = base_name_of(std::string_view(command_line.c_str()));
    }
    if (program.empty())
        return false;
    name = platform::path_from_native(program);
    return true;
}

// What a process's program is compared with: a full path (the text holds "/"), exactly
// and also in its resolved form, or a bare name, without regard to case.
struct ProgramMatch {
    explicit ProgramMatch(const std::wstring& program) : bare(program) {
        if (program.find(L'/') == std::wstring::npos)
            return;
        bare.clear();
        if (!platform::path_to_native(program, path))
            return;
        char resolved_path[PATH_MAX];
        if (::realpath(path.c_str(), resolved_path) != nullptr)
            resolved = resolved_path;
    }
    bool Matches(pid_t pid) const {
        if (!bare.empty()) {
            std::wstring name;
            return process_name(pid, name) && equal_no_case(name, bare);
        }
        if (path.empty())
            return false;
        const std::string file = program_file_of(pid);
        return !file.empty() && (file == path || file == resolved);
    }

    std::wstring bare;     // a bare name, or empty
    std::string path;      // a full path, or empty
    std::string resolved;  // the full path with its links resolved, or empty
};

// The process is a living one of the own user and runs the program.
bool is_own_process_running(pid_t pid, const ProgramMatch& program) {
    uid_t uid = 0;
    bool zombie = false;
    if (!process_status(pid, uid, zombie) || uid != ::getuid() || zombie)
        return false;
    return program.Matches(pid);
}

// The first matching process in ascending id order: 1 found, 0 none, -1 no process list
// (errno kept).
int find_process(const ProgramMatch& program, pid_t& found) {
    std::vector<pid_t> ids;
    if (!list_process_ids(ids))
        return -1;
    for (pid_t pid : ids) {
        if (is_own_process_running(pid, program)) {
            found = pid;
            return 1;
        }
    }
    return 0;
}

// --- Shutdown ----------------------------------------------------------------------

int run_command(const std::string& program, const std::vector<std::string>& argv) {
    platform::ProcessRequest request;
    request.program = program;
    request.argv = argv;
    const platform::ProcessResult result = platform::run_process(request);
    switch (result.outcome) {
        case platform::ProcessResult::Outcome::Exited:
            return result.exitCode == 0 ? 0 : EPERM;
        case platform::ProcessResult::Outcome::Signalled:
        case platform::ProcessResult::Outcome::TimedOut:
            return EPERM;
        default:
            return result.error;
    }
}

ShutdownLauncher g_launcher = run_command;

}  // namespace

std::wstring set_system_query_root(const std::wstring& root) {
    std::wstring previous = query_root();
    query_root() = root;
    return previous;
}

ShutdownLauncher set_shutdown_launcher(ShutdownLauncher launcher) {
    ShutdownLauncher previous = g_launcher;
    g_launcher = launcher != nullptr ? launcher : run_command;
    return previous;
}

std::wstring computer_model() {
    try {
        const std::wstring directory = below_root(L"sys/class/dmi/id");
        if (!r6600::is_directory(directory))
            throw read_failure(L"Query of the DMI identification failed", directory, ENOENT);
        std::wstring result;
        for (const wchar_t* field : {L"sys_vendor", L"product_name"}) {
            std::string value;
            if (read_kernel_file(directory + L"/" + field, value))
                result += platform::path_from_native(without_line_end(value));
        }
        return result;
    } catch (const UtilsErrorUserAbort&) {
        throw;
    } catch (const UtilsError& error) {
        throw UtilsError::Wrap(L"Failed getting computer model", L"", error);
    }
}

std::wstring processor_name() {
    try {
        const std::wstring path = below_root(L"proc/cpuinfo");
        std::string info;
        if (!read_kernel_file(path, info))
            throw read_failure(L"Query of the processor information failed", path, errno);
        std::wstring result;
        std::size_t begin = 0;
        while (begin < info.size()) {
            std::size_t end = info.find('\n', begin);
            if (end == std::string::npos)
                end = info.size();
            std::string_view line(info.data() + begin, end - begin);
            begin = end + 1;
            if (!line.starts_with("model name"))
                continue;
            std::size_t colon = line.find(':');
            if (colon == std::string_view::npos)
                continue;
            result = trim(platform::path_from_native(line.substr(colon + 1)));
        }
        return result;
    } catch (const UtilsErrorUserAbort&) {
        throw;
    } catch (const UtilsError& error) {
        throw UtilsError::Wrap(L"Failed getting CPU", L"", error);
    }
}

bool is_process_running(const std::wstring& name) {
    pid_t pid = 0;
    return find_process(ProgramMatch(name), pid) == 1;
}

ProcessLookup open_own_process(const std::wstring& program, ProcessHandle& handle) {
    handle.Close();
    const ProgramMatch match(program);
    pid_t pid = 0;
    const int found = find_process(match, pid);
    if (found < 0)
        return ProcessLookup::NoProcessList;
    if (found == 0)
        return ProcessLookup::NotFound;
    // The descriptor keeps addressing this process even if it ends and its id is given to
    // another; the process is checked again once it is held.
    if (handle.Open(pid) && !is_own_process_running(pid, match)) {
        handle.Close();
        errno = ESRCH;
    }
    return handle.IsOpen() ? ProcessLookup::Opened : ProcessLookup::OpenFailed;
}

bool terminate_process_by_name(const std::wstring& name) {
    ProgramLog().Log(0, L"TerminateProcess %s", name);
    ProcessHandle process;
    switch (open_own_process(name, process)) {
        case ProcessLookup::NoProcessList:
            platform::record_last_error(false);
            ProgramLog().LogLastError(L"TerminateProcess: error while creating snapshot");
            return false;
        case ProcessLookup::NotFound:
            ProgramLog().Log(0, L"TerminateProcess: process not found");
            return false;
        case ProcessLookup::OpenFailed:
            platform::record_last_error(false);
            ProgramLog().LogLastError(L"TerminateProcess: error while opening process");
            return true;
        case ProcessLookup::Opened:
            break;
    }
    if (process.Terminate()) {
        ProgramLog().Log(0, L"TerminateProcess: ok");
    } else {
        platform::record_last_error(false);
        ProgramLog().LogLastError(L"TerminateProcess: error while terminating process");
    }
    return true;
}

void system_shutdown(bool reboot) {
    ProgramLog().Log(0, L"System Shutdown: reboot = %d", reboot ? 1 : 0);
    const std::vector<std::string> argv{"systemctl", reboot ? "reboot" : "poweroff"};
    int error = g_launcher(kSystemctlPath, argv);
    if (error != 0)
        log_error_code(static_cast<uint32_t>(error), L"Error while InitiateSystemShutdown");
}

}  // namespace utils

namespace utils {

void install_machine_identity_queries() {
    MachineIdentityQueries queries;
    queries.processorName = &processor_name;
    queries.computerModel = &computer_model;
    set_machine_identity_queries(queries);
}

}  // namespace utils
