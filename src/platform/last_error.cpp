#include "platform/last_error.h"

#include <cerrno>

namespace platform {

namespace {
thread_local LastError t_last_error;
}

SystemError classify_errno(int e, bool enoent_means_missing_parent) {
    switch (e) {
        case 0: return SystemError::None;
        case ENOENT:
        case ENOTDIR:
            if (e == ENOTDIR || enoent_means_missing_parent) return SystemError::PathNotFound;
            return SystemError::FileNotFound;
        case EEXIST:
        case ENOTEMPTY: return e == EEXIST ? SystemError::AlreadyExists : SystemError::Other;
        case ENOSPC:
        case EDQUOT: return SystemError::DiskFull;
        case EINVAL:
        case EILSEQ:
        case ENAMETOOLONG: return SystemError::InvalidName;
        case EACCES:
        case EPERM:
        case EROFS: return SystemError::AccessDenied;
        default: return SystemError::Other;
    }
}

void record_last_error(bool enoent_means_missing_parent) {
    int e = errno;
    set_last_error(e, enoent_means_missing_parent);
}

void set_last_error(int errno_value, bool enoent_means_missing_parent) {
    t_last_error.errno_value = errno_value;
    t_last_error.kind = classify_errno(errno_value, enoent_means_missing_parent);
}

void set_last_error(const LastError& error) { t_last_error = error; }

void clear_last_error() { t_last_error = LastError{}; }

LastError last_error() { return t_last_error; }

}  // namespace platform
