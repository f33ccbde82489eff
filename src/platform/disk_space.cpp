/*
 * Answers how much room a volume has through one swappable source. Callers get the installed
 * source, or the statvfs one while the pointer is null. Both sources record a last error before
 * they return false.
 */
#include "platform/disk_space.h"

#include <sys/statvfs.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/last_error.h"
#include "platform/path_codec.h"

namespace platform {

namespace {
SystemDiskSpace g_system_disk_space;
std::atomic<DiskSpaceSource*> g_disk_space_source{nullptr};
}  // namespace

bool SystemDiskSpace::Query(std::wstring_view path, DiskSpace& out) {
    std::string native;
    if (!path_to_native(path, native)) {
        // No statvfs call has run yet, so the error code is chosen here.
        set_last_error(EILSEQ, false);
        return false;
    }
    struct statvfs st {};
    if (statvfs(native.c_str(), &st) != 0) {
        record_last_error(false);
        return false;
    }
    // Widened before multiplying, so the product is formed in 64 bits: 2,000,000 blocks of 4096
    // bytes give 8,192,000,000, beyond 32 bits.
    out.free_bytes = static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
    out.total_bytes = static_cast<uint64_t>(st.f_blocks) * st.f_frsize;
    return true;
}

FixedDiskSpace::FixedDiskSpace(uint64_t free_bytes, uint64_t total_bytes)
    : space_{free_bytes, total_bytes} {}

bool FixedDiskSpace::Query(std::wstring_view, DiskSpace& out) {
    std::lock_guard<std::mutex> guard(lock_);
    if (failing_) {
        set_last_error(EIO, false);
        return false;
    }
    out = space_;
    return true;
}

void FixedDiskSpace::Set(uint64_t free_bytes, uint64_t total_bytes) {
    std::lock_guard<std::mutex> guard(lock_);
    space_ = {free_bytes, total_bytes};
    failing_ = false;
}

void FixedDiskSpace::SetFailing() {
    std::lock_guard<std::mutex> guard(lock_);
    failing_ = true;
}

DiskSpaceSource& disk_space_source() {
    // Pairs with the release store in set_disk_space_source, so a source built before its
    // installation is seen complete.
    DiskSpaceSource* s = g_disk_space_source.load(std::memory_order_acquire);
    return s ? *s : g_system_disk_space;
}

void set_disk_space_source(DiskSpaceSource* replacement) {
    g_disk_space_source.store(replacement, std::memory_order_release);
}

}  // namespace platform
