#pragma once
// A safe replacement of a file killed at its one moment without a file under the target's
// name: between the renames, when the old file has its ".bck" name and the new one is
// whole as ".tmp". What a power cut or a crash at that moment leaves on the disc.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "core/safe_change.h"
#include "platform/code_page.h"
#include "platform/file_replace.h"

namespace test {

// r6600::replace_file_safe (source, target) in a child process that is killed (SIGKILL)
// between the two renames. True when the child died there.
inline bool kill_between_renames(const std::filesystem::path& source,
                                 const std::filesystem::path& target) {
    const pid_t child = ::fork();
    if (child == 0) {
        platform::set_between_renames_hook([] { ::raise(SIGKILL); });
        r6600::replace_file_safe(platform::from_utf8(source.string()),
                                 platform::from_utf8(target.string()), nullptr);
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace test
