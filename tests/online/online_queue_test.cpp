// The online measurement queue: memory and file packets by item size, the data-logger's
// files, delivery until the acknowledgement, the lost-data reports, the adoption of the
// files a run left behind (also after kill -9), refused leftovers, and the settings that
// cannot be used.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "online/online_queue.h"
#include "online/online_queue_cfg.h"
#include "support/test_support.h"
#include "system/program_log_fixture.h"
#include "system/utils_error.h"

namespace {

namespace fs = std::filesystem;

// Byte i is seed + 7 * i modulo 256, so seed 1 gives 1, 8, 15 and so on. Two seeds differ at every
// position, which makes swapped, shifted or cut items show up in a comparison.
std::vector<uint8_t> item(std::size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

// The expected content of a packet holding several items: their bytes end to end, with nothing in
// between.
std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// "online.cfg" text of the queue values.
std::string queue_cfg(int packet, int memory, int files, int interval = 86400) {
    return "[Queue]\noptimal packet=" + std::to_string(packet) +
           "\nmemory packets=" + std::to_string(memory) +
           "\nfile packets=" + std::to_string(files) +
           "\nreporting interval [sec]=" + std::to_string(interval) + "\n";
}

class Queue : public test::ProgramLogTest {
  protected:
    void Configure(const std::string& text) {
        // Call this before Make, which passes cfg to the queue. The file lies beside the "queue"
        // directory, not in it, since the queue deletes foreign files there when it is
        // constructed.
        test::write_bytes(dir_ / "online.cfg", text);
        cfg.Load(dir_.Wide("online.cfg"));
    }
    std::unique_ptr<OnlineQueue> Make(bool dataLogger = false) {
        // The directory is the same on every call, so a queue made later finds what an earlier one
        // left.
        return std::make_unique<OnlineQueue>(dataLogger, dir_.Wide("queue"), cfg);
    }
    std::vector<std::string> QueueFiles() const {
        std::vector<std::string> names;
        // The directory may not exist yet, and the iterator would throw on it. The names are
        // sorted below because a directory is listed in no fixed order.
        if (fs::exists(dir_ / "queue"))
            for (const auto& e : fs::directory_iterator(dir_ / "queue"))
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    int Count(const std::string& message) const {
        int n = 0;
        for (const std::string& line : ProgramMessages())
            n += line == message ? 1 : 0;
        return n;
    }
    // Pops, checks that a second pop gives the same bytes, acknowledges.
    std::vector<uint8_t> Take(OnlineQueue& queue) {
        std::vector<uint8_t> first, second;
        bool drained = false, lost = false;
        queue.Pop(first, drained, lost);
        queue.Pop(second, drained, lost);
        EXPECT_EQ(first, second);
        // Without this acknowledgement the next Take would get the same packet once more.
        queue.Return();
        return first;
    }

    OnlineQueueCfg cfg;
};

TEST_F(Queue, ItemsGoToMemoryOrFilePacketsByTheirSize) {
    Configure(queue_cfg(100, 10, 200));
    auto queue = Make();
    const auto a = item(60, 1), b = item(50, 2), c = item(150, 3);
    queue->Push(a);
    // 60 + 50 is over the packet size of 100, so b starts a second memory packet and the two are
    // taken separately. The 150 bytes of c exceed a whole packet and go to a file.
    queue->Push(b);
    EXPECT_TRUE(QueueFiles().empty());
    EXPECT_EQ(queue->GetSize(), 110u);
    queue->Push(c);
    EXPECT_EQ(QueueFiles(), (std::vector<std::string>{"file.packet.0"}));
    EXPECT_EQ(fs::file_size(dir_ / "queue/file.packet.0"), 150u);
    EXPECT_EQ(Take(*queue), a);
    EXPECT_EQ(Take(*queue), b);
    EXPECT_EQ(Take(*queue), c);
    EXPECT_TRUE(QueueFiles().empty());
    // Nothing left: no bytes, and the queue is drained.
    std::vector<uint8_t> out{1, 2, 3};
    // The flag and the bytes start with the opposite of what is expected, so Pop has to set them
    // itself.
    bool drained = false, lost = true;
    queue->Pop(out, drained, lost);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(drained);
    EXPECT_FALSE(lost);
}

TEST_F(Queue, DataLoggerKeepsEverythingInFilesAndTheSizeLeavesOutTheDelivered) {
    Configure(queue_cfg(100, 10, 200));
    auto queue = Make(true);
    const auto a = item(10, 1), b = item(20, 2);
    queue->Push(a);
    queue->Push(b);
    EXPECT_EQ(QueueFiles(), (std::vector<std::string>{"file.packet.0"}));
    EXPECT_EQ(queue->GetSize(), 30u);
    std::vector<uint8_t> out;
    bool drained = false, lost = false;
    queue->Pop(out, drained, lost);
    // Both items fit into one packet of 100 bytes, so a single Pop delivers all 30 bytes.
    EXPECT_EQ(out, joined({a, b}));
    EXPECT_TRUE(drained);  // the packet being filled was delivered
    // The size falls at the Pop, before the Return, although the packet is not acknowledged yet.
    EXPECT_EQ(queue->GetSize(), 0u);
    queue->Return();
    EXPECT_TRUE(QueueFiles().empty());
}

TEST_F(Queue, LossesAreReportedOnceUntilTheyReachAMillionBytes) {
    // Zero packets is a usable setting, and with none in memory or in files each item pushed is
    // lost.
    Configure(queue_cfg(100, 0, 0));
    auto queue = Make();
    for (int i = 0; i < 3; ++i)
        queue->Push(item(10, 1));
    EXPECT_EQ(Count("OnlineQueue: memory lost 10 bytes"), 1);
    // The first loss is reported at once and the count starts again. The next two add up to 20
    // bytes in silence, and 20 + 999980 reaches the 1000000 that brings the second report.
    queue->Push(item(999980, 1));
    EXPECT_EQ(Count("OnlineQueue: memory lost 1000000 bytes"), 1);
    std::vector<uint8_t> out;
    bool drained = false, lost = false;
    queue->Pop(out, drained, lost);
    EXPECT_TRUE(lost);
    // The first Pop cleared the flag, so one stretch of losses is signalled once, with no Return
    // needed.
    queue->Pop(out, drained, lost);
    EXPECT_FALSE(lost);
}

TEST_F(Queue, LeftoversAreAdoptedInTheirNumbersOrderAndTheRestDeleted) {
    Configure(queue_cfg(100, 10, 200));
    fs::create_directories(dir_ / "queue/junk");
    test::write_bytes(dir_ / "queue/file.packet.7", "seven");
    test::write_bytes(dir_ / "queue/file.packet.3", "three");
    test::write_bytes(dir_ / "queue/notes.txt", "notes");
    test::write_bytes(dir_ / "queue/file.packet.9", "");
    // A packet counts its size in 32 bits: 4 GiB and more cannot be served whole.
    { std::ofstream big(dir_ / "queue/file.packet.5"); }
    // Resizing sets the length without writing 4 GiB of data. Cut to 32 bits, this size would pass
    // for 1 byte.
    fs::resize_file(dir_ / "queue/file.packet.5", (uint64_t{1} << 32) + 1);
    auto queue = Make();
    // Number 3 becomes 0 and 7 becomes 1. The empty file, the oversized one, the notes and the
    // junk directory are gone, which leaves 5 + 5 bytes.
    EXPECT_EQ(QueueFiles(), (std::vector<std::string>{"file.packet.0", "file.packet.1"}));
    EXPECT_EQ(test::read_bytes(dir_ / "queue/file.packet.0"), "three");
    EXPECT_EQ(queue->GetSize(), 10u);
    const auto three = Take(*queue);
    EXPECT_EQ(std::string(three.begin(), three.end()), "three");
    const auto seven = Take(*queue);
    EXPECT_EQ(std::string(seven.begin(), seven.end()), "seven");
    // New packets continue after the adopted names.
    queue->Push(item(150, 1));
    EXPECT_EQ(QueueFiles(), (std::vector<std::string>{"file.packet.2"}));
}

TEST_F(Queue, FilePacketsOfAKilledRunAreDeliveredInOrderByTheNext) {
    Configure(queue_cfg(100, 10, 200));
    const auto a = item(150, 1), b = item(150, 2), c = item(40, 3);
    // The child writes one byte here after its last Push, so the parent does not kill it while it
    // is still storing items.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        // As a data logger the queue puts even the 40 bytes of c into a file; in memory they would
        // die with the process.
        OnlineQueue queue(true, dir_.Wide("queue"), cfg);
        queue.Push(a);
        queue.Push(b);
        queue.Push(c);
        const char done = 'x';
        if (::write(ready[1], &done, 1) != 1)
            ::_exit(1);
        // The child waits here to be killed, so neither the queue's destructor nor the fixture's
        // cleanup runs in it.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char done = 0;
    // The parent has closed its own write end, so if the child dies early the read returns 0 and
    // fails the test instead of blocking.
    ASSERT_EQ(::read(ready[0], &done, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    // This queue is not a data logger, yet it has to deliver the files that one left.
    auto queue = Make();
    EXPECT_EQ(Take(*queue), a);
    EXPECT_EQ(Take(*queue), b);
    EXPECT_EQ(Take(*queue), c);
    std::vector<uint8_t> out;
    bool drained = false, lost = false;
    queue->Pop(out, drained, lost);
    EXPECT_TRUE(out.empty());
}

TEST_F(Queue, UnusableSettingsTakeTheDefaultsAndThePeriodIs64Bit) {
    Configure(queue_cfg(0, -1, -5, 2147483647));
    auto queue = Make();
    EXPECT_EQ(queue->GetPacketSize(), 50000000u);
    // 2147483647 s is 2147483647000 ms, far beyond 32 bits, so the factor must be applied in 64
    // bits.
    EXPECT_EQ(queue->GetPeriodMs(), int64_t{2147483647} * 1000);
    EXPECT_EQ(Count("OnlineQueue: optimal packet = 0 is not usable, 50000000 is taken"), 1);
    EXPECT_EQ(Count("OnlineQueue: memory packets = -1 is not usable, 10 is taken"), 1);
    EXPECT_EQ(Count("OnlineQueue: file packets = -5 is not usable, 200 is taken"), 1);
    queue->Push(item(10, 1));
    EXPECT_EQ(queue->GetSize(), 10u);
}

TEST_F(Queue, ALeftoverThatCannotBeDeletedEndsTheConstruction) {
    // Entries of the process's own descriptor table cannot be deleted, by anyone.
    Configure(queue_cfg(100, 10, 200));
    // The directory has an entry for each open descriptor, so there are leftovers to delete, and
    // the failure must come out of the constructor as an exception.
    EXPECT_THROW(OnlineQueue(false, L"/proc/self/fdinfo", cfg), utils::UtilsError);
}

}  // namespace
