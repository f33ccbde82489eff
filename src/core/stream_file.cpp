/*
 * Carries stream operations to a file descriptor with no buffer of its own, so each transfer
 * starts at the kernel's file position. The public open methods differ only in their flags and
 * meet in Open, which converts the path, opens it and keeps the descriptor. Transfers and seeks
 * turn a failure into false plus a code in lastError, while the reason for a refused open goes to
 * the platform's last error.
 */
#include "core/stream_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>

#include "platform/last_error.h"
#include "platform/path_codec.h"

namespace r6600 {

// The seeks below pass int64_t offsets to lseek; a 32-bit off_t would cut positions from 2 GiB
// upwards.
static_assert(sizeof(off_t) == 8, "file positions must be 64-bit");

bool native_path(const wchar_t* path, std::string& out) {
    // Text no file name can hold (an embedded zero, a stray surrogate) is refused rather
    // than cut or replaced, which would reach another file.
    if (path != nullptr && platform::path_to_native(path, out))
        return true;
    platform::set_last_error(EINVAL, false);
    return false;
}

int open_stream_file(const wchar_t* path, int flags, bool creates, bool* missing) {
    // Cleared before the name is checked, so a name that cannot be converted is not reported as a
    // missing file.
    if (missing != nullptr)
        *missing = false;
    std::string name;
    if (!native_path(path, name))
        return -1;
    const int fd = platform::open_file(name, flags);
    if (fd < 0) {
        // Copied at once, because a later library call may overwrite errno.
        const int error = errno;
        if (missing != nullptr)
            *missing = error == ENOENT;
        // When the file is being created, a missing entry is a missing parent directory.
        platform::set_last_error(error, creates);
    }
    return fd;
}

Ret read_result(platform::Transfer transfer) {
    switch (transfer) {
        case platform::Transfer::Done:
            return NoError;
        case platform::Transfer::EndOfFile:
            return Eof;
        default:
            return Ret::Read;
    }
}

StreamFile::~StreamFile() {
    Close();
}

bool StreamFile::Open(const wchar_t* path, int flags, bool creates) {
    Close();
    const int fd = open_stream_file(path, flags, creates);
    if (fd < 0) {
        lastError = FileDescriptor;
        return false;
    }
    // Stored only after a successful open; since Close has already run, a failed one leaves fd_ at
    // -1.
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
    // Moves once, unlike O_APPEND: after a later Seek(0), a Write overwrites the start of the
    // file.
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
    // The sign is tested before the cast, which would turn -1 into the largest size_t.
    if (count < 0 ||
        platform::write_fully(fd_, data, static_cast<size_t>(count)) != platform::Transfer::Done) {
        // Qualified, because plain Write names the method inside this class.
        lastError = Ret::Write;
        return false;
    }
    return true;
}

bool StreamFile::Read(void* data, int32_t count) {
    if (count < 0) {
        lastError = Ret::Read;
        return false;
    }
    const Ret r = read_result(platform::read_fully(fd_, data, static_cast<size_t>(count)));
    if (r == NoError)
        return true;
    lastError = r;
    return false;
}

int64_t StreamFile::GetSize() const {
    return fd_ < 0 ? 0 : platform::file_size(fd_);
}

bool StreamFile::Seek(uint64_t position) {
    // A larger value would turn negative as off_t.
    if (position <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        auto target = static_cast<off_t>(position);
        if (::lseek(fd_, target, SEEK_SET) == target)
            return true;
    }
    lastError = Ret::Read;
    return false;
}

bool StreamFile::SeekCur(int64_t offset) {
    // A move to before the start fails and leaves the position alone: SeekCur(-10) at position 4
    // stays at 4.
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
    // A zero move from the current position only reports where the file stands.
    return fd_ < 0 ? -1 : ::lseek(fd_, 0, SEEK_CUR);
}

bool StreamFile::SetSize(int64_t size) {
    return fd_ >= 0 && size >= 0 && platform::set_file_size(fd_, size);
}

}  // namespace r6600
