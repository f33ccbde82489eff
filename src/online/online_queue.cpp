/*
 * Buffers measurement items between producers and a server that fetches and acknowledges them
 * packet by packet. Push fills the actual packet and moves it to the waiting list when it takes no
 * more; Deliver, behind both Pops, hands out the oldest waiting packet, or else the actual one;
 * Return gives it back to its pool. A packet in use is therefore referenced from just one place:
 * actual, waiting or delivered. Slow reads run under the delivery lock alone, so Push can go on
 * meanwhile.
 */
#include "online/online_queue.h"

#include <functional>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "online/online_queue_cfg.h"
#include "platform/path_codec.h"
#include "system/app_paths.h"
#include "system/file_operations.h"
#include "system/program_log.h"
#include "system/system_error_texts.h"

namespace {

constexpr int32_t kLevelError = 0;
constexpr int32_t kLevelTrace = 1;
// Bytes that must be lost after the first report before the next one. The step doubles while it is
// below kLastLostDoubling, so it goes 1000000, 2000000 and so on up to 512000000 and stays there.
constexpr uint64_t kFirstLostReport = 1000000;
constexpr uint64_t kLastLostDoubling = 500000000;

// The atomic covers the pointer only; it does not keep the queue alive for a caller that has
// loaded it.
std::atomic<OnlineQueue*> g_queue{nullptr};

struct Leftover {
    std::wstring path;
    std::optional<uint64_t> number;
};

// The entries of the directory (without "." and ".."), ordered by their number, those
// without one last in listing order.
std::vector<Leftover> list_leftovers(const std::wstring& directory) {
    std::vector<Leftover> entries;
    std::string native;
    if (!platform::path_to_native(directory, native))
        return entries;
    // Errors end the loop instead of throwing: a directory that does not exist gives an empty
    // list, and a failure midway gives the entries found so far.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(native, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::wstring name = platform::path_from_native(it->path().filename().native());
        entries.push_back({directory + L"/" + name, OnlineQueuePacketPool::NameNumber(name)});
    }
    // Numbers are compared as numbers, so 2 comes before 10, which a sort by name would reverse.
    // The sort must be stable because entries without a number all compare as equal.
    std::stable_sort(entries.begin(), entries.end(), [](const Leftover& a, const Leftover& b) {
        if (a.number.has_value() != b.number.has_value())
            return a.number.has_value();
        return a.number.has_value() && *a.number < *b.number;
    });
    return entries;
}

// The configured value, or the default with a log line when it is unusable.
int32_t sane_value(int32_t value, int32_t lowest, int32_t fallback, const wchar_t* key) {
    // The lowest usable value differs by setting: 0 memory packets is accepted, while a packet
    // size of 0 is replaced by the default.
    if (value >= lowest)
        return value;
    ProgramLog().Log(kLevelError, L"OnlineQueue: %s = %d is not usable, %d is taken", key, value,
                     fallback);
    return fallback;
}

}  // namespace

OnlineQueue* online_queue() {
    return g_queue.load();
}

void set_online_queue(OnlineQueue* queue) {
    g_queue.store(queue);
}

std::wstring OnlineQueue::DefaultDirectory() {
    return app_paths().data_dir + L"/queue";
}

OnlineQueue::OnlineQueue(bool dataLogger)
    : OnlineQueue(dataLogger, DefaultDirectory(), online_queue_cfg()) {}

// The settings are read here once, so a later change of cfg does not reach an existing queue. The
// leftovers are listed before the file pool is made, because their count goes into its size.
OnlineQueue::OnlineQueue(bool dataLogger, const std::wstring& directory, const OnlineQueueCfg& cfg)
    : directory_(directory), dataLogger_(dataLogger) {
    packetSize_ = static_cast<uint32_t>(sane_value(
        cfg.GetOptimalPacket(), 1, OnlineQueueCfg::kDefaultOptimalPacket, L"optimal packet"));
    const int32_t memoryPackets = sane_value(
        cfg.GetMemoryPackets(), 0, OnlineQueueCfg::kDefaultMemoryPackets, L"memory packets");
    const int32_t filePackets =
        sane_value(cfg.GetFilePackets(), 0, OnlineQueueCfg::kDefaultFilePackets, L"file packets");
    const int32_t interval =
        sane_value(cfg.GetReportingInterval(), 1, OnlineQueueCfg::kDefaultReportingInterval,
                   L"reporting interval [sec]");
    // Widened before multiplying, since an interval above 2147483 seconds would overflow 32 bits
    // in milliseconds.
    periodMs_ = int64_t{interval} * 1000;

    memoryPool_ = std::make_unique<OnlineQueuePacketPool>(
        true, dataLogger_ ? 0 : static_cast<std::size_t>(memoryPackets), L"mem.packet.",
        packetSize_);
    const std::vector<Leftover> leftovers = list_leftovers(directory_);
    // The larger count is taken so that a backlog above the configured number still fits: 10
    // configured and 25 leftovers give 25.
    filePool_ = std::make_unique<OnlineQueuePacketPool>(
        false, std::max(static_cast<std::size_t>(filePackets), leftovers.size()),
        directory_ + L"/file.packet.", packetSize_);
    // Adopting in sorted order puts the oldest packet at the front of the waiting list, which is
    // the order of delivery.
    for (const Leftover& entry : leftovers) {
        if (OnlineQueuePacket* packet = filePool_->Adopt(entry.path))
            waiting_.push_back(packet);
        else
            utils::delete_path(entry.path);
    }

    // Clamped to 4294967294, one below the largest 32-bit value: an interval of 5000000 seconds is
    // 5000000000 ms and would not fit.
    const uint32_t waitMs = static_cast<uint32_t>(
        std::min<int64_t>(periodMs_, std::numeric_limits<uint32_t>::max() - 1));
    // The first statistics line comes at once, the next ones after each wait. The thread uses the
    // lock and the counters, so it is started only when the rest of the queue is set up.
    statistics_.Start([this, waitMs] {
        while (statistics_.ShouldRun()) {
            StatisticsLoop();
            statistics_.WaitForStop(waitMs);
        }
    });
    std::lock_guard<std::mutex> hold(lock_);
    LogStatistics();
}

OnlineQueue::~OnlineQueue() {
    // The thread must have ended before the members are destroyed, as it locks lock_ and reads the
    // counters.
    statistics_.StopAndWait(kInfiniteWait);
}

OnlineQueuePacket* OnlineQueue::AllocatePacket(std::size_t bytes) {
    // With a packet size of 1000, an item of 999 bytes tries memory first and one of 1000 goes
    // straight to a file. When no memory packet is free, the small item falls through to the file
    // pool too.
    if (bytes < packetSize_) {
        if (OnlineQueuePacket* packet = memoryPool_->Acquire())
            return packet;
    }
    std::string native;
    std::error_code ec;
    // The directory is ensured on each file allocation, so one removed while the program runs is
    // made again. A path that cannot be converted gets an error code of its own and shares the log
    // line below.
    if (!platform::path_to_native(directory_, native))
        ec = std::make_error_code(std::errc::invalid_argument);
    else
        std::filesystem::create_directories(native, ec);
    if (ec) {
        ProgramLog().Log(kLevelError, L"OnlineQueue: could not create directory %s (%d %s)",
                         directory_, ec.value(),
                         utils::system_error_text(static_cast<uint32_t>(ec.value())));
        return nullptr;
    }
    return filePool_->Acquire();
}

// The caller must first have taken the packet out of actual_, waiting_ and delivered_, since the
// pool may hand it out again right after GiveBack.
void OnlineQueue::ReleasePacket(OnlineQueuePacket* packet) {
    packet->Release();
    (packet->IsMemory() ? memoryPool_ : filePool_)->GiveBack(packet);
}

void OnlineQueue::AddLost(uint64_t bytes) {
    lostBytes_ += bytes;
    lost_ = true;
    // With the threshold at 0 the first loss is reported at once. Later losses add up silently
    // until they reach the threshold, and a successful Push sets both back to 0.
    if (lostBytes_ < lostThreshold_)
        return;
    ProgramLog().Log(kLevelError, L"OnlineQueue: memory lost %u bytes", lostBytes_);
    if (lostThreshold_ == 0)
        lostThreshold_ = kFirstLostReport;
    else if (lostThreshold_ < kLastLostDoubling)
        lostThreshold_ *= 2;
    lostBytes_ = 0;
}

void OnlineQueue::Push(const std::vector<uint8_t>& item) {
    std::lock_guard<std::mutex> hold(lock_);
    const uint64_t length = item.size();
    bytesIn_ += length;
    if (actual_ == nullptr) {
        actual_ = AllocatePacket(item.size());
        LogStatistics();
        if (actual_ == nullptr) {
            AddLost(length);
            return;
        }
    }
    for (;;) {
        // Three outcomes: the full length means stored, 0 means the packet has no room and the
        // item is tried in a new one, anything else is a write error.
        const int64_t written = actual_->Write(item);
        if (written >= 0 && static_cast<uint64_t>(written) == length) {
            lostThreshold_ = 0;
            lostBytes_ = 0;
            return;
        }
        // Both remaining cases retire the packet, so what it already holds is still delivered.
        waiting_.push_back(actual_);
        if (written != 0) {
            // A write error: the packet keeps what it held, the item is lost.
            actual_ = nullptr;
            AddLost(length);
            return;
        }
        actual_ = AllocatePacket(item.size());
        LogStatistics();
        if (actual_ == nullptr) {
            AddLost(length);
            return;
        }
    }
}

void OnlineQueue::Pop(std::vector<uint8_t>& out, bool& drained, bool& lost, uint32_t* crc) {
    out.clear();
    uint32_t readCrc = 0;
    const uint64_t size = Deliver(drained, lost, [&](OnlineQueuePacket& packet) {
        if (!packet.Read(out, readCrc)) {
            out.clear();
            return false;
        }
        return true;
    });
    // A failed read may have left a value in readCrc, so it is passed on only when bytes were
    // delivered.
    if (crc != nullptr)
        *crc = size > 0 ? readCrc : 0;
}

void OnlineQueue::Pop(OnlineQueueBlock& out, bool& drained, bool& lost) {
    out.Clear();
    Deliver(drained, lost, [&](OnlineQueuePacket& packet) {
        if (!packet.ReadForSending(out)) {
            out.Clear();
            return false;
        }
        return true;
    });
}

uint64_t OnlineQueue::Deliver(bool& drained, bool& lost,
                              const std::function<bool(OnlineQueuePacket&)>& read) {
    std::lock_guard<std::mutex> delivery(deliveryLock_);
    OnlineQueuePacket* packet = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // A packet not yet acknowledged is kept, so a repeated Pop delivers it again instead of
        // taking the next one.
        if (delivered_ == nullptr) {
            if (!waiting_.empty()) {
                delivered_ = waiting_.front();
                waiting_.pop_front();
                if (delivered_ != nullptr)
                    ProgramLog().Log(kLevelTrace, L"OnlineQueue: pop front %s %u bytes",
                                     delivered_->GetName(), delivered_->Size());
                else
                    ProgramLog().Log(kLevelError, L"OnlineQueue: pop front null");
            } else if (actual_ != nullptr && actual_->Size() > 0) {
                // Push no longer sees the packet after this and allocates another for its next
                // item, so the delivered packet does not grow while it is read.
                delivered_ = actual_;
                actual_ = nullptr;
                ProgramLog().Log(kLevelTrace, L"OnlineQueue: pop actual %s %u bytes",
                                 delivered_->GetName(), delivered_->Size());
            }
        }
        // Taken after the choice above, so it is true when the packet being filled has just been
        // handed out. It says nothing about packets still waiting.
        drained = actual_ == nullptr;
        lost = lost_;
        // The flag is cleared even when nothing is delivered or the read fails, so only one Pop
        // reports a given loss.
        lost_ = false;
        packet = delivered_;
    }
    if (packet == nullptr || !read(*packet))
        return 0;
    const uint64_t size = packet->Size();
    if (size > 0) {
        std::lock_guard<std::mutex> hold(lock_);
        // Counted per delivery: a packet of 500 bytes popped twice before its Return adds 1000.
        bytesOut_ += size;
        return size;
    }
    {
        // An empty packet has nothing to acknowledge, so it is dropped here; otherwise it would
        // stay delivered and block the ones behind it.
        std::lock_guard<std::mutex> hold(lock_);
        delivered_ = nullptr;
    }
    ReleasePacket(packet);
    return 0;
}

void OnlineQueue::Return() {
    std::lock_guard<std::mutex> delivery(deliveryLock_);
    OnlineQueuePacket* packet = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        packet = delivered_;
        delivered_ = nullptr;
    }
    // An acknowledgement without a delivered packet, such as a second one in a row, changes
    // nothing.
    if (packet == nullptr)
        return;
    ProgramLog().Log(kLevelTrace, L"OnlineQueue: return %s", packet->GetName());
    ReleasePacket(packet);
    std::lock_guard<std::mutex> hold(lock_);
    LogStatistics();
}

uint64_t OnlineQueue::GetSize() {
    std::lock_guard<std::mutex> hold(lock_);
    // The delivered packet is left out, so the size falls as soon as a packet is popped, before it
    // is acknowledged.
    uint64_t size = actual_ != nullptr ? actual_->Size() : 0;
    for (const OnlineQueuePacket* packet : waiting_)
        size += packet != nullptr ? packet->Size() : 0;
    return size;
}

void OnlineQueue::LogStatistics() {
    const std::size_t totalMem = memoryPool_->Count();
    const std::size_t totalFile = filePool_->Count();
    const std::size_t used =
        (delivered_ != nullptr ? 1 : 0) + (actual_ != nullptr ? 1 : 0) + waiting_.size();
    const std::size_t freeMem = memoryPool_->FreeCount();
    const std::size_t freeFile = filePool_->FreeCount();
    const std::size_t free = freeMem + freeFile;
    const std::size_t total = totalMem + totalFile;
    const std::size_t total2 = used + free;
    // Each packet should be either free or in use. With 4 memory and 10 file packets, 5 in use and
    // 9 free give 14 and "ok"; a packet dropped from both sides or held twice shows as "error".
    const bool ok = total == total2;
    ProgramLog().Log(ok ? kLevelTrace : kLevelError,
                     L"OnlineQueue: totalMem = %d, totalFile = %d, total = %d, used = %d, "
                     L"freeMem = %d, freeFile = %d, free = %d, total2 = %d, %s",
                     totalMem, totalFile, total, used, freeMem, freeFile, free, total2,
                     ok ? L"ok" : L"error");
}

void OnlineQueue::StatisticsLoop() {
    uint64_t in = 0;
    uint64_t out = 0;
    {
        // The counters are taken and zeroed under one lock, so no byte is counted in two lines or
        // missed; the log call then runs without holding up Push.
        std::lock_guard<std::mutex> hold(lock_);
        in = std::exchange(bytesIn_, 0);
        out = std::exchange(bytesOut_, 0);
    }
    ProgramLog().Log(kLevelError, L"OnlineQueue: bytes in = %u, bytes out = %u", in, out);
}
