// The engine's run loop over multiplexer positions on fake devices (threads that end at
// once), the multiplexer retry, the stop rules, and the replay pacer on the manual clock.

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <mutex>
#include <vector>

#include "acquisition/device/device_hooks.h"
#include "acquisition/device/signal_source_demo.h"
#include "acquisition/device/signal_source_mic.h"
#include "engine/hw_modul.h"
#include "engine/meas_engine.h"
#include "engine/replay_pacer.h"
#include "engine_test_util.h"
#include "platform/audio_playback/fake_playback.h"
#include "platform/clock.h"
#include "system/program_log.h"

namespace {

using namespace engine_test;
using namespace std::chrono_literals;

// What the fake devices saw: the positions started, in order.
struct Visits {
    // The engine's loop adds positions while the test polls them, so both go through this lock.
    std::mutex lock;
    std::vector<int32_t> positions;
    void Add(int32_t p) {
        std::lock_guard<std::mutex> g(lock);
        positions.push_back(p);
    }
    // Returns a copy, so the caller can compare and iterate without holding the lock.
    std::vector<int32_t> Get() {
        std::lock_guard<std::mutex> g(lock);
        return positions;
    }
};

// A device whose pass ends as soon as it starts; complete after `passes` starts (0: never).
class FakeDevice : public HwModul {
  public:
    FakeDevice(Visits& v, int32_t position, int32_t runMode, int32_t passes)
        : visits(v), position(position), runMode(runMode), passesToComplete(passes) {}
    // Reports success without starting a thread. The visit is noted before the start is counted.
    bool StartLoop() override {
        visits.Add(position);
        ++starts;
        return true;
    }
    // With no thread to wait for, a pass is over at once and the tests see only the order of the
    // engine's own steps.
    bool IsThreadRunning() const override { return false; }
    // With passes 1 the device is complete after its first start. With 0 the first condition fails
    // each time, so only a stop or the engine's own rules end the run.
    bool AllComplete() const override {
        return passesToComplete > 0 && starts.load() >= passesToComplete;
    }
    void Stop(bool, bool) override { ++stops; }
    void AfterWait() override {}
    bool EndInitialisation(OnlineInterface*, Messages&, MeasEngine*) override { return true; }
    int32_t GetPosition() const override { return position; }
    int32_t GetRunMode() const override { return runMode; }

    Visits& visits;
    int32_t position;
    int32_t runMode;
    int32_t passesToComplete;
    std::atomic<int32_t> starts{0};
    std::atomic<int32_t> stops{0};
};

// Refuses every position and notes the clock time of each attempt.
class RefusingMultiplexer : public InputMultiplexer {
  public:
    // The list and the mutex belong to the test, because the multiplexer itself is handed over to
    // the engine.
    explicit RefusingMultiplexer(std::vector<int64_t>& t, std::mutex& l) : times(t), lock(l) {}
    bool SetPosition(int32_t, int32_t, const std::array<uint8_t, 4>&) override {
        std::lock_guard<std::mutex> g(lock);
        // Reads the platform clock, which the test replaces by a manual one, so the gaps between
        // attempts can be compared exactly.
        times.push_back(platform::clock().monotonic_ms());
        return false;
    }
    void Release() override {}
    std::vector<int64_t>& times;
    std::mutex& lock;
};

// Having a multiplexer at all is what matters here: with it the engine goes round the positions,
// without it a run is a single pass.
class AcceptingMultiplexer : public InputMultiplexer {
  public:
    bool SetPosition(int32_t, int32_t, const std::array<uint8_t, 4>&) override { return true; }
    void Release() override {}
};

// Puts devices and the multiplexer straight into the engine's members, so no instrument or
// processors have to be set up.
class FakeEngine : public MeasEngine {
  public:
    // The engine owns the device. The returned reference stays good when more are added, since
    // only the pointer moves. The position is registered separately, and the loop visits
    // registered positions.
    FakeDevice& AddDevice(int32_t position, int32_t runMode, int32_t passes) {
        auto d = std::make_unique<FakeDevice>(visits, position, runMode, passes);
        FakeDevice& ref = *d;
        devices.push_back(std::move(d));
        AddPosition(position);
        return ref;
    }
    void SetMultiplexer(std::unique_ptr<InputMultiplexer> m) { multiplexer = std::move(m); }
    // Atomic, because the engine's run counts while the test reads.
    void OnCycleCompleted() override { ++cycles; }

    Visits visits;
    std::atomic<int32_t> cycles{0};
};

class EngineLoop : public EngineTest {
  protected:
    // The engine is closed before the base class resets the global instrument, so no loop is still
    // running at that point.
    void TearDown() override {
        engine.Close();
        EngineTest::TearDown();
    }
    // To be called after the devices and the multiplexer have been added. A fatal failure leaves
    // only this helper, and the test goes on.
    void EndSetUp() {
        MeasEngine::Messages errors;
        ASSERT_TRUE(engine.EndInitialisation(errors, false));
    }
    FakeEngine engine;
};

// Start succeeds even with nothing to measure. The loop then ends by itself, and no measuring
// state may be left behind.
TEST_F(EngineLoop, RunWithoutDevicesEndsAtOnce) {
    MeasEngine::Messages errors;
    ASSERT_TRUE(engine.Start(errors));
    EXPECT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 30s));
    EXPECT_FALSE(engine.IsMeasuring());
}

TEST_F(EngineLoop, ContinuousRunVisitsEveryPositionInTurnAndCountsCycles) {
    // Added out of order on purpose: the visits below are expected as 0, 1, 2, so the order of
    // adding must not matter.
    for (int32_t p : {2, 0, 1})
        engine.AddDevice(p, 1, 0);
    engine.SetMultiplexer(std::make_unique<AcceptingMultiplexer>());
    EndSetUp();
    // Checked before Start, so the flag has to be set by the end of the initialisation.
    EXPECT_TRUE(multiplexerCycling.load());
    MeasEngine::Messages errors;
    ASSERT_TRUE(engine.Start(errors));
    // Seven visits are two full rounds of three and the first step of the next, so two wraps have
    // certainly taken place.
    ASSERT_TRUE(wait_until([&] { return engine.visits.Get().size() >= 7; }, 30s));
    engine.Stop(false, false);
    ASSERT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 30s));
    const std::vector<int32_t> v = engine.visits.Get();
    // The loop may get further before the stop takes effect, so only the first seven visits are
    // compared.
    const std::vector<int32_t> first(v.begin(), v.begin() + 7);
    EXPECT_EQ(first, (std::vector<int32_t>{0, 1, 2, 0, 1, 2, 0}));
    // A cycle is completed at every wrap to the first position.
    EXPECT_GE(engine.cycles.load(), 2);
    // Each cycle needs three visits. With 10 visits, for example, at most 3 cycles may have been
    // counted.
    EXPECT_LE(engine.cycles.load(), static_cast<int32_t>(v.size() / 3));
}

// No stop is issued: each device is complete after one start, and the run has to notice by itself
// that no work is left.
TEST_F(EngineLoop, SingleRunsVisitPositionsWithWorkAndStopWhenNoneIsLeft) {
    engine.AddDevice(0, 0, 1);
    engine.AddDevice(1, 0, 1);
    engine.SetMultiplexer(std::make_unique<AcceptingMultiplexer>());
    EndSetUp();
    MeasEngine::Messages errors;
    ASSERT_TRUE(engine.Start(errors));
    ASSERT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 30s));
    EXPECT_EQ(engine.visits.Get(), (std::vector<int32_t>{0, 1}));
}

// The devices never complete and the second position has work too, yet the run ends after the
// first position.
TEST_F(EngineLoop, WithoutMultiplexerARunIsOnePass) {
    engine.AddDevice(0, 1, 0);
    engine.AddDevice(1, 1, 0);
    EndSetUp();
    EXPECT_FALSE(multiplexerCycling.load());
    MeasEngine::Messages errors;
    ASSERT_TRUE(engine.Start(errors));
    ASSERT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 30s));
    EXPECT_EQ(engine.visits.Get(), (std::vector<int32_t>{0}));
}

TEST_F(EngineLoop, StopIssuedBeforeTheLoopRunsEndsTheRun) {
    for (int32_t p : {0, 1})
        engine.AddDevice(p, 1, 0);
    engine.SetMultiplexer(std::make_unique<AcceptingMultiplexer>());
    EndSetUp();
    MeasEngine::Messages errors;
    // The stop may arrive before or after the loop's thread gets going. Repeating the pair gives
    // both orders a chance, and also shows that the engine can be started again after each stop.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(engine.Start(errors));
        engine.Stop(false, false);
        ASSERT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 30s)) << "start " << i;
    }
}

TEST_F(EngineLoop, RefusingMultiplexerIsRetriedEveryFiveSecondsUntilStopped) {
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    std::vector<int64_t> times;
    std::mutex lock;
    engine.AddDevice(0, 1, 0);
    engine.AddDevice(1, 1, 0);
    engine.SetMultiplexer(std::make_unique<RefusingMultiplexer>(times, lock));
    EndSetUp();
    MeasEngine::Messages errors;
    ASSERT_TRUE(engine.Start(errors));
    // Four attempts give three gaps to check. The waits between them run on the manual clock, so
    // this takes far less than the real limit of 30 seconds.
    ASSERT_TRUE(wait_until(
        [&] {
            std::lock_guard<std::mutex> g(lock);
            return times.size() >= 4;
        },
        30s));
    EXPECT_TRUE(multiplexerSwitching.load());
    engine.Stop(false, false);
    // Waiting for the end matters beyond the check: the clock, the list and the mutex are locals
    // that the loop uses.
    ASSERT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 30s));
    EXPECT_FALSE(multiplexerSwitching.load());
    EXPECT_TRUE(engine.visits.Get().empty());  // no device started at a refused position
    std::lock_guard<std::mutex> g(lock);
    // Starts at 1 because each attempt is compared with the one before it.
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_EQ(times[i] - times[i - 1], 5000) << i;
}

TEST(RepetitionTrigger, RunModesDecideWhenReadingsMayStart) {
    using In = HwModul::RepetitionInputs;
    // Two active processors: one idle, or both, or none; an external request; the interval
    // passed (remaining <= 0); the speed changed by 3 of a required 2.
    const In someIdle{true, true, false, false, 5, 0.0, 2.0};
    const In allIdle{true, true, true, false, 5, 0.0, 2.0};
    // Every trigger has fired here: a request, an interval that has passed and enough speed
    // change. A refusal can therefore come only from the busy processors.
    const In noneIdle{true, false, false, true, -1, 3.0, 2.0};
    // With no active processor nothing is idle either, while the condition that all are idle holds
    // trivially.
    const In noActive{false, false, true, false, 5, 0.0, 2.0};
    // Each variant changes a single field of its base, so a differing result can be put down to
    // that one trigger.
    In allIdleRequest = allIdle;
    allIdleRequest.externalTrigger = true;
    In someIdleRequest = someIdle;
    someIdleRequest.externalTrigger = true;
    In allIdleInterval = allIdle;
    // The boundary: exactly 0 remaining already counts as passed.
    allIdleInterval.remaining = 0;
    In allIdleSpeed = allIdle;
    // Also a boundary: a change equal to the required 2.0 is enough.
    allIdleSpeed.speedChange = 2.0;

    struct Case {
        int32_t mode;
        In in;
        bool go;
    };
    // Modes 0, 1 and 9 need one idle processor, mode 2 needs all. Modes 3, 4 and 5 need all idle
    // plus the interval, the speed change or the request. Mode 6 takes a request with one idle,
    // and mode 7 takes the interval or the speed change with all idle.
    const Case cases[] = {
        {0, someIdle, true},         {0, noneIdle, false}, {0, noActive, true},
        {1, someIdle, true},         {1, noneIdle, false}, {9, someIdle, true},
        {2, someIdle, false},        {2, allIdle, true},   {3, allIdle, false},
        {3, allIdleInterval, true},  {3, noneIdle, false}, {4, allIdle, false},
        {4, allIdleSpeed, true},     {5, allIdle, false},  {5, allIdleRequest, true},
        {5, someIdleRequest, false}, {6, someIdle, false}, {6, someIdleRequest, true},
        {6, noneIdle, false},        {7, allIdle, false},  {7, allIdleInterval, true},
        {7, allIdleSpeed, true},     {7, noneIdle, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(HwModul::MayStartReadings(cases[i].mode, cases[i].in), cases[i].go)
            << "case " << i << " mode " << cases[i].mode;
}

TEST(ReplayPacer, IntervalIsTheBlockDurationInWholeMilliseconds) {
    struct Case {
        int32_t samples, rate;
        int64_t ms;
    };
    // 8192 samples at 65536 per second last 125 ms. At 196608 they last 41.67 ms, cut to 41. A
    // rate of 0 gives 0 instead of a division by zero.
    for (const Case& c :
         {Case{8192, 65536, 125}, Case{8192, 196608, 41}, Case{8192, 32768, 250}, Case{8192, 0, 0}})
        EXPECT_EQ(ReplayPacer::BlockIntervalMs(c.samples, c.rate), c.ms) << c.rate;
}

TEST(ReplayPacer, PacesOnTheMonotonicClockAcrossTheTickWrap) {
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    ReplayPacer pacer;

    pacer.Start(8192, 65536, false);
    const int64_t t0 = clock.monotonic_ms();
    pacer.Pace();
    EXPECT_EQ(clock.monotonic_ms(), t0);  // disabled: never sleeps

    // Just below the wrap of the 32-bit tick count.
    clock.Advance((int64_t{1} << 32) - 50 - t0);
    // Started again after the jump, so the schedule begins at the new time. The clock stands 50 ms
    // below the wrap, and the 125 ms wait ends 75 ms or more beyond it.
    pacer.Start(8192, 65536, true);
    const int64_t t1 = clock.monotonic_ms();
    pacer.Pace();
    const int64_t waited = clock.monotonic_ms() - t1;
    EXPECT_GE(waited, 125);
    // The pacer sleeps in steps, so it may run over the interval, but by less than one step.
    EXPECT_LT(waited, 125 + ReplayPacer::kSleepStepMs);
    // The next block waits one interval again, across the wrap.
    const int64_t t2 = clock.monotonic_ms();
    pacer.Pace();
    // The lower bound is 120 and not 125, so a second wait that is slightly shorter because the
    // first ran over still passes.
    EXPECT_GE(clock.monotonic_ms() - t2, 120);
    EXPECT_LT(clock.monotonic_ms() - t2, 125 + ReplayPacer::kSleepStepMs);
}

TEST(ReplayPacer, EngineBuildPlaysTheSelectedChannelOfAPacedReplay) {
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    auto script = std::make_shared<audio_playback::FakePlaybackScript>();
    audio_playback::use_fake_playback(script);
    // One channel with a signal and one of zeros, so the bytes written tell which channel was
    // played.
    std::vector<double> loud(1024), silent(1024, 0.0);
    for (std::size_t i = 0; i < loud.size(); ++i)
        loud[i] = std::sin(0.05 * static_cast<double>(i));
    ReplayPacer::SoundBlock block;
    block.sampleRate = 65536;
    block.frames = 1024;
    // The block only points into the vectors, which therefore have to live as long as it is used.
    // The last two channels are absent.
    block.samples = {loud.data(), silent.data(), nullptr, nullptr};
    // Returns the number of bytes written and whether any differs from zero. The count shows that
    // there was output, the flag that it was not the silent channel.
    const auto heard = [&] {
        std::lock_guard<std::mutex> hold(script->lock);
        bool nonzero = false;
        for (uint8_t b : script->written)
            nonzero = nonzero || b != 0;
        return std::make_pair(script->written.size(), nonzero);
    };

    // The analyser paces without sound.
    ReplayPacer pacer;
    pacer.Start(1024, 65536, true);
    pacer.Pace(&block);
    EXPECT_FALSE(pacer.HasAudioOutput());
    EXPECT_EQ(heard().first, 0u);

    // A switch outside the pacer that changes what the next Start and Pace do. It is set back at
    // the end of the test.
    set_engine_build(true);
    // Without a selector: channel 0, the loud one.
    pacer.Start(1024, 65536, true);
    for (int i = 0; i < 3; ++i)
        pacer.Pace(&block);
    EXPECT_TRUE(pacer.HasAudioOutput());
    EXPECT_GT(heard().first, 0u);
    EXPECT_TRUE(heard().second);
    pacer.Stop();
    EXPECT_FALSE(pacer.HasAudioOutput());

    // A selector that names no channel: silence.
    {
        std::lock_guard<std::mutex> hold(script->lock);
        // Emptied so that the checks below count only what is written from here on.
        script->written.clear();
    }
    pacer.SetChannelSelector([] { return -1; });
    pacer.Start(1024, 65536, true);
    pacer.Pace(&block);
    // Silence means that no output is opened at all, not that zeros are played.
    EXPECT_FALSE(pacer.HasAudioOutput());
    EXPECT_EQ(heard().first, 0u);

    // An output that cannot be opened: the replay goes on, paced, without sound.
    pacer.SetChannelSelector(nullptr);
    {
        std::lock_guard<std::mutex> hold(script->lock);
        script->failures["open"] = EBUSY;
    }
    pacer.Start(1024, 65536, true);
    const int64_t t0 = clock.monotonic_ms();
    pacer.Pace(&block);
    pacer.Pace(&block);
    EXPECT_FALSE(pacer.HasAudioOutput());
    // 1024 samples at 65536 per second give 15 ms. Two blocks must take at least one such
    // interval, so the failed open has not switched off the pacing.
    EXPECT_GE(clock.monotonic_ms() - t0, ReplayPacer::BlockIntervalMs(1024, 65536));
    EXPECT_EQ(heard().first, 0u);

    // Both settings reach beyond this test. The checks above are non-fatal, so these lines run
    // even after a failed one.
    set_engine_build(false);
    audio_playback::use_fake_playback(nullptr);
}

TEST(ReplayPacer, OnlySourcesThatAreNoLiveInputArePacedAndOnlyAtRecPlaySpeedOne) {
    // The speed is global to the program, so the value found is kept and put back for the tests
    // that follow.
    const int32_t saved = instrument_globals().recPlaySpeed;
    SignalSourceDemo demo;
    SignalSourceMic soundCard;
    EXPECT_FALSE(demo.IsLiveInput());
    EXPECT_TRUE(soundCard.IsLiveInput());
    instrument_globals().recPlaySpeed = 1;
    EXPECT_TRUE(paces_in_real_time(demo));
    // A sound card delivers its samples in real time by itself, so it is not paced even at speed
    // 1.
    EXPECT_FALSE(paces_in_real_time(soundCard));
    instrument_globals().recPlaySpeed = 0;
    EXPECT_FALSE(paces_in_real_time(demo));
    instrument_globals().recPlaySpeed = saved;
}

}  // namespace
