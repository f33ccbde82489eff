/*
 * Keeps a fixed set of packets and lends them out under names numbered by one running counter.
 * Acquire opens a fresh packet, while Adopt ties a free one to a file left on the disk. The
 * borrower calls Release on the packet before GiveBack, which only puts it back on the free list.
 */
#include "online/online_queue_packet_pool.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <limits>
#include <utility>

#include "platform/path_codec.h"

namespace {

// The file name of a path: the text after its last "/".
std::wstring file_name_of(const std::wstring& path) {
    const std::size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

OnlineQueuePacketPool::OnlineQueuePacketPool(bool memory, std::size_t count, std::wstring prefix,
                                             uint32_t capacity)
    : prefix_(std::move(prefix)), capacity_(capacity) {
    packets_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (memory)
            packets_.push_back(std::make_unique<OnlineQueuePacketMem>());
        else
            packets_.push_back(std::make_unique<OnlineQueuePacketFile>());
        // The pointer stays valid for the pool's life, since packets_ owns the object and never
        // drops it.
        free_.push_back(packets_.back().get());
    }
}

OnlineQueuePacket* OnlineQueuePacketPool::Acquire() {
    std::lock_guard<std::mutex> hold(lock_);
    if (free_.empty())
        return nullptr;
    OnlineQueuePacket* packet = free_.back();
    free_.pop_back();
    // The number is used up even if the open fails. Opening a file packet empties an existing file
    // of that name, so leftovers have to be adopted before the counter reaches them.
    packet->SetName(prefix_ + std::to_wstring(counter_));
    ++counter_;
    if (packet->Open(capacity_))
        return packet;
    // Back to the free list: a failed open (a full disk) must not lose the slot for good.
    free_.push_back(packet);
    return nullptr;
}

OnlineQueuePacket* OnlineQueuePacketPool::Adopt(const std::wstring& path) {
    const std::optional<uint64_t> number = NameNumber(file_name_of(path));
    if (!number)
        return nullptr;
    std::string native;
    if (!platform::path_to_native(path, native))
        return nullptr;
    // lstat does not follow a symbolic link, so a link fails the test for a regular file.
    struct stat status;
    // A packet's size is counted in 32 bits: a larger file would be served cut.
    if (::lstat(native.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0 ||
        static_cast<uint64_t>(status.st_size) > std::numeric_limits<uint32_t>::max())
        return nullptr;
    std::lock_guard<std::mutex> hold(lock_);
    if (free_.empty())
        return nullptr;
    // The cast holds only in a pool made with memory false.
    auto* packet = static_cast<OnlineQueuePacketFile*>(free_.back());
    free_.pop_back();
    const std::wstring newName = prefix_ + std::to_wstring(counter_);
    ++counter_;
    std::wstring name = path;
    // A file that already bears the next name is kept, as RENAME_NOREPLACE would refuse to rename
    // it onto itself.
    if (file_name_of(newName) != file_name_of(path)) {
        std::string target;
        // Never over an existing file: the rename of a Windows move failed on one, and
        // another leftover may already hold the name.
        if (platform::path_to_native(newName, target) &&
            ::renameat2(AT_FDCWD, native.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) ==
                0) {
            name = newName;
        } else {
            counter_ = *number + 1;
        }
    }
    packet->SetName(name);
    // Open is not called, because it would empty the file; the first read opens it.
    packet->SetCapacity(capacity_);
    packet->SetSize(static_cast<uint32_t>(status.st_size));
    return packet;
}

// A packet must not be given back twice, or two borrowers would share it.
void OnlineQueuePacketPool::GiveBack(OnlineQueuePacket* packet) {
    if (packet == nullptr)
        return;
    std::lock_guard<std::mutex> hold(lock_);
    free_.push_back(packet);
}

std::size_t OnlineQueuePacketPool::FreeCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    return free_.size();
}

// "a.0012" gives 12 and "42" gives 42; "a." and "a.1b" give none.
std::optional<uint64_t> OnlineQueuePacketPool::NameNumber(const std::wstring& fileName) {
    const std::size_t dot = fileName.rfind(L'.');
    const std::wstring digits = dot == std::wstring::npos ? fileName : fileName.substr(dot + 1);
    if (digits.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (wchar_t c : digits) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        const uint64_t digit = static_cast<uint64_t>(c - L'0');
        // Tested before multiplying, because unsigned overflow would wrap unnoticed.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    // Adopt may add 1 to the number, which would wrap to 0 here.
    if (value == std::numeric_limits<uint64_t>::max())
        return std::nullopt;
    return value;
}
