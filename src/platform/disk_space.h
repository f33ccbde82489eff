#pragma once
// Free and total bytes of the volume that holds a path, in place of
// GetDiskFreeSpaceExW; replaceable so that tests can give exact byte counts.
//
// The system source asks statvfs: free = f_bavail x f_frsize (the bytes the calling
// user may still write), total = f_blocks x f_frsize. A failure is recorded as the
// thread's last error (platform/last_error.h). The source in force may be read from any
// thread; set_disk_space_source is for test set-up only.

#include <cstdint>
#include <mutex>
#include <string_view>

namespace platform {

struct DiskSpace {
    uint64_t free_bytes = 0;   // available to the caller
    uint64_t total_bytes = 0;  // size of the volume
};

class DiskSpaceSource {
  public:
    virtual ~DiskSpaceSource() = default;
    // The space of the volume holding path (a file or a directory). False on failure,
    // with the last error recorded.
    virtual bool Query(std::wstring_view path, DiskSpace& out) = 0;
};

// statvfs of the path.
class SystemDiskSpace final : public DiskSpaceSource {
  public:
    bool Query(std::wstring_view path, DiskSpace& out) override;
};

// The same answer for every path, or a failure. Thread-safe.
class FixedDiskSpace final : public DiskSpaceSource {
  public:
    explicit FixedDiskSpace(uint64_t free_bytes = 0, uint64_t total_bytes = 0);
    bool Query(std::wstring_view path, DiskSpace& out) override;

    void Set(uint64_t free_bytes, uint64_t total_bytes);
    // Makes every query fail (with EIO as the last error) until Set is called.
    void SetFailing();

  private:
    std::mutex lock_;
    DiskSpace space_;
    bool failing_ = false;
};

// The source in force (the system one unless a test installed another).
DiskSpaceSource& disk_space_source();
// Installs a source (not owned; must outlive its use); nullptr restores the system one.
void set_disk_space_source(DiskSpaceSource* replacement);

// Asks the source in force.
inline bool query_disk_space(std::wstring_view path, DiskSpace& out) {
    return disk_space_source().Query(path, out);
}

// Installs a source for the lifetime of a scope (tests).
class ScopedDiskSpaceSource {
  public:
    explicit ScopedDiskSpaceSource(DiskSpaceSource& s) { set_disk_space_source(&s); }
    ~ScopedDiskSpaceSource() { set_disk_space_source(nullptr); }
    ScopedDiskSpaceSource(const ScopedDiskSpaceSource&) = delete;
    ScopedDiskSpaceSource& operator=(const ScopedDiskSpaceSource&) = delete;
};

}  // namespace platform
