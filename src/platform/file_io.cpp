/*
 * Turns single POSIX calls into operations that finish or report why not. Both transfer loops move
 * the data pointer, the remaining count and any given offset forward together after each call, so
 * a repeat resumes exactly where the last one stopped. A count of 0 is Done without a system call.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

static_assert(sizeof(off_t) == 8, "file positions must be 64-bit");

int open_file(const std::string& native_path, int flags) {
    int fd;
    do {
        fd = ::open(native_path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

Transfer read_fully(int fd, void* data, std::size_t count, int64_t* offset) {
    auto* bytes = static_cast<uint8_t*>(data);
    while (count > 0) {
        const ssize_t n =
            offset != nullptr ? ::pread(fd, bytes, count, *offset) : ::read(fd, bytes, count);
        // An interrupted call returns -1 only if it moved nothing, so repeating it with unchanged
        // arguments loses no bytes.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Transfer::Failed;
        // Bytes read before the end stay in the buffer; a given offset shows how many arrived.
        if (n == 0)
            return Transfer::EndOfFile;
        bytes += n;
        count -= static_cast<std::size_t>(n);
        if (offset != nullptr)
            *offset += n;
    }
    return Transfer::Done;
}

Transfer write_fully(int fd, const void* data, std::size_t count, int64_t* offset) {
    auto* bytes = static_cast<const uint8_t*>(data);
    while (count > 0) {
        const ssize_t n =
            offset != nullptr ? ::pwrite(fd, bytes, count, *offset) : ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure here, since retrying a write that makes no progress could loop
        // forever.
        if (n <= 0)
            return Transfer::Failed;
        bytes += n;
        count -= static_cast<std::size_t>(n);
        if (offset != nullptr)
            *offset += n;
    }
    return Transfer::Done;
}

bool set_file_size(int fd, int64_t size) {
    int r;
    do {
        r = ::ftruncate(fd, size);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

int64_t file_size(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return -1;
    return st.st_size;
}

}  // namespace platform
