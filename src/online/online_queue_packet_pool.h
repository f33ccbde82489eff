#pragma once
// The packets of one kind (memory or file) of the online queue: made at construction and
// never grown, named by a prefix and a 64-bit counter, handed out from a free list (the last
// freed packet first). Destroying a pool closes its packets' files without deleting them.
//
// Threads: the free list and the counter are guarded by the pool's own lock, which is taken
// inside the queue's lock or alone.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "online/online_queue_packet.h"

class OnlineQueuePacketPool {
  public:
    // count packets of the kind, all free, each of the capacity.
    OnlineQueuePacketPool(bool memory, std::size_t count, std::wstring prefix, uint32_t capacity);

    // The last free packet named prefix + counter (the counter then grows by 1) and opened;
    // null when none is free or the open fails (the packet is free again then).
    OnlineQueuePacket* Acquire();
    // A file packet for the file of a run before: null when the name has no number, the
    // file is no regular file, is empty or holds 4 GiB or more, or no packet is free.
    // Otherwise the file is renamed to prefix + counter (never over an existing file; when
    // the rename fails the old name stays and the counter becomes the file's number + 1)
    // and the packet holds its size.
    OnlineQueuePacket* Adopt(const std::wstring& path);
    // The packet back to the free list (after Release).
    void GiveBack(OnlineQueuePacket* packet);

    std::size_t Count() const { return packets_.size(); }
    std::size_t FreeCount() const;

    // The number of a queue file's name: the decimal digits after its last "." (the whole
    // name without "."); none when they do not parse or give 2^64 - 1.
    static std::optional<uint64_t> NameNumber(const std::wstring& fileName);

  private:
    std::vector<std::unique_ptr<OnlineQueuePacket>> packets_;
    std::wstring prefix_;
    uint32_t capacity_ = 0;
    uint64_t counter_ = 0;
    std::deque<OnlineQueuePacket*> free_;  // not owned
    mutable std::mutex lock_;
};
