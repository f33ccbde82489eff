/*
 * Runs every replacement through replace_in, which takes names relative to a descriptor and
 * flushes the folder through another. The path form finds and opens the target's folder first, the
 * wide form converts its names and calls the path form, and replace_file_at uses the caller's
 * descriptor for both purposes. Failures are recorded at the point where they occur, before later
 * calls can change errno.
 */
#include "platform/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/last_error.h"
#include "platform/path_codec.h"

namespace platform {

namespace {

// A plain global read without a lock by each replacement that has an old name.
BetweenRenamesHook g_betweenRenames = nullptr;

bool flush_descriptor(int fd) {
    int r;
    do {
        r = ::fsync(fd);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

// The four steps; names are taken relative to names_at (AT_FDCWD or the folder), the folder
// itself is flushed through folder.
Replaced replace_in(int names_at, int folder, const std::string& temp, const std::string& target,
                    const std::string& old) {
    const int fd = ::openat(names_at, temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        record_last_error(false);
        return Replaced::NotFlushed;
    }
    const bool flushed = flush_descriptor(fd);
    // Recorded before close, which may overwrite errno.
    if (!flushed)
        record_last_error(false);
    ::close(fd);
    if (!flushed)
        return Replaced::NotFlushed;

    // ENOENT means there is no target yet, as on a first save, so the replacement goes on without
    // an old file.
    if (!old.empty() && ::renameat(names_at, target.c_str(), names_at, old.c_str()) != 0 &&
        errno != ENOENT) {
        record_last_error(false);
        return Replaced::OldNotMoved;
    }
    if (!old.empty() && g_betweenRenames != nullptr)
        g_betweenRenames();
    if (::renameat(names_at, temp.c_str(), names_at, target.c_str()) != 0) {
        record_last_error(false);
        return Replaced::NotRenamed;
    }
    // By now the new file already has the target's name, so a failure here leaves the new content
    // visible, with only its durability in doubt.
    if (!flush_descriptor(folder) && errno != EINVAL && errno != ENOTSUP) {
        record_last_error(false);
        return Replaced::FolderNotFlushed;
    }
    return Replaced::Done;
}

}  // namespace

void set_between_renames_hook(BetweenRenamesHook hook) {
    g_betweenRenames = hook;
}

Replaced replace_file(const std::string& temp, const std::string& target, const std::string& old) {
    // The folder is the text before the last slash: "a/b" gives "a", "/b" gives "/", and a bare
    // "b" gives ".".
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : target.substr(0, slash);
    // Opened before anything changes: without it the renames could not be made durable.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        record_last_error(true);
        return Replaced::NotFlushed;
    }
    const Replaced result = replace_in(AT_FDCWD, fd, temp, target, old);
    ::close(fd);  // the recorded error stays: it is the thread's record, not errno
    return result;
}

Replaced replace_file(std::wstring_view temp, std::wstring_view target, std::wstring_view old) {
    // All three names are converted before any file is touched, so a bad one changes nothing on
    // disc.
    std::string native_temp, native_target, native_old;
    if (!path_to_native(temp, native_temp) || !path_to_native(target, native_target) ||
        !path_to_native(old, native_old)) {
        set_last_error(EILSEQ, false);
        return Replaced::NotFlushed;
    }
    return replace_file(native_temp, native_target, native_old);
}

Replaced replace_file_at(int folder, const std::string& temp, const std::string& target,
                         const std::string& old) {
    return replace_in(folder, folder, temp, target, old);
}

}  // namespace platform
