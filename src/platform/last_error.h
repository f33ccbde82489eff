#pragma once
// The calling thread's last system error, in place of GetLastError.
//
// errno alone cannot say what Windows' codes said: ENOENT is "path not found" only
// where it stands for a missing parent directory (mkdir, creating a file, a rename's
// target), and "file not found" where the entry itself is missing. So the failing call
// records its error right away, saying which meaning applies; readers such as
// r6600::last_error_to_ret look at the record, never at errno.

#include <cstdint>

namespace platform {

enum class SystemError {
    None,
    PathNotFound,   // a parent directory is missing
    FileNotFound,   // the entry itself is missing
    AlreadyExists,  // EEXIST
    DiskFull,       // ENOSPC, EDQUOT
    InvalidName,    // EINVAL, EILSEQ, ENAMETOOLONG on a name
    AccessDenied,   // EACCES, EPERM, EROFS
    Other,
};

struct LastError {
    SystemError kind = SystemError::None;
    int errno_value = 0;
};

// Classifies an errno value. enoent_means_missing_parent tells what ENOENT means for
// the call that failed.
SystemError classify_errno(int errno_value, bool enoent_means_missing_parent);

// Records errno (read first, before anything can change it) as the thread's last error.
void record_last_error(bool enoent_means_missing_parent);
// Records a given errno value.
void set_last_error(int errno_value, bool enoent_means_missing_parent);
// Puts back a record taken earlier (after steps that may have recorded errors of their own).
void set_last_error(const LastError& error);
void clear_last_error();
LastError last_error();

}  // namespace platform
