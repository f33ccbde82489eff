#include "core/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <string>

#include "core/stream_file.h"  // native_path
#include "platform/last_error.h"

namespace r6600 {

namespace {

constexpr std::size_t kMaxBytes = static_cast<std::size_t>(std::numeric_limits<int32_t>::max());
constexpr std::size_t kBlockBytes = std::size_t{1} << 16;

WholeFile unreadable(Ret code, int errno_value) {
    platform::set_last_error(errno_value, false);
    WholeFile result;
    result.state = FileRead::Unreadable;
    result.code = code;
    return result;
}

}  // namespace

WholeFile read_whole_file(std::wstring_view path) {
    std::string native;
    if (!native_path(std::wstring(path).c_str(), native))
        return unreadable(FileDescriptor, EINVAL);
    int fd;
    do {
        fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Only a missing entry is known not to hold a save; anything else may be passing.
        WholeFile result = unreadable(FileDescriptor, errno);
        if (platform::last_error().errno_value == ENOENT)
            result.state = FileRead::Missing;
        return result;
    }

    WholeFile result;
    struct stat st {};
    int failure = 0;
    if (::fstat(fd, &st) != 0) {
        failure = errno;
    } else if (S_ISDIR(st.st_mode)) {
        failure = EISDIR;  // not every file system fails the read of a folder
    } else if (static_cast<uint64_t>(st.st_size) > kMaxBytes) {
        failure = EFBIG;
    } else {
        result.bytes.reserve(static_cast<std::size_t>(st.st_size) + kBlockBytes);
        // Up to the end as it is now: a file that grows or shrinks meanwhile is read as the
        // reading finds it.
        for (;;) {
            const std::size_t done = result.bytes.size();
            result.bytes.resize(done + kBlockBytes);
            const ssize_t n = ::read(fd, result.bytes.data() + done, kBlockBytes);
            if (n < 0 && errno == EINTR) {
                result.bytes.resize(done);
                continue;
            }
            if (n <= 0) {
                result.bytes.resize(done);
                if (n < 0)
                    failure = errno;
                break;
            }
            result.bytes.resize(done + static_cast<std::size_t>(n));
            if (result.bytes.size() > kMaxBytes) {
                failure = EFBIG;
                break;
            }
        }
    }
    ::close(fd);
    if (failure != 0)
        return unreadable(Read, failure);
    result.state = FileRead::Read;
    result.code = NoError;
    return result;
}

}  // namespace r6600
