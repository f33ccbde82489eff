#pragma once
// The online measurement queue: the save items of the save regulators wait here until the
// online server has fetched (CMD_SEND) and acknowledged (CMD_ACK) them over the data port.
// Items are appended to packets (online/online_queue_packet.h): an item smaller than the
// packet size goes to a memory packet while one is free, anything else to a file packet in
// the queue directory ("<data>/queue/file.packet.<n>"), so a backlog goes to disk and
// survives a restart; the next queue adopts the files left behind, in the order of their
// numbers, renamed file.packet.0, 1, ... The queue delivers one packet at a time and keeps
// it until it is acknowledged; what neither memory nor disk can take is counted as lost and
// reported (the lost flag reaches the server's next CMD_SEND).
//
// The settings come from OnlineQueueCfg (packet size, memory and file packets, reporting
// interval); a packet size below 1 or a negative count takes the default, with a log line.
// Byte counters are 64-bit.
//
// Threads: Push on the device threads (through the save regulators); Pop, Return and
// GetSize on the data servers' client threads; a statistics thread of its own. Locks, in the
// order they nest: the delivery lock (Pop's read of the delivered packet and Return's
// release of it, so the two ports never read a packet that the other releases), the queue's
// lock (lists, actual and delivered packet, lost accounting, counters), a pool's lock.
// The process-wide pointer (online_queue) is set and cleared by the queue's owner.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "online/online_queue_packet_pool.h"
#include "system/worker_thread.h"

class OnlineQueueCfg;

class OnlineQueue {
  public:
    // The queue of the data directory's "queue" folder with the process-wide settings.
    explicit OnlineQueue(bool dataLogger);
    // The data-logger flag keeps no memory packets. Adopts the files of the directory and
    // deletes every other entry; an entry that cannot be deleted throws its
    // utils::UtilsError (the queue is not made). Starts the statistics thread.
    OnlineQueue(bool dataLogger, const std::wstring& directory, const OnlineQueueCfg& cfg);
    // Stops the statistics thread; the packet files stay on the disk.
    ~OnlineQueue();
    OnlineQueue(const OnlineQueue&) = delete;
    OnlineQueue& operator=(const OnlineQueue&) = delete;

    // Appends one save item (not empty).
    void Push(const std::vector<uint8_t>& item);
    // CMD_SEND: out becomes the delivered packet's bytes (the oldest waiting packet, else
    // the one being filled), empty when there is none or it cannot be read; the same packet
    // again until Return. drained: no packet is being filled; lost: items were lost since
    // the last Pop. crc (when given): the CRC-32 of out (0 when empty), taken while reading.
    void Pop(std::vector<uint8_t>& out, bool& drained, bool& lost, uint32_t* crc = nullptr);
    // The same as the server sends it: a file packet as a descriptor of the file (no copy of
    // its bytes), a memory packet as its bytes; out empty as above.
    void Pop(OnlineQueueBlock& out, bool& drained, bool& lost);
    // CMD_ACK: drops the delivered packet for good.
    void Return();
    // CMD_SIZE: the bytes of the waiting packets and of the one being filled.
    uint64_t GetSize();

    uint32_t GetPacketSize() const { return packetSize_; }
    int64_t GetPeriodMs() const { return periodMs_; }
    const std::wstring& GetDirectory() const { return directory_; }

    // "<data directory>/queue".
    static std::wstring DefaultDirectory();

  private:
    // Both Pops: takes the packet to deliver and reads it with read (false: it could not be
    // read, and stays delivered); the bytes delivered, 0 when none.
    uint64_t Deliver(bool& drained, bool& lost,
                     const std::function<bool(OnlineQueuePacket&)>& read);
    OnlineQueuePacket* AllocatePacket(std::size_t bytes);
    // Release, then back to its pool; without the queue's lock.
    void ReleasePacket(OnlineQueuePacket* packet);
    // Under the queue's lock.
    void AddLost(uint64_t bytes);
    void LogStatistics();
    // One statistics line of the bytes in and out since the last one.
    void StatisticsLoop();

    std::wstring directory_;
    bool dataLogger_ = false;
    uint32_t packetSize_ = 0;
    int64_t periodMs_ = 0;

    std::mutex deliveryLock_;
    std::mutex lock_;
    std::unique_ptr<OnlineQueuePacketPool> memoryPool_;
    std::unique_ptr<OnlineQueuePacketPool> filePool_;
    std::deque<OnlineQueuePacket*> waiting_;  // full packets, oldest first; not owned
    OnlineQueuePacket* actual_ = nullptr;     // being filled; not owned
    OnlineQueuePacket* delivered_ = nullptr;  // handed to the server; not owned
    bool lost_ = false;
    uint64_t lostBytes_ = 0;
    uint64_t lostThreshold_ = 0;
    uint64_t bytesIn_ = 0;
    uint64_t bytesOut_ = 0;
    WorkerThread statistics_;
};

// The process's queue; null when none exists.
OnlineQueue* online_queue();
// Sets the process's queue (not owned; null clears it).
void set_online_queue(OnlineQueue* queue);
