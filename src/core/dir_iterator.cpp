/*
 * Wraps opendir and readdir as a walk that the caller steps. Open takes the directory handle, and
 * Next overwrites the one entry record and path, so a caller copies what it keeps. The handle is
 * released at the end of the listing, on a read error, on reopening and on destruction. A null
 * handle means no walk is running; the failure flag tells an error from a normal end.
 */
#include "core/dir_iterator.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "platform/last_error.h"
#include "platform/path_codec.h"

namespace r6600 {

FILETIME filetime_from_timespec(const struct timespec& t) {
    // Seconds from 1601 to 1970.
    constexpr int64_t kEpochSeconds =
        static_cast<int64_t>(platform::kFiletimeUnixEpoch / platform::kFiletimeUnitsPerSecond);
    if (t.tv_sec < -kEpochSeconds)
        return 0;
    // tv_nsec counts up from tv_sec even before 1970, so it is added in either case; 250 ns adds 2
    // units.
    return static_cast<FILETIME>(t.tv_sec + kEpochSeconds) * kFiletimeUnitsPerSecond +
           static_cast<FILETIME>(t.tv_nsec / 100);
}

DirIterator::~DirIterator() {
    Close();
}

void DirIterator::Close() {
    if (handle_ != nullptr)
        closedir(handle_);
    handle_ = nullptr;
}

void DirIterator::Open(std::wstring_view directory) {
    Close();
    directory_ = directory;
    failed_ = false;
    data_ = FindData{};
    path_.clear();
    std::string native;
    if (!platform::path_to_native(directory, native)) {
        platform::set_last_error(EILSEQ, false);
        failed_ = true;
        return;
    }
    handle_ = opendir(native.c_str());
    if (handle_ == nullptr) {
        platform::record_last_error(false);
        failed_ = true;
    }
}

bool DirIterator::Next() {
    if (handle_ == nullptr)
        return false;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno tells them apart, so it
        // must be 0 before the call.
        errno = 0;
        dirent* d = readdir(handle_);
        if (d == nullptr) {
            if (errno != 0) {
                // Recorded before Close, because closedir may change errno.
                platform::record_last_error(false);
                failed_ = true;
            }
            Close();
            return false;
        }
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0)
            continue;

        data_ = FindData{};
        data_.name = platform::path_from_native(d->d_name);
        path_ = directory_;
        if (!path_.empty() && path_.back() != L'/')
            path_ += L'/';
        path_ += data_.name;

        struct stat st {};
        // Looked up relative to the open handle, not through path_. If it fails, the entry is
        // still returned, with type Missing, size 0 and time 0.
        if (fstatat(dirfd(handle_), d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISREG(st.st_mode)) {
                data_.type = EntryType::File;
                data_.size = static_cast<uint64_t>(st.st_size);
            } else if (S_ISDIR(st.st_mode)) {
                data_.type = EntryType::Directory;
            } else if (S_ISLNK(st.st_mode)) {
                data_.type = EntryType::Link;
            } else {
                data_.type = EntryType::Other;
            }
            data_.lastWriteTime = filetime_from_timespec(st.st_mtim);
        }
        return true;
    }
}

}  // namespace r6600
