#include "acquisition/device/signal_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "device_test_fixture.h"
#include "platform/clock.h"
#include "support/test_device.h"
#include "system/time_texts.h"

namespace {

using namespace std::chrono_literals;

class SignalSourceTest : public test::DeviceTest {
  protected:
    // A source of the script, bound to the module and set up, its transfer not started.
    std::unique_ptr<test::ScriptedSource> Make(test::ScriptedSource::Script script) {
        auto source = std::make_unique<test::ScriptedSource>(std::move(script));
        EXPECT_TRUE(source->Init(module));
        EXPECT_TRUE(source->Setup());
        return source;
    }
    static uint8_t CounterOf(const uint8_t* block, uint32_t length) {
        return block[length - 16 + 3];
    }
};

TEST_F(SignalSourceTest, AllocBlocksSizesTheRingFromTheTotal) {
    struct Case {
        uint32_t length, total, rtMin, rtMax;
        uint32_t blocks, expectedRtMax;
    };
    const Case cases[] = {
        {31744, 25000000, 0, 0, 790, 31744u * 791u},  // the board's ring
        {25616, 15 * 25616, 0, 0, 18, 19 * 25616},    // fifteen frames of a player
        {100, 99, 10, 20, 3, 20},                     // less than a block: three blocks
    };
    test::ScriptedSource source({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        ASSERT_TRUE(source.Alloc(c.length, c.total, c.rtMin, c.rtMax));
        EXPECT_EQ(source.GetBlockCount(), c.blocks);
        EXPECT_EQ(source.GetBlockLength(), c.length);
        EXPECT_EQ(source.GetRtMin(), c.rtMin);
        EXPECT_EQ(source.GetRtMax(), c.expectedRtMax);
    }
    EXPECT_FALSE(source.Alloc(0, 1000, 0, 0));
    EXPECT_FALSE(source.Alloc(1u << 30, 0xFFFFFFFFu, 0, 0));  // beyond what a ring may hold
    EXPECT_EQ(Count("TEST: alloc (blocklen = 31744, blockcnt = 790, rtmin = 0, rtmax = 25109504)"),
              1);
}

TEST_F(SignalSourceTest, TheRingHoldsOneBlockLessThanItHasAndHandsThemOutInOrder) {
    test::ScriptedSource::Script script;
    script.stopsAtFullRing = true;  // the reader stops the first time the ring is full
    auto source = Make(script);
    ASSERT_TRUE(source->StartTransfer(0));
    ASSERT_EQ(source->GetBlockCount(), 18u);
    ASSERT_TRUE(test::TestDevice::WaitUntil([&] { return source->ringFullCalls.load() > 0; }, 10s));

    std::vector<uint8_t> counters;
    const uint8_t* block = nullptr;
    uint32_t length = 0;
    while (source->GetNextBlock(block, length))
        counters.push_back(CounterOf(block, length));
    ASSERT_EQ(counters.size(), 17u);
    for (std::size_t i = 0; i < counters.size(); ++i)
        EXPECT_EQ(counters[i], i);
    EXPECT_EQ(source->ringFullCalls.load(), 1);
    // Reading stopped without data ending: no end-of-data mark.
    EXPECT_FALSE(board_status(*module).IsEndOfData());
}

TEST_F(SignalSourceTest, AReaderThatRefillsInHalvesWakesWhenHalfTheRingIsFree) {
    auto source = Make({});  // as the simulated sources: it refills in halves
    ASSERT_TRUE(source->StartTransfer(0));
    ASSERT_EQ(source->GetBlockCount(), 18u);
    // Full: the reader asks, wakes once for the space event that the start's stop left set,
    // asks again and sleeps.
    ASSERT_TRUE(
        test::TestDevice::WaitUntil([&] { return source->ringFullCalls.load() >= 2; }, 10s));
    EXPECT_EQ(source->made.load(), 17);
    const uint8_t* block = nullptr;
    uint32_t length = 0;
    // Eight of the seventeen filled blocks taken: the reader sleeps on.
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(source->GetNextBlock(block, length));
    EXPECT_EQ(source->made.load(), 17);
    EXPECT_EQ(source->ringFullCalls.load(), 2);
    // The ninth leaves half of the ring filled: the reader fills it up again, in one go.
    ASSERT_TRUE(source->GetNextBlock(block, length));
    ASSERT_TRUE(
        test::TestDevice::WaitUntil([&] { return source->ringFullCalls.load() >= 3; }, 10s));
    EXPECT_EQ(source->made.load(), 26);
    for (uint8_t expected = 9; expected < 26; ++expected) {
        ASSERT_TRUE(source->GetNextBlock(block, length));
        EXPECT_EQ(CounterOf(block, length), expected);
    }
    source->Stop();
}

TEST_F(SignalSourceTest, NoBlockIsTakenAfterTheReaderWasStopped) {
    auto source = Make({});
    ASSERT_TRUE(source->StartTransfer(0));
    const uint8_t* block = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(source->GetNextBlock(block, length));
    source->Stop();  // the ring is full again by now, or nearly
    EXPECT_FALSE(source->GetNextBlock(block, length));

    // Stopping a source that never read only sets its stop flags.
    test::ScriptedSource idle({});
    idle.Stop();
    EXPECT_FALSE(idle.GetNextBlock(block, length));
    EXPECT_EQ(Count("TEST: stop reading..."), 1);
}

TEST_F(SignalSourceTest, EveryFilledBlockIsTakenBeforeTheEndOfDataCounts) {
    // The reader adds its last blocks and ends while the taker may be looking: every run
    // must still hand out all of them, then mark the end of the data. The taker starts at
    // once on an empty ring, and its report of real time (a log line) widens the moment
    // between its look at the ring and its look at the reader.
    for (int run = 0; run < 200; ++run) {
        test::ScriptedSource::Script script;
        script.frames = 1 + run % 3;
        auto source = Make(script);
        BoardStatus& status = board_status(*module);
        status.Reset();
        status.SetNonRealTime(true);
        ASSERT_TRUE(source->StartTransfer(0));
        int64_t taken = 0;
        const uint8_t* block = nullptr;
        uint32_t length = 0;
        while (source->GetNextBlock(block, length))
            EXPECT_EQ(CounterOf(block, length), taken++);
        ASSERT_EQ(taken, script.frames) << "run " << run;
        EXPECT_TRUE(status.IsEndOfData());
    }
}

TEST_F(SignalSourceTest, DumpsNameTheirFileBySecondAndSourceAndNeverOverwrite) {
    platform::ManualClock clock(platform::kFiletimeUnixEpoch + 1700000000ull * 10000000ull);
    platform::ScopedClock scoped(clock);
    log_switches().logData.store(true);
    test::ScriptedSource::Script script;
    script.frames = 4;
    uintmax_t frameBytes = 0;
    for (int i = 0; i < 2; ++i) {
        auto source = Make(script);
        frameBytes = static_cast<uintmax_t>(source->GetFormat().GetFrameBytes());
        ASSERT_TRUE(source->StartTransfer(0));
        const uint8_t* block = nullptr;
        uint32_t length = 0;
        while (source->GetNextBlock(block, length)) {
        }
        source->Stop();
    }
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Narrow(app_paths().log_dir))) {
        names.insert(entry.path().filename().string());
        EXPECT_EQ(std::filesystem::file_size(entry.path()), 4 * frameBytes);
    }
    const std::string stem =
        "Data_" + Narrow(utils::format_file_name_stamp(r6600::local_time_now())).string() + "_TEST";
    EXPECT_EQ(names, (std::set<std::string>{stem + ".bin", stem + "_2.bin"}));

    // A directory that cannot hold the file: one line, and the data still flow.
    std::filesystem::remove_all(Narrow(app_paths().log_dir));
    auto source = Make(script);
    ASSERT_TRUE(source->StartTransfer(0));
    const uint8_t* block = nullptr;
    uint32_t length = 0;
    int taken = 0;
    while (source->GetNextBlock(block, length))
        ++taken;
    EXPECT_EQ(taken, 4);
    EXPECT_EQ(Starting("TEST: raw data dump").size(), 1u);
}

TEST_F(SignalSourceTest, SupportsTestsTheRateThenEveryEnabledInput) {
    struct Refusing : test::ScriptedSource {
        Refusing() : ScriptedSource({}) {}
        bool IsRateCompatible(int32_t rate) const override { return rate != 1000; }
        bool HasAcChannel(int32_t i) const override { return i != 2; }
        bool HasDcChannel(int32_t i) const override { return i != 3; }
        bool HasTachoChannel(int32_t) const override { return false; }
    } source;
    r6600::BoardChannelSelection s;
    s.acEnabled = {1, 1, 0, 0};
    EXPECT_TRUE(source.Supports(s));
    s.sampleRate = 1000;
    EXPECT_FALSE(source.Supports(s));
    s.sampleRate = 65536;
    s.acEnabled[2] = 1;
    EXPECT_FALSE(source.Supports(s));
    s.acEnabled[2] = 0;
    s.dcEnabled[3] = 1;
    EXPECT_FALSE(source.Supports(s));
    s.dcEnabled[3] = 0;
    s.tachoEnabled = 1;
    EXPECT_FALSE(source.Supports(s));
}

}  // namespace
