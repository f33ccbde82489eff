#include "server/server_logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_io.h"

CLogger::~CLogger() {
    Close();
}

void CLogger::Open(const std::string& path, bool deleteFirst) {
    std::lock_guard<std::mutex> guard(lock_);
    path_ = path;
    if (deleteFirst && !path_.empty()) {
        CloseLocked();
        ::unlink(path_.c_str());
    }
    ReopenLocked();
}

void CLogger::Reopen() {
    std::lock_guard<std::mutex> guard(lock_);
    ReopenLocked();
}

void CLogger::Close() {
    std::lock_guard<std::mutex> guard(lock_);
    CloseLocked();
}

std::string CLogger::Path() const {
    std::lock_guard<std::mutex> guard(lock_);
    return path_;
}

void CLogger::Write(const std::string& line) {
    std::lock_guard<std::mutex> guard(lock_);
    const int fd = fd_.load();
    if (fd < 0)
        return;
    const std::string bytes = line + "\r\n";
    (void)platform::write_fully(fd, bytes.data(), bytes.size());
    if (platform::file_size(fd) >= kRolloverBytes)
        RollOverLocked();
}

void CLogger::ReopenLocked() {
    CloseLocked();
    if (path_.empty())
        return;
    int fd;
    do {
        fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
    } while (fd < 0 && errno == EINTR);
    fd_.store(fd);
}

void CLogger::CloseLocked() {
    const int fd = fd_.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

void CLogger::RollOverLocked() {
    CloseLocked();
    const std::string backup = path_ + ".bkp";
    struct stat st {};
    if (::lstat(backup.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        ::unlink(backup.c_str());
    ::rename(path_.c_str(), backup.c_str());
    // Gone already when the rename worked; otherwise the log must not grow on.
    ::unlink(path_.c_str());
    ReopenLocked();
}
