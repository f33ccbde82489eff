#include "system/command_file_runner.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "core/log_sink.h"
#include "core/paths.h"
#include "core/stream_file.h"
#include "system/system_error_texts.h"

extern char** environ;

namespace {

// The started program, or 0 when it is not a regular file or could not be started.
pid_t spawn_command_file(const std::wstring& path, const std::wstring& workingDir,
                         const std::vector<std::wstring>& arguments) {
    std::string file;
    std::string directory;
    if (!r6600::native_path(path.c_str(), file) ||
        !r6600::native_path(workingDir.c_str(), directory))
        return 0;
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        utils::log_format(L"\"%s\" is not a regular file", path);
        return 0;
    }
    std::vector<std::string> words = {file};
    for (const std::wstring& argument : arguments) {
        std::string word;
        r6600::native_path(argument.c_str(), word);
        words.push_back(word);
    }
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, file.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        utils::log_format(L"Cannot start \"%s\" (%d: %s)", path, failed,
                          utils::system_error_text(static_cast<uint32_t>(failed)));
        return 0;
    }
    return pid;
}

int wait_for_end(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int run_command_file(const std::wstring& path, const std::wstring& workingDir,
                     const std::vector<std::wstring>& arguments) {
    const pid_t pid = spawn_command_file(path, workingDir, arguments);
    return pid == 0 ? -1 : wait_for_end(pid);
}

bool start_command_file(const std::wstring& path, const std::wstring& workingDir,
                        const std::vector<std::wstring>& arguments) {
    const pid_t pid = spawn_command_file(path, workingDir, arguments);
    if (pid == 0)
        return false;
    const std::wstring name = r6600::file_name(path);
    std::thread([pid, name] {
        const int code = wait_for_end(pid);
        utils::log_format(L"\"%s\" returned %d", name, code);
    }).detach();
    return true;
}
