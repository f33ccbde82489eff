// The small engines of the listening and bump-test screens on the demo source: the value
// engine's peak, maximum and module, the end message of both engines and its cancelling, and
// the stethoscope's audio restarts and readings.

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/meas_engine_stethoscope.h"
#include "engine/meas_engine_value.h"
#include "engine_test_util.h"
#include "platform/audio_playback/fake_playback.h"
#include "platform/clock.h"
#include "platform/ui_poster.h"

namespace {

using namespace engine_test;
using namespace std::chrono_literals;

constexpr uint32_t kMainWindow = 77;

// The window layer's stand-in: every post is kept with the platform clock's time.
class RecordingPoster : public platform::UiPoster {
  public:
    struct Sent {
        uint32_t window = 0;
        uint32_t message = 0;
        uintptr_t wparam = 0;
        intptr_t lparam = 0;
        int64_t atMs = 0;
    };
    RecordingPoster() { platform::set_ui_poster(this); }
    ~RecordingPoster() override { platform::set_ui_poster(nullptr); }

    bool Post(uint32_t window, uint32_t message, uintptr_t wparam, intptr_t lparam) override {
        std::lock_guard<std::mutex> guard(lock);
        posts.push_back({window, message, wparam, lparam, platform::clock().monotonic_ms()});
        return true;
    }
    std::vector<Sent> Posts() {
        std::lock_guard<std::mutex> guard(lock);
        return posts;
    }

  private:
    std::mutex lock;
    std::vector<Sent> posts;
};

// Lets the device thread process one block per permit, so that the test knows exactly which
// blocks the readings saw.
class BlockGate {
  public:
    void Pass() {
        std::unique_lock<std::mutex> guard(lock);
        ++processed;
        changed.notify_all();
        changed.wait(guard, [this] { return open || permits > 0; });
        if (permits > 0)
            --permits;
    }
    // Lets `count` more blocks through and waits until they were processed.
    void Allow(int count) {
        std::unique_lock<std::mutex> guard(lock);
        const int target = processed + count;
        permits += count;
        changed.notify_all();
        ASSERT_TRUE(changed.wait_for(guard, 10s, [&] { return processed >= target; }));
    }
    void WaitFirst() {
        std::unique_lock<std::mutex> guard(lock);
        ASSERT_TRUE(changed.wait_for(guard, 10s, [this] { return processed >= 1; }));
    }
    void Open() {
        std::lock_guard<std::mutex> guard(lock);
        open = true;
        changed.notify_all();
    }

  private:
    std::mutex lock;
    std::condition_variable changed;
    int processed = 0;
    int permits = 0;
    bool open = false;
};

template <typename Engine>
class Gated : public Engine {
  public:
    using Engine::Engine;
    // The loop calls ProcessCycle: it ends before the gate goes.
    ~Gated() override {
        gate.Open();
        this->StopMeasLoop();
    }
    BlockGate gate;

  protected:
    void ProcessCycle() override {
        Engine::ProcessCycle();
        gate.Pass();
    }
};

class SmallEngines : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        audio_playback::use_fake_playback(playback);
    }
    void TearDown() override {
        audio_playback::set_playback_factory({});
        EngineTest::TearDown();
    }
    // Module m plays its own text signal.
    void Modules(const std::vector<std::string>& signals) {
        ::instrument().InitCnt(1, static_cast<uint32_t>(signals.size()));
        for (std::size_t m = 0; m < signals.size(); ++m) {
            const std::string name = "m" + std::to_string(m) + ".txt";
            test::write_bytes(Narrow(demo_dir()) / name, signals[m]);
            ::instrument().GetModule(static_cast<uint32_t>(m))
                ->SetDemoSource(std::wstring(name.begin(), name.end()));
        }
    }
    static std::vector<RecordingPoster::Sent> Stopped(RecordingPoster& poster) {
        std::vector<RecordingPoster::Sent> out;
        for (const RecordingPoster::Sent& p : poster.Posts())
            if (p.message == RunEndWaiter::kMeasurementStoppedMessage)
                out.push_back(p);
        return out;
    }

    std::shared_ptr<audio_playback::FakePlaybackScript> playback =
        std::make_shared<audio_playback::FakePlaybackScript>();
};

TEST_F(SmallEngines, ValuePeakIsTheLargestSincePollThenTheCurrentAndStopZeroes) {
    // The amplitude glides down from 3 to 0 over 4 s: every block is smaller than the last.
    Modules({"0 50 3\n4000 50 0"});
    Gated<MeasEngineValue> engine;
    std::vector<std::wstring> errors;
    ASSERT_TRUE(engine.Init(0, errors));
    ASSERT_TRUE(engine.Start());
    engine.gate.WaitFirst();
    engine.gate.Allow(2);

    const ValueReading first = engine.GetPeak();
    const ValueReading again = engine.GetPeak();
    EXPECT_GT(first.value, again.value);  // the first of the blocks was the largest
    EXPECT_GT(again.value, 0.0);
    EXPECT_EQ(engine.GetMaximum().value, first.value);
    // The sensor's factor (100 mV/g) and unit come with every reading.
    EXPECT_DOUBLE_EQ(again.factor, 0.1);
    EXPECT_EQ(again.unit, L"g");

    engine.Stop();
    EXPECT_EQ(engine.GetPeak().value, 0.0);
    EXPECT_EQ(engine.GetPeak().value, 0.0);
    engine.gate.Open();
}

TEST_F(SmallEngines, ValueEngineMeasuresTheModuleOfItsGlobalChannel) {
    Modules({"0 50 1", "0 50 3"});
    std::vector<std::wstring> errors;
    MeasEngineValue beyond;
    EXPECT_FALSE(beyond.Init(8, errors));
    EXPECT_EQ(errors, std::vector<std::wstring>{L"device init error"});

    auto peak_of = [&](int32_t channel) {
        Gated<MeasEngineValue> engine;
        EXPECT_TRUE(engine.Init(channel, errors));
        EXPECT_TRUE(engine.Start());
        engine.gate.WaitFirst();
        engine.gate.Allow(1);
        engine.GetPeak();
        engine.gate.Allow(1);
        const double value = engine.GetPeak().value;
        engine.gate.Open();
        return value;
    };
    const double first = peak_of(0);
    const double second = peak_of(4);  // channel 0 of the second module
    ASSERT_GT(first, 0.0);
    EXPECT_NEAR(second / first, 3.0, 0.01);
    EXPECT_EQ(peak_of(5), 0.0);  // its silent channel 1
}

TEST_F(SmallEngines, EndMessageComesOneSecondOfTheClockAfterTheLoopEnded) {
    Modules({"0 50 1"});
    playback->failures["open"] = 5;  // silent: the sound card's waits would move the clock
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    RecordingPoster poster;
    for (const bool value : {true, false}) {
        SCOPED_TRACE(value ? "value engine" : "stethoscope");
        std::unique_ptr<KT7Device> device;
        std::vector<std::wstring> errors;
        if (value) {
            auto engine = std::make_unique<MeasEngineValue>();
            engine->SetNotifyWindow(kMainWindow);
            ASSERT_TRUE(engine->Init(0, errors));
            ASSERT_TRUE(engine->Start());
            engine->Stop();
            device = std::move(engine);
        } else {
            auto engine = std::make_unique<MeasEngineStethoscope>(0);
            engine->SetNotifyWindow(kMainWindow);
            ASSERT_TRUE(engine->Init(errors, {0}));
            ASSERT_TRUE(engine->Start());
            engine->Stop();
            device = std::move(engine);
        }
        const size_t before = Stopped(poster).size();
        const int64_t start = clock.monotonic_ms();
        ASSERT_TRUE(wait_until([&] { return Stopped(poster).size() > before; }, 20s));
        EXPECT_FALSE(device->IsLoopAlive());
        const RecordingPoster::Sent post = Stopped(poster).back();
        EXPECT_EQ(post.window, kMainWindow);
        EXPECT_EQ(post.wparam, 0u);
        EXPECT_EQ(post.lparam, 1);
        // Only the waiter moves the manual clock.
        EXPECT_EQ(post.atMs - start, value ? MeasEngineValue::kEndPauseMs : 0);
    }
    EXPECT_EQ(Stopped(poster).size(), 2u);
}

TEST_F(SmallEngines, DestroyingRightAfterStopJoinsTheWaiterAndPostsNothing) {
    Modules({"0 50 1"});
    RecordingPoster poster;
    {
        MeasEngineValue engine;
        engine.SetNotifyWindow(kMainWindow);
        std::vector<std::wstring> errors;
        ASSERT_TRUE(engine.Init(0, errors));
        ASSERT_TRUE(engine.Start());
        ASSERT_TRUE(wait_until([&] { return engine.GetPeak().value > 0.0; }, 20s));
        engine.Stop();
    }
    EXPECT_TRUE(Stopped(poster).empty());
}

TEST_F(SmallEngines, StethoscopeRestartsItsSoundOnlyForAnotherSpeedOrChannelList) {
    Modules({"0 50 1"});
    Gated<MeasEngineStethoscope> engine(MeasEngineStethoscope::kModeStethoscope);
    std::vector<std::wstring> errors;
    ASSERT_TRUE(engine.Init(errors, {0, 4, 1}));  // 4 is channel 0 again; 1 is not listened
    EXPECT_TRUE(engine.IsRestartPending());
    ASSERT_TRUE(engine.Start());
    engine.gate.WaitFirst();
    EXPECT_FALSE(engine.IsRestartPending());
    {
        std::lock_guard<std::mutex> guard(playback->lock);
        EXPECT_EQ(playback->format.channels, 2u);  // the first two entries only
    }

    engine.SetAudioSettings({1.0, 7});  // the same speed, another flag byte
    EXPECT_FALSE(engine.IsRestartPending());
    engine.SetChannels({0, 4, 1});
    EXPECT_FALSE(engine.IsRestartPending());
    engine.SetAudioSettings({2.0, 7});
    EXPECT_TRUE(engine.IsRestartPending());
    engine.gate.Allow(1);
    EXPECT_FALSE(engine.IsRestartPending());
    engine.SetChannels({1});
    EXPECT_TRUE(engine.IsRestartPending());
    engine.gate.Open();
}

TEST_F(SmallEngines, StethoscopeReadingsGiveTheCurrentValueAsPeakTheSecondTime) {
    Modules({"0 50 3\n4000 50 0"});
    playback->failures["open"] = 5;  // no sound card: the engine goes on silently
    Gated<MeasEngineStethoscope> engine(MeasEngineStethoscope::kModeStethoscope);
    std::vector<std::wstring> errors;
    ASSERT_TRUE(engine.Init(errors, {0}));
    ASSERT_TRUE(engine.Start());
    engine.gate.WaitFirst();
    engine.gate.Allow(2);

    std::array<ValueReading, 4> first;
    std::array<ValueReading, 4> again;
    engine.GetReadings(first.data(), 4);
    engine.GetReadings(again.data(), 4);
    EXPECT_GT(first[0].value, again[0].value);
    EXPECT_GT(again[0].value, 0.0);
    EXPECT_EQ(again[1].value, 0.0);
    EXPECT_EQ(engine.GetAudioState(), -1);
    engine.gate.Open();
}

}  // namespace

namespace {

// Mode 1 listens through the ultrasound mixer: one channel of sound at 196608 Hz, and once a
// quarter of a second of 40 kHz has passed, a band peak and crest factor in the state.
TEST_F(SmallEngines, UltrasoundPlaysTheMixedBandAndReportsItsPeak) {
    Modules({"0 40000 1"});
    Gated<MeasEngineStethoscope> engine(MeasEngineStethoscope::kModeUltrasound);
    std::vector<std::wstring> errors;
    ASSERT_TRUE(engine.Init(errors, {0}));
    ASSERT_TRUE(engine.Start());
    engine.gate.WaitFirst();
    {
        std::lock_guard<std::mutex> guard(playback->lock);
        EXPECT_EQ(playback->format.channels, 1u);
        EXPECT_EQ(playback->format.rate_hz, 196608u);
    }
    EXPECT_EQ(engine.GetUltrasoundState().mixer.peak, 0.0);
    engine.gate.Allow(20);  // past one averaging period (12 blocks) and one chunk (16)
    const MeasEngineStethoscope::UltrasoundState state = engine.GetUltrasoundState();
    EXPECT_GT(state.mixer.peak, 0.0);
    EXPECT_GT(state.mixer.crestFactor, 1.0);
    EXPECT_FALSE(state.mixer.audio.empty());
    engine.gate.Open();
}

}  // namespace

namespace {

// A clock that holds one thread's sleeps until the test lets them go; the other threads'
// sleeps pass at once, moving the time on.
class HeldClock final : public platform::Clock {
  public:
    int64_t monotonic_ms() override {
        std::lock_guard<std::mutex> guard(lock);
        return now;
    }
    uint64_t utc_filetime() override { return platform::kFiletimeUnixEpoch; }
    uint64_t local_filetime(int32_t* bias) override {
        if (bias != nullptr)
            *bias = 0;
        return platform::kFiletimeUnixEpoch;
    }
    void sleep_ms(int64_t ms) override {
        std::unique_lock<std::mutex> guard(lock);
        if (std::this_thread::get_id() == held && !released) {
            ++heldSleeps;
            changed.notify_all();
            changed.wait(guard, [this] { return released; });
        }
        now += ms;
    }
    void Hold(std::thread::id thread) {
        std::lock_guard<std::mutex> guard(lock);
        held = thread;
    }
    bool WaitForHeldSleep() {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, 20s, [this] { return heldSleeps > 0; });
    }
    void Release() {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        changed.notify_all();
    }

  private:
    std::mutex lock;
    std::condition_variable changed;
    std::thread::id held;
    int64_t now = 0;
    int heldSleeps = 0;
    bool released = false;
};

// Its device thread is the one the clock holds.
class HeldUltrasound : public MeasEngineStethoscope {
  public:
    explicit HeldUltrasound(HeldClock& clock)
        : MeasEngineStethoscope(kModeUltrasound), clock(clock) {}

  protected:
    void ProcessCycle() override {
        clock.Hold(std::this_thread::get_id());
        MeasEngineStethoscope::ProcessCycle();
    }

  private:
    HeldClock& clock;
};

// Without a sound card the demo replay is paced by the pacer; the screen's timer reads the
// level meanwhile and must not wait for the pace (it would show no level while listening).
TEST_F(SmallEngines, SilentListeningPacesOutsideTheLockTheReadingsTake) {
    Modules({"0 40000 1"});
    playback->failures["open"] = 5;
    instrument_globals().recPlaySpeed = 1;  // replayed in real time, as the instrument does
    HeldClock clock;
    platform::ScopedClock scoped(clock);
    {
        HeldUltrasound engine(clock);
        std::vector<std::wstring> errors;
        ASSERT_TRUE(engine.Init(errors, {0}));
        ASSERT_TRUE(engine.Start());
        ASSERT_TRUE(clock.WaitForHeldSleep());
        std::future<void> reading = std::async(std::launch::async, [&] {
            (void) engine.GetUltrasoundState();
            std::array<ValueReading, 4> readings;
            engine.GetReadings(readings.data(), 4);
            (void) engine.GetAudioState();
        });
        const bool answered = reading.wait_for(20s) == std::future_status::ready;
        clock.Release();
        EXPECT_TRUE(answered) << "the readings waited for the pacer";
        engine.Stop();
    }
}

}  // namespace
