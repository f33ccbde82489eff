/*
 * Puts the stream interface over a C FILE, whose buffer gathers small reads and writes. The open
 * methods pass their fopen mode to Open, and the seeks meet in SeekTo. Because C allows no direct
 * switch between reading and writing on one FILE, direction_ remembers the last kind of transfer:
 * Read and Write go through Turn before touching the data, and a successful seek or a Close resets
 * it.
 */
#include "core/stream_file_buffered.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <string>

#include "core/stream_file.h"
#include "platform/last_error.h"

namespace r6600 {

StreamFileBuffered::~StreamFileBuffered() {
    Close();
}

bool StreamFileBuffered::Open(const wchar_t* path, const char* mode, bool creates) {
    Close();
    std::string name;
    if (!native_path(path, name)) {
        lastError = FileDescriptor;
        return false;
    }
    file_ = std::fopen(name.c_str(), mode);
    if (file_ == nullptr) {
        // When the file is being created, a missing entry is a missing parent directory.
        platform::record_last_error(creates);
        lastError = FileDescriptor;
        return false;
    }
    return true;
}

// "e" is the C library's close-on-exec flag.
bool StreamFileBuffered::OpenRead(const wchar_t* path) {
    return Open(path, "rbe", false);
}

bool StreamFileBuffered::OpenReadWrite(const wchar_t* path) {
    return Open(path, "r+be", false);
}

bool StreamFileBuffered::OpenAppend(const wchar_t* path) {
    // In this mode each write lands at the end of the file, even after a Seek elsewhere, and reads
    // fail.
    return Open(path, "abe", true);
}

bool StreamFileBuffered::Create(const wchar_t* path) {
    // The mode is write-only, so a Read on this stream fails with 25.
    return Open(path, "wbe", true);
}

bool StreamFileBuffered::Close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    // Direction belongs to the open file; the next one starts without a pending turn.
    direction_ = Direction::None;
    return true;
}

bool StreamFileBuffered::IsOpen() {
    if (file_ != nullptr)
        return true;
    lastError = FileDescriptor;
    return false;
}

bool StreamFileBuffered::Flush() {
    // Hands buffered bytes to the system but does not wait for the disk, as the fsync in
    // StreamFile does.
    return file_ != nullptr && std::fflush(file_) == 0;
}

// Seeks by zero only on a real change: in Write, Write, Read the first two calls just record
// Writing, and the third seeks before reading.
void StreamFileBuffered::Turn(Direction next) {
    // A read after a write, or a write after a read, needs a seek in between.
    if (direction_ != Direction::None && direction_ != next)
        ::fseeko(file_, 0, SEEK_CUR);
    direction_ = next;
}

bool StreamFileBuffered::Write(const void* data, int32_t count) {
    if (file_ == nullptr || count < 0) {
        lastError = Ret::Write;
        return false;
    }
    Turn(Direction::Writing);
    auto n = static_cast<size_t>(count);
    // With an element size of 1 the result counts bytes, so a partial write shows as less than n
    // and a count of 0 succeeds.
    if (std::fwrite(data, 1, n, file_) == n)
        return true;
    lastError = Ret::Write;
    return false;
}

bool StreamFileBuffered::Read(void* data, int32_t count) {
    if (file_ == nullptr || count < 0) {
        lastError = Ret::Read;
        return false;
    }
    Turn(Direction::Reading);
    // Each read is judged by its own outcome, not by flags left from an earlier one.
    std::clearerr(file_);
    auto n = static_cast<size_t>(count);
    if (std::fread(data, 1, n, file_) == n)
        return true;
    // Asking for 10 bytes with 4 left copies those 4 and gives Eof; a short read without the end
    // flag is an error.
    lastError = std::feof(file_) ? Eof : Ret::Read;
    return false;
}

int64_t StreamFileBuffered::GetSize() const {
    if (file_ == nullptr)
        return 0;
    struct stat st;
    if (::fstat(fileno(file_), &st) != 0)
        return -1;
    return st.st_size;
}

bool StreamFileBuffered::SeekTo(int64_t offset, int whence) {
    if (file_ != nullptr && ::fseeko(file_, offset, whence) == 0) {
        // The seek itself permits either direction next, so Turn need not add another; a failed
        // seek keeps the old direction.
        direction_ = Direction::None;
        return true;
    }
    lastError = Ret::Read;
    return false;
}

bool StreamFileBuffered::Seek(uint64_t position) {
    // Refused before the cast, which would make such a position negative.
    if (position > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        lastError = Ret::Read;
        return false;
    }
    return SeekTo(static_cast<int64_t>(position), SEEK_SET);
}

bool StreamFileBuffered::SeekCur(int64_t offset) {
    return SeekTo(offset, SEEK_CUR);
}

bool StreamFileBuffered::SeekEnd(int64_t offset) {
    return SeekTo(offset, SEEK_END);
}

bool StreamFileBuffered::Rewind() {
    return Seek(0);
}

int64_t StreamFileBuffered::Tell() const {
    return file_ == nullptr ? -1 : ::ftello(file_);
}

bool StreamFileBuffered::SetSize(int64_t size) {
    if (file_ == nullptr || size < 0)
        return false;
    int r;
    // Repeats the call only when a signal interrupted it; other failures return false, with
    // lastError untouched.
    do {
        r = ::ftruncate(fileno(file_), size);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

}  // namespace r6600
