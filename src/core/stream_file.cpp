#include "core/stream_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>

#include "platform/last_error.h"
#include "platform/path_codec.h"

namespace r6600 {

static_assert(sizeof(off_t) == 8, "file positions must be 64-bit");

bool native_path(const wchar_t* path, std::string& out) {
    // Text no file name can hold (an embedded zero, a stray surrogate) is refused rather
    // than cut or replaced, which would reach another file.
    if (path != nullptr && platform::path_to_native(path, out))
        return true;
    platform::set_last_error(EINVAL, false);
    return false;
}

StreamFile::~StreamFile() {
    Close();
}

bool StreamFile::Open(const wchar_t* path, int flags, bool creates) {
    Close();
    std::string name;
    if (!native_path(path, name)) {
        lastError = FileDescriptor;
        return false;
    }
    int fd;
    do {
        fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // When the file is being created, a missing entry is a missing parent directory.
        platform::record_last_error(creates);
        lastError = FileDescriptor;
        return false;
    }
    fd_ = fd;
    return true;
}

bool StreamFile::OpenRead(const wchar_t* path) {
    return Open(path, O_RDONLY, false);
}

bool StreamFile::OpenReadWrite(const wchar_t* path) {
    return Open(path, O_RDWR, false);
}

bool StreamFile::OpenOrCreate(const wchar_t* path) {
    return Open(path, O_RDWR | O_CREAT, true);
}

bool StreamFile::OpenAppend(const wchar_t* path) {
    if (!Open(path, O_RDWR | O_CREAT, true))
        return false;
    SeekEnd(0);
    return true;
}

bool StreamFile::Create(const wchar_t* path) {
    return Open(path, O_RDWR | O_CREAT | O_TRUNC, true);
}

bool StreamFile::Close() {
    if (fd_ >= 0) {
        // Not retried on EINTR: on Linux the descriptor is released either way.
        ::close(fd_);
        fd_ = -1;
    }
    return true;
}

bool StreamFile::IsOpen() {
    if (fd_ >= 0)
        return true;
    lastError = FileDescriptor;
    return false;
}

bool StreamFile::Flush() {
    return fd_ >= 0 && ::fsync(fd_) == 0;
}

bool StreamFile::Write(const void* data, int32_t count) {
    if (count < 0) {
        lastError = Ret::Write;
        return false;
    }
    auto* bytes = static_cast<const uint8_t*>(data);
    size_t left = static_cast<size_t>(count);
    while (left > 0) {
        ssize_t n = ::write(fd_, bytes, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            lastError = Ret::Write;
            return false;
        }
        bytes += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool StreamFile::Read(void* data, int32_t count) {
    if (count < 0) {
        lastError = Ret::Read;
        return false;
    }
    auto* bytes = static_cast<uint8_t*>(data);
    size_t left = static_cast<size_t>(count);
    while (left > 0) {
        ssize_t n = ::read(fd_, bytes, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            lastError = Ret::Read;
            return false;
        }
        if (n == 0) {
            lastError = Eof;
            return false;
        }
        bytes += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

int64_t StreamFile::GetSize() const {
    if (fd_ < 0)
        return 0;
    struct stat st;
    if (::fstat(fd_, &st) != 0)
        return -1;
    return st.st_size;
}

bool StreamFile::Seek(uint64_t position) {
    if (position <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        auto target = static_cast<off_t>(position);
        if (::lseek(fd_, target, SEEK_SET) == target)
            return true;
    }
    lastError = Ret::Read;
    return false;
}

bool StreamFile::SeekCur(int64_t offset) {
    if (::lseek(fd_, offset, SEEK_CUR) >= 0)
        return true;
    lastError = Ret::Read;
    return false;
}

bool StreamFile::SeekEnd(int64_t offset) {
    if (::lseek(fd_, offset, SEEK_END) >= 0)
        return true;
    lastError = Ret::Read;
    return false;
}

bool StreamFile::Rewind() {
    return Seek(0);
}

int64_t StreamFile::Tell() const {
    return fd_ < 0 ? -1 : ::lseek(fd_, 0, SEEK_CUR);
}

bool StreamFile::SetSize(int64_t size) {
    if (fd_ < 0 || size < 0)
        return false;
    int r;
    do {
        r = ::ftruncate(fd_, size);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

}  // namespace r6600
