/*
 * Exercises the measuring loop of KT7Device against scripted sources, without a board. A test
 * describes the frames in a Script and attaches a source built from it. It then starts the loop,
 * whose thread calls back into hooks such as onCycle and onInitBlock, and finally checks the
 * status, the counters and the logged lines. Hooks capture locals of the test by reference, so the
 * loop has to be stopped or ended before those locals are read without a lock or go out of scope.
 * Factories, the engine-build flag, the instrument globals and g_calls are process-wide and carry
 * over unless a test or the fixture sets them back.
 */
#include "acquisition/device/kt7_device.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <new>
#include <numbers>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/device/device_hooks.h"
#include "acquisition/device/signal_source_demo.h"
#include "params/sensor_setup_block.h"
#include "device_test_fixture.h"
#include "platform/clock.h"
#include "platform/thread_priority.h"
#include "support/test_device.h"
#include "support/test_support.h"
#include "system/utils_error.h"

namespace {

using namespace std::chrono_literals;
using Script = test::ScriptedSource::Script;

// What the fake multiplexer and board resetter were asked to do.
struct Calls {
    std::atomic<int> selects{0};
    std::atomic<int> releases{0};
    std::atomic<int> resets{0};
    std::atomic<int> opens{0};
    std::atomic<int> attempts{0};
    // False keeps SetPosition failing, which holds the loop in its multiplexer retries for as long
    // as a test needs.
    std::atomic<bool> selectSucceeds{false};
    std::atomic<bool> opensPort{true};
    std::wstring resetterName;
};
// Global because the factories hand their fakes over to the code under test, so a test holds no
// pointer to them. The counters are atomic since the test thread polls them while the loop or a
// watchdog is still calling the fakes.
Calls g_calls;

class FakeMultiplexer : public InputMultiplexer {
  public:
    bool SetPosition(int32_t, int32_t, const std::array<uint8_t, 4>&) override {
        ++g_calls.selects;
        return g_calls.selectSucceeds.load();
    }
    void Release() override { ++g_calls.releases; }
};

// Stands in for the port that resets the board. With opensPort false the watchdog gets as far as
// Reopen and is refused, so a test can tell a recorded attempt (MarkReset) from a real reset
// (Reset).
class FakeResetter : public BoardResetter {
  public:
    bool CanReset(int32_t) override { return true; }
    bool Reopen(bool, bool) override {
        ++g_calls.opens;
        return g_calls.opensPort.load();
    }
    bool Reset(int32_t) override {
        ++g_calls.resets;
        return true;
    }
    void Release() override {}
    int32_t GetHoldTime() const override { return 10; }
    void MarkReset(int32_t) override { ++g_calls.attempts; }
};

class KT7DeviceTest : public test::DeviceTest {
  protected:
    void SetUp() override {
        test::DeviceTest::SetUp();
        g_calls.selects = 0;
        g_calls.releases = 0;
        g_calls.resets = 0;
        g_calls.opens = 0;
        g_calls.attempts = 0;
        g_calls.selectSucceeds = false;
        g_calls.opensPort = true;
    }
    // The loop is stopped first: its thread may still be inside a hook or a fake, and both must
    // outlive it. After that the factories are cleared, so that no later test gets these fakes,
    // and the base fixture is taken down last.
    void TearDown() override {
        device.StopMeasLoop();
        set_input_multiplexer_factory(nullptr);
        set_board_resetter_factory(nullptr);
        test::DeviceTest::TearDown();
    }

    // The device takes ownership of the source. The reference is taken before the move and stays
    // good because moving a unique_ptr leaves the object where it is, but it dangles once a later
    // attach replaces the source. Adjustments through it, such as SetRepeat, belong before the
    // loop is started.
    test::ScriptedSource& Attach(Script script, bool multiplexed = false) {
        auto made = std::make_unique<test::ScriptedSource>(std::move(script));
        test::ScriptedSource& source = *made;
        EXPECT_TRUE(device.AttachSource(std::move(made), module, multiplexed));
        return source;
    }
    // Runs the loop until it ends by itself (a generous limit catches a hang).
    void RunToEnd() {
        // A fatal assertion leaves just this helper, not the calling test, which goes on to its
        // own checks.
        ASSERT_TRUE(device.StartMeasLoop());
        ASSERT_TRUE(device.WaitForLoopEnd(20s)) << "the loop did not end";
    }

    test::TestDevice device;
};

// Gives the frame counter byte for frame n: first the listed values, then the last one plus n, cut
// to eight bits. With {254, 0}, frames 0, 1 and 2 get 254, 0 and 2. The run does not continue
// smoothly after the list (after {254, 255, 0, 1}, frame 4 gets 1 + 4 = 5), so a case that should
// stay free of errors must limit its frames to the list's length. The list must not be empty.
std::function<uint8_t(int64_t)> counters(std::vector<uint8_t> list) {
    return [list](int64_t n) {
        return n < static_cast<int64_t>(list.size()) ? list[static_cast<std::size_t>(n)]
                                                     : static_cast<uint8_t>(list.back() + n);
    };
}

// Each failing case breaks one property of the 16-byte header at the end of a frame and expects
// the pass to stop there, with the frames before it delivered. The last two cases show jumps that
// are accepted: the wrap from 255 to 0, and any jump when the source repeats.
TEST_F(KT7DeviceTest, ABadFrameHeaderEndsThePassWithItsErrorLine) {
    struct Case {
        const char* what;
        std::function<uint8_t(int64_t)> counter;
        std::function<void(int64_t, std::vector<uint8_t>&)> edit;
        bool repeat;
        int64_t frames;
        int32_t cycles;
        std::string line;  // the HEAD ERROR line with the header bytes; empty: none
    };
    // The stored checksum is left as it was, so it no longer fits. For frame 3, 4b ^ 54 ^ 37 ^ 03
    // = 2b is in the header, while the flipped 40 makes the calculated value 6b.
    const auto flip_byte_5 = [](int64_t n, std::vector<uint8_t>& bytes) {
        if (n == 3)
            bytes[bytes.size() - 16 + 5] ^= 0x40;
    };
    // The checksum is recomputed over the first 15 bytes after the letter changes (58 ^ 54 ^ 37 =
    // 3b), which leaves the letters as the one thing wrong with the frame.
    const auto wrong_letter = [](int64_t n, std::vector<uint8_t>& bytes) {
        if (n == 0) {
            uint8_t* header = bytes.data() + bytes.size() - 16;
            header[0] = 'X';
            header[15] = r6600::xor_checksum(header, 15);
        }
    };
    // The cycle counts follow from the frame that is broken: frame 3 leaves 0, 1 and 2 delivered,
    // a counter fault at frame 1 leaves one, and wrong letters in frame 0 leave none. In the
    // counter line the last number is obtained minus expected as 32 bits: 00 - FF = -255 =
    // FFFFFF01.
    const Case cases[] = {
        {"flipped byte", nullptr, flip_byte_5, false, -1, 3,
         "TEST: HEAD ERROR CHSUM (6B calculated, 2B obtained)  "
         "4b 54 37 03 00 40 00 00 00 00 00 00 00 00 00 2b "},
        {"counter back", counters({254, 0}), nullptr, false, -1, 1,
         "TEST: HEAD ERROR NR (FF expected, 00 obtained, FFFFFF01)  "
         "4b 54 37 00 00 00 00 00 00 00 00 00 00 00 00 28 "},
        {"letters", nullptr, wrong_letter, false, -1, 0,
         "TEST: HEAD ERROR SIGN  58 54 37 00 00 00 00 00 00 00 00 00 00 00 00 3b "},
        {"counter wraps", counters({254, 255, 0, 1}), nullptr, false, 4, 4, ""},
        {"repeating source", counters({254, 0, 7}), nullptr, true, 3, 3, ""},
    };
    // Grows over the cases because the log is not emptied between them. A case that expects no
    // error adds nothing, so an unexpected line makes the comparison fail.
    std::vector<std::string> lines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script script;
        script.counter = c.counter;
        script.edit = c.edit;
        script.frames = c.frames;
        test::ScriptedSource& source = Attach(script);
        source.SetRepeat(c.repeat);
        device.mayRepeat = false;
        device.cycles = 0;
        device.stops = 0;
        RunToEnd();
        EXPECT_EQ(device.cycles.load(), c.cycles);
        // Reads the count and clears it in one step, ready for the next case.
        EXPECT_EQ(device.passes.exchange(0), 1);
        if (!c.line.empty())
            lines.push_back(c.line);
        EXPECT_EQ(Starting("TEST: HEAD ERROR"), lines);
        EXPECT_EQ(device.GetStatus()->GetErrorCode(), c.line.empty() ? 0 : 17);
        EXPECT_EQ(device.stops.load(), c.line.empty() ? 0 : 1);  // the hook hears of it
    }
}

// One attached source is run 200 times, which gives a loss of the last frames that depends on
// thread timing many chances to show. The restart flag is set at the end and still there is one
// pass: the end of data outweighs the wish to repeat.
TEST_F(KT7DeviceTest, EndOfDataDeliversEveryFrameAndStartsNoSecondPass) {
    constexpr int32_t kFrames = 5;
    Script script;
    script.frames = kFrames;
    Attach(script);
    for (int run = 0; run < 200; ++run) {
        device.cycles = 0;
        device.passes = 0;
        device.GetStatus()->Reset();
        RunToEnd();
        ASSERT_EQ(device.cycles.load(), kFrames) << "run " << run;
        EXPECT_EQ(device.passes.load(), 1);
        EXPECT_TRUE(device.GetStatus()->IsEndOfData());
        EXPECT_TRUE(device.RestartFlag());  // a repeating source asks for a restart
        EXPECT_EQ(device.GetStatus()->GetErrorCode(), 0);
    }
    // These two counters are not cleared between runs, so they cover all 200: every loop ended and
    // none of them reported an error stop.
    EXPECT_EQ(device.stops.load(), 0);
    EXPECT_EQ(device.loopEnds.load(), 200);
}

// The limits of 2 and 4 frames sit well inside the ring of 12, so a consumer that needs 5 ms a
// block falls behind far enough to be flagged. When the 40 frames run out, the ring drains and
// real time returns. One message of each kind shows that the state does not flicker on the way.
TEST_F(KT7DeviceTest, ASlowConsumerSeesNonRealTimeOnceAndRealTimeOnceTheBacklogFalls) {
    Script script;
    script.frames = 40;
    script.ringFrames = 12;
    script.rtMinFrames = 2;
    script.rtMaxFrames = 4;
    Attach(script);
    device.mayRepeat = false;
    device.onCycle = [](test::TestDevice&) { std::this_thread::sleep_for(5ms); };
    RunToEnd();
    EXPECT_EQ(device.cycles.load(), 40);
    EXPECT_EQ(Count("Board_0: error nonRT"), 1);
    EXPECT_EQ(Count("Board_0: RT"), 1);
    EXPECT_FALSE(device.GetStatus()->IsNonRealTime());
}

TEST_F(KT7DeviceTest, StopMeasLoopReturnsPromptlyWhateverTheLoopWaitsFor) {
    struct Case {
        const char* what;
        Script script;
        bool multiplexed;
        std::function<bool()> busy;  // the loop is where the case wants it
    };
    // The pause between attempts is longer than the 2 s allowed for the stop below, so a stop that
    // merely sat the pause out would fail the test.
    Script failing;
    failing.connects = false;  // five-second pauses between attempts
    Script hardware;
    hardware.hardware = true;  // the multiplexer never finds its position
    const Case cases[] = {
        {"data flowing", Script{}, false, [this] { return device.cycles.load() > 3; }},
        {"connection retries", failing, false, [] { return true; }},
        {"multiplexer retries", hardware, true, [] { return g_calls.selects.load() > 0; }},
    };
    set_input_multiplexer_factory(
        []() -> std::unique_ptr<InputMultiplexer> { return std::make_unique<FakeMultiplexer>(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Attach(c.script, c.multiplexed);
        ASSERT_TRUE(device.StartMeasLoop());
        ASSERT_TRUE(test::TestDevice::WaitUntil(c.busy, 20s));
        std::this_thread::sleep_for(150ms);  // well inside the loop's wait
        const auto start = std::chrono::steady_clock::now();
        device.StopMeasLoop();
        // Measures the whole stop, including the wait for the loop to end, as the next check finds
        // the loop no longer alive.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
        EXPECT_FALSE(device.IsLoopAlive());
    }
    EXPECT_FALSE(multiplexerError.load());  // cleared when positioning ended
    // The releases are counted over the three cases, and one of them uses a multiplexer.
    EXPECT_EQ(g_calls.releases.load(), 1);
}

// Throws from inside the loop's second cycle and checks how each exception type is turned into a
// status code: 19 for lack of memory, the source error's own code (14 here), 4 for a utility error
// and 20 for any other standard exception. The utility case also keeps its text, with the wrapped
// inner message on a second line.
TEST_F(KT7DeviceTest, ThrownErrorsAreRecordedWithTheirCodeAndEndTheLoop) {
    struct Case {
        const char* what;
        std::function<void()> thrower;
        int32_t code;
        std::wstring text;
    };
    const Case cases[] = {
        {"memory", [] { throw std::bad_alloc(); }, 19, L""},
        {"source", [] { throw SignalSourceError(14, "read error"); }, 14, L""},
        {"utility",
         [] { throw utils::UtilsError::Wrap(L"outer", L"", utils::UtilsError(L"inner", L"")); }, 4,
         L"outer\ninner"},
        {"other", [] { throw std::runtime_error("x"); }, 20, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Attach(Script{});  // a repeating source: only the error keeps it from a restart
        device.cycles = 0;
        device.stops = 0;
        device.passes = 0;
        device.onCycle = [&c](test::TestDevice& d) {
            if (d.cycles.load() == 2)
                c.thrower();
        };
        RunToEnd();
        EXPECT_EQ(device.GetStatus()->GetErrorCode(), c.code);
        EXPECT_EQ(device.GetStatus()->GetErrorDetail(), 1);
        EXPECT_EQ(device.GetStatus()->GetErrorText(), c.text);
        EXPECT_EQ(device.stops.load(), 1);
        EXPECT_EQ(device.passes.load(), 1);
        // The source would repeat, so a restart flag left set here would start the failing pass
        // over again.
        EXPECT_FALSE(device.RestartFlag());
    }
}

// Two settling blocks of 8192 samples form one fade of N = 16384 samples, with weight 0.5 * (1 -
// cos(2 * pi * k / (2N - 1))). It rises from 0 at k = 0 to almost 1 at k = 16383. The samples 8191
// and 8192 lie on either side of the block border: there the weight is about 0.5 and must carry
// on, whereas a fade begun anew in the second block would drop to 0.
TEST_F(KT7DeviceTest, SettlingBlocksAreFadedInOverAllTheirSamplesAndDataBlocksAreNot) {
    constexpr int32_t kCode = 100000;
    Script script;
    script.blockLength8 = 1024;  // 8192 samples per block
    script.code = [](int64_t, int32_t) { return kCode; };
    Attach(script);
    device.passSettleBlocks = 2;
    // The constant code after scaling, which is what an unfaded sample should hold.
    const double level = kCode * BoardFrameDecoder::kSampleScale / 100.0;  // sensitivity 100
    std::vector<double> faded;
    device.onInitBlock = [&](test::TestDevice& d) {
        const double* s = d.GetPipeline().GetChannelSamples(0);
        // Appends both blocks in order, so that the index into faded is the sample's position in
        // the whole fade.
        faded.insert(faded.end(), s, s + 8192);
    };
    std::vector<double> first;
    device.onCycle = [&](test::TestDevice& d) {
        if (d.cycles.load() == 1) {
            const double* s = d.GetPipeline().GetChannelSamples(0);
            first.assign(s, s + 8192);
        }
    };
    ASSERT_TRUE(device.StartMeasLoop());
    ASSERT_TRUE(device.WaitForCycles(2, 20s));
    // From here on the loop no longer writes to the vectors, so they can be read without a lock.
    device.StopMeasLoop();

    ASSERT_EQ(faded.size(), 16384u);
    constexpr double kD = 32767.0;  // 2 x 16384 - 1
    for (std::size_t k : {std::size_t{0}, std::size_t{1}, std::size_t{8191}, std::size_t{8192},
                          std::size_t{16383}}) {
        const double w =
            (1.0 - std::cos(2.0 * std::numbers::pi * static_cast<double>(k) / kD)) * 0.5;
        EXPECT_NEAR(faded[k], level * w, 1e-12) << k;
    }
    ASSERT_EQ(first.size(), 8192u);
    // Compared exactly: a data block is not multiplied by any weight, not even one close to 1.
    EXPECT_EQ(first.front(), level);
    EXPECT_EQ(first.back(), level);
    EXPECT_EQ(device.initBlocks.load(), 2);
}

// The longest prolongation settles over more samples than an int32 counts, and at the
// shortest block over nearly 2^31 blocks: the device counts them, fades in over all of
// them from the first block on, and limits a longer prolongation (logged) to the longest.
TEST_F(KT7DeviceTest, TheLongestSettlingProlongationIsCountedAndFadedInOverAllItsSamples) {
    constexpr int32_t kCode = 100000;
    constexpr int32_t kLongest = r6600::kMaxSettlingProlongation;
    struct Case {
        int32_t rate, blockLength8;
        int32_t samples;  // of a block
        int32_t prolongation;
        uint32_t blocks;  // the settling blocks of the pass
        bool limited;
    };
    // At 65536 Hz a block of 8192 samples lasts 1/8 s, hence 8 blocks for each second of
    // prolongation; one second more and the int32 maximum must both come out at the same count. In
    // the last case 24 samples at 196608 Hz last 122.07 us, or 1220 whole ticks of 100 ns, and the
    // count ends just 42 below 2^31.
    const Case cases[] = {
        // 8 blocks a second of 8192 samples: 1.7 x 10^10 settling samples.
        {65536, 1024, 8192, kLongest, 8u * kLongest, false},
        {65536, 1024, 8192, kLongest + 1, 8u * kLongest, true},
        {65536, 1024, 8192, std::numeric_limits<int32_t>::max(), 8u * kLongest, true},
        // Frames of one row at the highest rate, three to a block of 1220 ticks.
        {196608, 1, 24, kLongest, 2147483606u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prolongation);
        Script script;
        script.rate = c.rate;
        script.blockLength8 = c.blockLength8;
        script.code = [](int64_t, int32_t) { return kCode; };
        Attach(script);
        module->setup.settlingProlongation = c.prolongation;
        const int32_t samples = c.samples;
        std::vector<double> first;
        std::atomic<bool> faded{false};
        device.initBlocks = 0;
        // Keeps the first settling block only. A full pass would take days of signal, so the test
        // stops the loop as soon as this block is there, and judges the length of the fade by how
        // slowly it begins.
        device.onInitBlock = [&](test::TestDevice& d) {
            if (d.initBlocks.load() == 1) {
                const double* s = d.GetPipeline().GetChannelSamples(0);
                first.assign(s, s + samples);
                faded.store(true);
            }
        };
        // Remembers where this case's messages begin, so that lines of earlier cases are not
        // counted.
        const size_t mark = ProgramMessages().size();
        ASSERT_TRUE(device.StartMeasLoop());
        ASSERT_TRUE(test::TestDevice::WaitUntil([&] { return faded.load(); }, 20s));
        device.StopMeasLoop();
        // The hook refers to locals of this iteration and must not survive it.
        device.onInitBlock = nullptr;

        EXPECT_EQ(device.SettleBlocks(), c.blocks);
        const std::vector<std::string> lines = ProgramMessages();
        const std::string limit = "TEST: settling prolongation " +
                                  std::to_string(c.prolongation) + " s limited to " +
                                  std::to_string(kLongest) + " s";
        EXPECT_EQ(std::count(lines.begin() + std::ptrdiff_t(mark), lines.end(), limit),
                  c.limited ? 1 : 0);
        // D = 2N - 1 with N all the settling samples of the pass.
        const double d = 2.0 * double(c.blocks) * samples - 1.0;
        const double level = kCode * BoardFrameDecoder::kSampleScale / 100.0;  // sensitivity 100
        ASSERT_EQ(first.size(), size_t(samples));
        // The tolerance shrinks with the expected value because the first weights of so long a
        // fade are tiny. At k = 1 the angle is below 2e-10, its cosine rounds to 1 in a double,
        // and the weight is exactly 0: the tolerance is then 0 too, and the sample has to be 0.
        for (int32_t k : {1, samples / 2, samples - 1}) {
            const double w = 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * k / d));
            EXPECT_NEAR(first[size_t(k)], level * w, 1e-9 * level * w) << k;
        }
    }
    module->setup.settlingProlongation = 0;
}

// Real time for the loop's waits, a wall clock the test sets.
class SettableWallClock final : public platform::Clock {
  public:
    int64_t monotonic_ms() override { return system.monotonic_ms(); }
    // UTC is local time plus the bias. 600000000 ticks of 100 ns are one minute, so this adds the
    // same 60 minutes that local_filetime reports.
    uint64_t utc_filetime() override { return local.load() + 60ULL * 600000000ULL; }
    uint64_t local_filetime(int32_t* bias) override {
        if (bias != nullptr)
            *bias = 60;
        return local.load();
    }
    void sleep_ms(int64_t ms) override { system.sleep_ms(ms); }
    std::atomic<uint64_t> local{133000000000000000ULL};
    platform::SystemClock system;
};

// Compares the two ways of dating blocks while the wall clock jumps, first 1 s forward and then to
// 9 s before the start. The engine build must follow the clock even backwards, and the analyser
// must not notice the jumps.
TEST_F(KT7DeviceTest, EngineBuildStampsEveryBlockWithTheWallClock) {
    // Declared before the scope that installs it and before the devices, so it is destroyed after
    // them.
    SettableWallClock clock;
    platform::ScopedClock scoped(clock);
    constexpr uint64_t kSecond = 10000000ULL;
    for (const bool engine : {true, false}) {
        SCOPED_TRACE(engine);
        set_engine_build(engine);
        // A device of its own for each mode, constructed after the build flag is set.
        test::TestDevice run;
        Script script;
        script.code = [](int64_t, int32_t) { return 0; };
        auto made = std::make_unique<test::ScriptedSource>(script);
        ASSERT_TRUE(run.AttachSource(std::move(made), module, false));
        std::vector<uint64_t> times;
        std::vector<int32_t> biases;
        const uint64_t start = clock.local.load();
        run.onCycle = [&](test::TestDevice& d) {
            // Three stamps are enough. Waiting for the fourth cycle below makes sure that the
            // third call has finished.
            if (times.size() >= 3)
                return;
            times.push_back(d.BlockTime());
            biases.push_back(d.BlockBias());
            // One second on, then the clock set back by ten.
            clock.local.store(times.size() == 1 ? start + kSecond : start - 9 * kSecond);
        };
        ASSERT_TRUE(run.StartMeasLoop());
        ASSERT_TRUE(run.WaitForCycles(4, 20s));
        run.StopMeasLoop();
        ASSERT_EQ(times.size(), 3u);
        if (engine) {
            EXPECT_EQ(times, (std::vector<uint64_t>{start, start + kSecond, start - 9 * kSecond}));
            EXPECT_EQ(biases, (std::vector<int32_t>{60, 60, 60}));
        } else {
            // The analyser counts block durations on from the source's start time.
            EXPECT_GT(times[1], times[0]);
            EXPECT_EQ(times[2] - times[1], times[1] - times[0]);
        }
        // Puts the clock back so that the second mode begins at the same time as the first.
        clock.local.store(start);
    }
    set_engine_build(false);
}

// Eight frames give one character each. The request made during the third block marks the fourth,
// and the blocks after it stay unmarked because the marking uses the request up. With manual
// triggering off no block is marked and the request remains pending. A request that survived the
// start would show as a 1 in first place.
TEST_F(KT7DeviceTest, AManualTriggerRequestMarksTheFirstSampleOfTheNextBlockOnce) {
    Script script;
    script.frames = 8;
    Attach(script);
    struct Case {
        bool manual;
        const char* marks;  // per data block: 1 when its first sample is marked
        bool pendingAtEnd;
    };
    for (const Case& c : {Case{true, "00010000", false}, Case{false, "00000000", true}}) {
        device.GetStatus()->Reset();
        device.manualTrigger = c.manual;
        device.RequestRetrigger();  // made before the start: the loop's start drops it
        std::string marks;
        device.onCycle = [&](test::TestDevice& d) {
            marks += d.GetPipeline().GetMarkTrack()[0] == 1 ? '1' : '0';
            if (marks.size() == 3)
                d.RequestRetrigger();
        };
        RunToEnd();
        EXPECT_EQ(marks, c.marks) << "manual " << c.manual;
        EXPECT_EQ(device.IsManualTriggerRequested(), c.pendingAtEnd) << "manual " << c.manual;
        // The retrigger request is the subclass's to consume.
        EXPECT_TRUE(device.IsRetriggerRequested());
    }
}

TEST_F(KT7DeviceTest, GracefulTerminationWorksOffTheBacklogAndAPlainOneStopsAtOnce) {
    for (const bool graceful : {true, false}) {
        SCOPED_TRACE(graceful);
        // Leaves the ring as it is when the transfer stops, so that there is a backlog for the
        // graceful end to work off.
        struct Keeping : test::ScriptedSource {
            using ScriptedSource::ScriptedSource;
            // The board's way: the blocks already read stay to be taken.
            bool StopTransfer() override {
                reading.store(false);
                return true;
            }
        };
        Script script;
        script.ringFrames = 12;
        script.rtMinFrames = 2;
        script.rtMaxFrames = 4;
        ASSERT_TRUE(device.AttachSource(std::make_unique<Keeping>(script), module, false));
        device.mayRepeat = false;
        device.cycles = 0;
        device.onCycle = [](test::TestDevice&) { std::this_thread::sleep_for(5ms); };
        ASSERT_TRUE(device.StartMeasLoop());
        // Non-real time means that the backlog has passed the upper limit of 4 frames, which is
        // what the lower bound of 4 further cycles below rests on.
        ASSERT_TRUE(test::TestDevice::WaitUntil(
            [&] { return device.GetStatus()->IsNonRealTime() && device.cycles.load() > 2; }, 20s));
        const int32_t before = device.cycles.load();
        device.UserTermination(graceful);
        ASSERT_TRUE(device.WaitForLoopEnd(20s));
        const int32_t after = device.cycles.load() - before;
        int32_t state = 0;
        uint32_t waitValue = 0;
        uint32_t waitStart = 0;
        int64_t remaining = 0;
        device.GetStatus()->GetProgress(state, waitValue, waitStart, remaining);
        if (graceful) {
            EXPECT_GE(after, 4);  // the backlog above rtMax was still processed
            EXPECT_EQ(state, BoardStatus::kWaiting);
            EXPECT_EQ(waitValue, 0u);  // the last wait saw an empty ring
        } else {
            // One cycle may already be under way when the termination arrives, so a single further
            // one is allowed.
            EXPECT_LE(after, 1);
            EXPECT_EQ(state, BoardStatus::kFinished);
        }
        EXPECT_FALSE(device.RestartFlag());
        // The log is not emptied between the two runs: the graceful one goes first and finds 1
        // line, the plain one finds 2.
        EXPECT_EQ(Count("TEST: user termination"), graceful ? 1 : 2);
    }
}

TEST_F(KT7DeviceTest, APassIsRestartedWhenTheSourceRepeatsOrRemeasuringIsOn) {
    struct Case {
        bool repeats, remeasuring, mayRepeat, restart;
    };
    // The rule behind the table: restart when the source repeats or remeasuring is on, provided
    // the device may repeat at all. The last case shows that mayRepeat overrules the other two.
    const Case cases[] = {
        {true, false, true, true},
        {false, true, true, true},
        {false, false, true, false},  // the board with "remeasuring" off
        {true, true, false, false},   // several multiplexer positions
    };
    for (const Case& c : cases) {
        Script script;
        script.repeatsPasses = c.repeats;
        Attach(script);
        instrument_globals().remeasuring = c.remeasuring;
        device.mayRepeat = c.mayRepeat;
        device.cycles = 0;
        ASSERT_TRUE(device.StartMeasLoop());
        ASSERT_TRUE(device.WaitForCycles(1, 20s));
        // Read while the pass is running, because a stop disarms the repeat.
        EXPECT_EQ(device.RestartFlag(), c.restart);
        device.StopMeasLoop();
    }
}

// A stop that comes before the loop's first pass has begun (a stop right after the start,
// the loop thread not yet scheduled) ends the loop: the pass must not arm its repeat over it.
TEST_F(KT7DeviceTest, ATerminationBeforeThePassBeginsIsNotUndoneByTheRepeat) {
    Script script;
    script.repeatsPasses = true;
    Attach(script);
    // Terminates between the start of the loop and the start of its first pass. If the pass armed
    // the repeat afterwards, a second pass would follow and the count below would be 2.
    device.onBeforePass = [](test::TestDevice& d) {
        if (d.passes.load() == 1)
            d.UserTermination(false);
    };
    RunToEnd();
    EXPECT_EQ(device.passes.load(), 1);
    EXPECT_FALSE(device.RestartFlag());
}

// The result is seconds * rate / (8 * blockLength8), rounded down. For 0.99 s at 65536 Hz with
// 8192 samples a block that is 7.92, so 7; with blocks of 32 samples one second holds 2048.
TEST_F(KT7DeviceTest, BlocksForSecondsCountsWholeBlocksOfTheSetUpFormat) {
    EXPECT_EQ(device.BlocksForSeconds(1.0), 0u);  // nothing set up yet
    struct Case {
        int32_t rate, blockLength8;
        double seconds;
        uint32_t blocks;
    };
    for (const Case& c :
         {Case{65536, 1024, 1.0, 8}, Case{65536, 1024, 0.99, 7}, Case{32768, 1024, 10.0, 40},
          Case{196608, 1024, 1.0, 24}, Case{65536, 4, 1.0, 2048}}) {
        Script script;
        script.rate = c.rate;
        script.blockLength8 = c.blockLength8;
        test::ScriptedSource& source = Attach(script);
        // Source and pipeline are set up by hand here, as no loop runs and the calculation needs
        // the format they establish.
        ASSERT_TRUE(source.Setup());
        device.GetPipeline().Setup(source, device.pipelineOptions, false);
        EXPECT_EQ(device.BlocksForSeconds(c.seconds), c.blocks) << c.rate << " " << c.seconds;
    }
}

TEST_F(KT7DeviceTest, TheLoopThreadAloneRunsBelowNormalPriority) {
    const int before = platform::current_thread_nice();
    // Lies outside the nice range of -20 to 19, so a hook that never ran cannot pass for a result.
    std::atomic<int> loopNice{-100};
    Attach(Script{});
    device.onCycle = [&loopNice](test::TestDevice&) {
        loopNice.store(platform::current_thread_nice());
    };
    ASSERT_TRUE(device.StartMeasLoop());
    ASSERT_TRUE(device.WaitForCycles(1, 20s));
    device.StopMeasLoop();
    // Linux caps the nice value at 19, so the expected value is capped too, in case the test
    // itself runs at a raised one.
    EXPECT_EQ(loopNice.load(), std::min(before + KT7Device::kLoopNice, 19));
    EXPECT_EQ(platform::current_thread_nice(), before);
}

// First checks that a watchdog comes with a hardware source and not with a plain one, then lets a
// board that cannot be set up fail until it is reset. The second half runs a watchdog by itself,
// with the port first closed and then open.
TEST_F(KT7DeviceTest, TheBoardHasAWatchdogThatResetsItAfterFailuresAndSilence) {
    // Installed before the board is attached: the watchdog and the resetter's name are already
    // there after Attach, before any loop is started.
    set_board_resetter_factory([](const std::wstring& name) -> std::unique_ptr<BoardResetter> {
        g_calls.resetterName = name;
        return std::make_unique<FakeResetter>();
    });
    Script plain;
    Attach(plain);
    EXPECT_EQ(device.GetWatchdog(), nullptr);

    Script board;
    board.hardware = true;
    board.setsUp = false;
    Attach(board, true);
    ASSERT_NE(device.GetWatchdog(), nullptr);
    EXPECT_EQ(g_calls.resetterName, L"Resetator (board 0)");
    EXPECT_TRUE(device.UsesMultiplexer());
    ASSERT_TRUE(device.StartMeasLoop());
    ASSERT_TRUE(test::TestDevice::WaitUntil([] { return g_calls.resets.load() > 0; }, 20s));
    device.StopMeasLoop();
    EXPECT_EQ(Count("TEST: setup ERROR (device setup)"), 1);

    // A watchdog that is not kicked resets the board; one that cannot open its port only
    // records the attempt.
    g_calls.resets = 0;
    g_calls.opensPort = false;
    KT7Device::Watchdog watchdog(3, 20);
    ASSERT_TRUE(watchdog.Start());
    ASSERT_TRUE(test::TestDevice::WaitUntil([] { return g_calls.attempts.load() > 0; }, 20s));
    // Opened while the watchdog is running. It goes on after a timeout, so a later one finds the
    // port usable and resets the board.
    g_calls.opensPort = true;
    ASSERT_TRUE(test::TestDevice::WaitUntil([] { return g_calls.resets.load() > 0; }, 20s));
    // Stop comes before Join, as the thread keeps watching after a timeout and has to be told to
    // end before it can be waited for.
    watchdog.Stop();
    watchdog.Join();
    // A lower bound, because further timeouts may occur while the test is polling.
    EXPECT_GE(Count("Board Watchdog 3: watchdog timeout"), 2);
}

// All cases use the same device, so a refused type that follows a successful one, as hardware
// follows demo, also shows that the earlier source and module are let go and not kept.
TEST_F(KT7DeviceTest, CreateSignalSourceMakesTheSourcesOfThisBuildAndRefusesOthers) {
    struct Case {
        int32_t type;
        bool made;
        const wchar_t* typeText;
    };
    // A record or WAV module without its player or reader has no source.
    const Case cases[] = {{InstrumentModule::kSourceDemo, true, L"DEMO"},
                          {InstrumentModule::kSourceHardware, false, L""},
                          {InstrumentModule::kSourceRecord, false, L""},
                          {InstrumentModule::kSourceWav, false, L""},
                          {InstrumentModule::kSourceGenerator, true, L"DEMO"},
                          {InstrumentModule::kSourceSoundCard, true, L"SOUND CARD"},
                          {InstrumentModule::kSourceMath, true, L"MATH"}};
    for (const Case& c : cases) {
        module->sourceType = c.type;
        EXPECT_EQ(device.CreateSignalSource(module, true), c.made) << c.type;
        EXPECT_EQ(device.GetSource() != nullptr, c.made);
        if (c.made) {
            EXPECT_EQ(device.GetSource()->GetTypeText(), c.typeText);
        }
        EXPECT_EQ(device.GetModule(), c.made ? module : nullptr);
        EXPECT_FALSE(device.UsesMultiplexer());  // only the board is multiplexed
    }
    module->sourceType = InstrumentModule::kSourceDemo;
    ASSERT_TRUE(device.CreateSignalSource(module, false));
    EXPECT_EQ(device.GetSource()->GetTypeText(), L"DEMO");
    EXPECT_EQ(device.GetName(), L"KT7_0");
    EXPECT_EQ(device.GetStatus()->GetName(), L"Board_0");
    EXPECT_TRUE(device.GetStatus()->IsInitialised());
    // A null module is refused and drops the DEMO source made just above.
    EXPECT_FALSE(device.CreateSignalSource(nullptr, false));
    EXPECT_EQ(device.GetSource(), nullptr);
}

// The engine build publishes the board's state under the card name the online server reads.
class FixedSegmentKT7DeviceTest : public KT7DeviceTest {
  protected:
    // Clears away a segment left behind by a run that did not reach its TearDown, so the test
    // cannot read an old card.
    void SetUp() override {
        KT7DeviceTest::SetUp();
        Remove();
    }
    // The base fixture stops the loop first, so the flag and the segment names are not changed
    // under a running device.
    void TearDown() override {
        KT7DeviceTest::TearDown();
        set_engine_build(false);
        Remove();
    }
    // Removes the names only; existing mappings stay valid until they are unmapped. A missing name
    // is the normal case, and the results are therefore ignored.
    static void Remove() {
        ::shm_unlink("/SharedVorlaData-R5100_CARD0");
        ::shm_unlink("/SharedVorlaMutex-R5100_CARD0");
    }
};

// The stop on an ICP error is switched on for both builds. The analyser obeys it and ends after
// frames 0 to 2, while the engine processes all 12 frames and shows the fault in its published
// card.
TEST_F(FixedSegmentKT7DeviceTest, AnIcpErrorStopsTheAnalysersLoopOnlyAndTheCardShowsIt) {
    if (!test::have_python())
        GTEST_SKIP() << "python3 missing";
    constexpr int64_t kFrames = 12;
    constexpr int64_t kFirstFault = 3;
    // From frame 3 on, the board reports a fault of the sensor supply of input 0.
    const auto icp_fault = [](int64_t n, std::vector<uint8_t>& bytes) {
        if (n < kFirstFault)
            return;
        uint8_t* header = bytes.data() + bytes.size() - 16;
        header[6] |= 0x80;
        // With the checksum renewed the frame still counts as valid, so the loop ends through the
        // sensor fault and not through a header error.
        header[15] = r6600::xor_checksum(header, 15);
    };
    // The ICP error byte of input 0 in the published card (after the segment's 12-byte
    // head and the summary's first 16 bytes).
    const std::string card =
        "import mmap, sys\n"
        "with open(sys.argv[1], 'rb') as f:\n"
        "    m = mmap.mmap(f.fileno(), 0, prot=mmap.PROT_READ)\n"
        "    print(m[28])\n";
    instrument_globals().stopIfIcpError = true;
    for (const bool engine : {false, true}) {
        SCOPED_TRACE(engine ? "engine" : "analyser");
        set_engine_build(engine);
        Script script;
        script.frames = kFrames;
        script.edit = icp_fault;
        test::ScriptedSource& source = Attach(script);
        source.Format().acSensors[0].icp = true;
        device.mayRepeat = false;
        device.cycles = 0;
        // As the module's block processing does, each processed block confirms the card's
        // good state, which publishes it.
        device.onCycle = [](test::TestDevice& d) { d.GetStatus()->ClearError(); };
        RunToEnd();
        EXPECT_TRUE(device.GetStatus()->HasIcpError());
        if (engine) {
            // Every frame up to the data's end was processed.
            EXPECT_EQ(device.cycles.load(), kFrames);
            // Read by a separate process through the shared memory file, which checks the
            // published bytes themselves and not the device's own view of them.
            EXPECT_EQ(test::run_python(card, "/dev/shm/SharedVorlaData-R5100_CARD0"), "1");
        } else {
            EXPECT_EQ(device.cycles.load(), kFirstFault);
        }
    }
}

}  // namespace
