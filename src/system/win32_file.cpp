#include "system/win32_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

#include "platform/code_page.h"
#include "core/log_sink.h"

Win32File::~Win32File() {
    Close();
}

bool Win32File::Open(const std::wstring& path, uint32_t desiredAccess, uint32_t /*shareMode*/,
                     uint32_t creationDisposition) {
    Close();
    int flags = O_CLOEXEC;
    const bool reads = (desiredAccess & kGenericRead) != 0;
    const bool writes = (desiredAccess & kGenericWrite) != 0;
    flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
    switch (creationDisposition) {
        case kCreateNew:
            flags |= O_CREAT | O_EXCL;
            break;
        case kCreateAlways:
            flags |= O_CREAT | O_TRUNC;
            break;
        case kOpenAlways:
            flags |= O_CREAT;
            break;
        case kTruncateExisting:
            flags |= O_TRUNC;
            break;
        default:
            break;  // kOpenExisting
    }
    int fd;
    do {
        fd = ::open(platform::to_utf8(path).c_str(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        utils::log_format(L"File open error %s %d", path, errno);
        return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
}

bool Win32File::Close() {
    if (fd_ < 0)
        return true;
    const int fd = fd_;
    fd_ = -1;
    // Linux releases the descriptor even when close reports EINTR: never retry.
    if (::close(fd) != 0) {
        utils::log_format(L"File close error %s %d", path_, errno);
        return false;
    }
    return true;
}

bool Win32File::Read(void* buffer, uint32_t count) {
    auto* bytes = static_cast<char*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd_, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            utils::log_format(L"File read error %s %d", path_, errno);
            return false;
        }
        if (n == 0)
            return false;
        done += static_cast<uint32_t>(n);
    }
    return true;
}

bool Win32File::Write(const void* buffer, uint32_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            utils::log_format(L"File write error %s %d", path_, errno);
            return false;
        }
        if (n == 0)
            return false;
        done += static_cast<uint32_t>(n);
    }
    return true;
}

bool Win32File::Seek(int64_t distance, uint32_t moveMethod) {
    const int whence = moveMethod == kCurrent ? SEEK_CUR : moveMethod == kEnd ? SEEK_END : SEEK_SET;
    if (::lseek(fd_, static_cast<off_t>(distance), whence) < 0) {
        utils::log_format(L"File seek error %s %d", path_, errno);
        return false;
    }
    return true;
}

bool Win32File::Flush() {
    if (::fsync(fd_) != 0) {
        utils::log_format(L"File flush error %s %d", path_, errno);
        return false;
    }
    return true;
}

double max_abs_complex(const std::complex<double>* values, int32_t count) {
    double largest = 0.0;
    for (int32_t i = 0; i < count; ++i)
        largest = std::fmax(largest, std::hypot(values[i].real(), values[i].imag()));
    return largest;
}
