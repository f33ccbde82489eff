#include "platform/shared_memory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace platform {
namespace {

bool in_own_groups(gid_t gid) {
    if (gid == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int read = ::getgroups(count, groups.data());
    for (int i = 0; i < read; ++i) {
        if (groups[static_cast<std::size_t>(i)] == gid)
            return true;
    }
    return false;
}

// A plain object of our user or one of our groups that others cannot write.
bool acceptable(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWOTH) != 0)
        return false;
    return st.st_uid == ::geteuid() || in_own_groups(st.st_gid);
}

}  // namespace

bool is_shared_object_name(const std::string& name) {
    if (name.size() < 2 || name.size() > 255 || name[0] != '/')
        return false;
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] == '/' || name[i] == '\0')
            return false;
    }
    return true;
}

// --- SharedObject -----------------------------------------------------------------

bool SharedObject::Exists(const std::string& name) {
    if (!is_shared_object_name(name))
        return false;
    const int fd = ::shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = acceptable(fd);
    ::close(fd);
    return ok;
}

bool SharedObject::Unlink(const std::string& name) {
    return is_shared_object_name(name) && ::shm_unlink(name.c_str()) == 0;
}

bool SharedObject::Open(const std::string& name, bool write) {
    Close();
    if (!is_shared_object_name(name)) {
        errno = EINVAL;
        return false;
    }
    const int fd = ::shm_open(name.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (!acceptable(fd)) {
        ::close(fd);
        errno = EACCES;
        return false;
    }
    fd_ = fd;
    writable_ = write;
    return true;
}

bool SharedObject::Create(const std::string& name, int64_t size) {
    Close();
    if (!is_shared_object_name(name) || size < 0) {
        errno = EINVAL;
        return false;
    }
    const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                              static_cast<mode_t>(kSharedObjectMode));
    if (fd < 0)
        return false;
    // The umask may have taken group bits away: the mode is set explicitly.
    if (::fchmod(fd, static_cast<mode_t>(kSharedObjectMode)) != 0 ||
        ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        const int error = errno;
        ::close(fd);
        ::shm_unlink(name.c_str());
        errno = error;
        return false;
    }
    fd_ = fd;
    writable_ = true;
    return true;
}

bool SharedObject::OpenOrCreate(const std::string& name) {
    // A name removed between the two attempts is tried again a few times.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (Create(name, 0))
            return true;
        if (errno != EEXIST)
            return false;
        if (Open(name, true))
            return true;
        if (errno != ENOENT)
            return false;
    }
    return false;
}

void SharedObject::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    writable_ = false;
}

int64_t SharedObject::GetSize() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_size);
}

bool SharedObject::IsUnlinked() const {
    struct stat st {};
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 && st.st_nlink == 0;
}

bool SharedObject::ReadAt(void* data, std::size_t count, int64_t offset) const {
    auto* out = static_cast<uint8_t*>(data);
    while (count > 0) {
        const ssize_t n = ::pread(fd_, out, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        count -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

// --- SharedMapping ----------------------------------------------------------------

bool SharedMapping::Map(const SharedObject& object, std::size_t length, bool write) {
    Unmap();
    if (!object.IsOpen() || length == 0 || (write && !object.IsWritable()))
        return false;
    void* address =
        ::mmap(nullptr, length, PROT_READ | (write ? PROT_WRITE : 0), MAP_SHARED, object.fd(), 0);
    if (address == MAP_FAILED)
        return false;
    data_ = static_cast<uint8_t*>(address);
    size_ = length;
    writable_ = write;
    return true;
}

void SharedMapping::Unmap() {
    if (data_ != nullptr)
        ::munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
    writable_ = false;
}

// --- SharedLock -------------------------------------------------------------------

SharedLock::SharedLock(std::string name, bool create) : name_(std::move(name)), create_(create) {
    if (create_)
        object_.OpenOrCreate(name_);
    else
        object_.Open(name_, true);
}

SharedLock::~SharedLock() {
    if (count_ > 0 && object_.IsOpen())
        ::flock(object_.fd(), LOCK_UN);
}

bool SharedLock::Lock() {
    if (!object_.IsOpen())
        return false;
    if (count_ > 0) {
        ++count_;
        return true;
    }
    // The owner of a lock name unlinks it when it shuts down; whoever waited on the old
    // object then moves to the one the name leads to now, so that all users meet again.
    for (int attempt = 0; attempt < 16; ++attempt) {
        while (::flock(object_.fd(), LOCK_EX) != 0) {
            if (errno != EINTR)
                return false;
        }
        if (!object_.IsUnlinked()) {
            count_ = 1;
            return true;
        }
        ::flock(object_.fd(), LOCK_UN);
        if (!(create_ ? object_.OpenOrCreate(name_) : object_.Open(name_, true)))
            return false;
    }
    return false;
}

bool SharedLock::Unlock() {
    if (count_ <= 0)
        return false;
    if (--count_ == 0)
        ::flock(object_.fd(), LOCK_UN);
    return true;
}

}  // namespace platform
