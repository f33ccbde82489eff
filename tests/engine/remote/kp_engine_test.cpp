// The calibration engine on demo modules: results, the source settings it hands on, its
// failures, and how configuration changes reach a running pass.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>

#include "acquisition/device/signal_source_demo.h"
#include "engine/engine_test_util.h"
#include "engine/remote/calib_stats.h"
#include "engine/remote/kp_engine.h"

namespace {

using engine_test::wait_until;
using namespace std::chrono_literals;

// A demo source that says it is the board and keeps every selection it is handed.
class RecordingSource final : public SignalSourceDemo {
  public:
    // Both pointers are borrowed from the engine that binds the source, so the log and its mutex
    // must stay valid for as long as SetSettings can still be called.
    explicit RecordingSource(std::vector<r6600::BoardChannelSelection>* log, std::mutex* lock)
        : log_(log), lock_(lock) {}
    bool IsHardware() const override { return true; }
    bool SetSettings(const r6600::BoardChannelSelection& s) override {
        {
            // The guard covers just the append; the base class call below runs after it is
            // released.
            std::lock_guard<std::mutex> guard(*lock_);
            log_->push_back(s);
        }
        return SignalSourceDemo::SetSettings(s);
    }

  private:
    std::vector<r6600::BoardChannelSelection>* log_;
    std::mutex* lock_;
};

// Counts the passes; binds RecordingSource when asked to.
class ObservedEngine final : public KpEngine {
  public:
    explicit ObservedEngine(bool recording = false) : recording_(recording) {}
    // The loop calls the overrides of this class and writes its members, so it has to end here,
    // before the members go and the base destructor runs.
    ~ObservedEngine() override { StopMeasLoop(); }

    // Atomic because the loop counts here while the test thread polls the number.
    std::atomic<int> passes{0};
    std::mutex lock_;
    std::vector<r6600::BoardChannelSelection> handed;

  protected:
    // Counts before the base class prepares the pass, so a test that sees the new number cannot
    // assume that the preparation is done.
    void BeforePass() override {
        ++passes;
        KpEngine::BeforePass();
    }
    bool CreateSource(InstrumentModule* module) override {
        if (!recording_)
            return KpEngine::CreateSource(module);
        return AttachSource(std::make_unique<RecordingSource>(&handed, &lock_), module, true);
    }

  private:
    bool recording_;
};

// The 40-byte source settings block of the board: word, rate, DC-coupling byte, three
// bytes, the three counts, four AC and four DC enables, a word, the module index.
std::string settings_block(const r6600::BoardChannelSelection& s) {
    // The fields not written below, the word at 0 and the bytes 9 to 11, stay zero.
    std::string out(40, '\0');
    // Copies the value in the byte order of the host; the Python script reads it as little-endian,
    // so the two agree on a little-endian machine.
    auto put32 = [&](std::size_t at, int32_t v) { std::memcpy(&out[at], &v, 4); };
    put32(4, s.sampleRate);
    out[8] = static_cast<char>(s.mode);
    put32(12, s.acCount);
    put32(16, s.dcCount);
    put32(20, s.tachoCount);
    // One byte per input: the AC enables take the bytes 24 to 27, the DC enables 28 to 31.
    for (std::size_t i = 0; i < 4; ++i) {
        out[24 + i] = static_cast<char>(s.acEnabled[i]);
        out[28 + i] = static_cast<char>(s.dcEnabled[i]);
    }
    put32(32, s.tachoEnabled);
    put32(36, s.board);
    return out;
}

// Works on a copy: the caller's configuration keeps its old stamp and just the returned one
// carries the new stamp.
KpConfig stamped(KpConfig config) {
    config.timeStamp = NextStamp(config.timeStamp);
    return config;
}

class KpEngineTest : public engine_test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DemoModules(1, 2, "1000 50 1");
    }
    // Waits until the engine published `count` values.
    bool WaitForValues(KpEngine& engine, std::size_t count, KpResults& results) {
        KpConfig config;
        // Each poll overwrites the caller's results, so after a success they are the very snapshot
        // that held enough values, and after a timeout the last one seen.
        return wait_until(
            [&] {
                engine.GetState(config, results);
                return results.series[0].size() >= count;
            },
            30000ms);
    }
};

TEST_F(KpEngineTest, MeasuresTheDemoSignal) {
    KpEngine engine;
    KpConfig config;
    config.meas.proc.settlingLen = 65536;
    config.meas.proc.measLen = 32768;
    config.meas.proc.measCnt = 3;
    engine.SetConfiguration(stamped(config));
    ASSERT_TRUE(engine.Start());
    KpResults results;
    ASSERT_TRUE(WaitForValues(engine, 3, results))
        << std::string(engine.GetMessage().begin(), engine.GetMessage().end());
    engine.Stop();
    // The wait is content with three or more values; the exact count shows that the engine does
    // not go beyond measCnt.
    ASSERT_EQ(results.series[0].size(), 3u);
    ASSERT_EQ(results.series[1].size(), 3u);
    // The tolerance is 0.05 percent, which is 0.025 Hz at 50 Hz.
    for (double f : results.series[1])
        EXPECT_NEAR(f, 50.0, 50.0 * 0.0005);
    EXPECT_GT(results.series[0].back(), 0.0);

    std::ostringstream samples;
    // 17 significant digits carry a double through text without loss, which the relative tolerance
    // of 1e-12 below depends on.
    samples.precision(17);
    // Series 2 holds the samples behind the latest value, so their RMS is compared with the last
    // entry of series 0.
    for (double x : results.series[2])
        samples << x << '\n';
    const auto rms = test::run_python_on(R"(
import sys, numpy
x = numpy.loadtxt(sys.argv[1])
print(repr(float(numpy.sqrt(numpy.mean(x * x)))))
)",
                                         samples.str());
    // Without Python just the comparison is skipped; the checks above have already run.
    if (!rms)
        GTEST_SKIP() << "python3 missing";
    // Output with "exit" in it is no result and must be turned away before std::stod tries to read
    // a number from it.
    ASSERT_EQ(rms->find("exit"), std::string::npos) << *rms;
    const double expected = std::stod(*rms);
    EXPECT_NEAR(results.series[0].back(), expected, 1e-12 * expected);
    EXPECT_TRUE(engine.GetMessage().empty());
}

TEST_F(KpEngineTest, HandsTheSourceItsSettingsBlock) {
    KpConfig config;
    config.meas.board.fsc = 196608;
    config.meas.board.channel = 5;  // module 1, input 1
    config.meas.board.turnOffHipass = true;
    config.meas.board.icp = true;

    ObservedEngine board(true);
    board.SetConfiguration(stamped(config));
    ASSERT_TRUE(board.Start());
    // The loop may be appending at this moment, so the list is looked at under its lock.
    ASSERT_TRUE(wait_until(
        [&] {
            std::lock_guard<std::mutex> guard(board.lock_);
            return !board.handed.empty();
        },
        5000ms));
    board.Stop();
    // With the loop ended nothing appends to the list any more, which is why it is read below
    // without the lock.
    board.StopMeasLoop();

    ObservedEngine demo;
    demo.SetConfiguration(stamped(config));
    ASSERT_TRUE(demo.Start());
    // Stopping before a pass has begun could leave the engine without a source to read.
    ASSERT_TRUE(wait_until([&] { return demo.passes.load() >= 1; }, 5000ms));
    // The source is read once the loop has ended (its pass replaces it).
    demo.StopMeasLoop();
    ASSERT_NE(demo.GetSource(), nullptr);

    // Two blocks of 40 bytes follow each other, and the script prints one line for each: first the
    // recorded board settings, then those of the demo source.
    std::string blocks =
        settings_block(board.handed.front()) + settings_block(demo.GetSource()->GetSettings());
    // The format adds up to 40 bytes: 4 + 4 + 1 + 3 skipped + 12 skipped + 4 + 4 + 4 + 4. The 12
    // skipped bytes are the three counts, so this test does not check them.
    const auto fields = test::run_python_on(R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
for i in range(0, len(data), 40):
    word, rate, coupling, ac, dc, tacho, board = struct.unpack_from('<iiB3x12x4s4sii', data, i)
    print(word, rate, coupling, list(ac), list(dc), tacho, board)
)",
                                            blocks);
    if (!fields)
        GTEST_SKIP() << "python3 missing";
    // Channel 5 with four inputs per module gives module 5 / 4 = 1 and input 5 % 4 = 1, hence the
    // second AC enable and the final 1. The source that reports itself as hardware gets the
    // configured 196608, while the plain demo source ends up with 32768.
    EXPECT_EQ(*fields,
              "0 196608 1 [0, 1, 0, 0] [0, 0, 0, 0] 1 1\n"
              "0 32768 1 [0, 1, 0, 0] [0, 0, 0, 0] 1 1\n");
    InstrumentModule* module = ::instrument().GetModule(1);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(module->GetInputRecord(i)->icp, i == 1) << i;
}

TEST_F(KpEngineTest, FailuresEndTheRunAndKeepTheFirstMessage) {
    // Replaces the two modules of SetUp by one with the channels 0 to 3, so that channel 4 has no
    // module.
    DemoModules(1, 1, "1000 50 1");
    KpEngine engine;
    KpConfig config;
    config.meas.board.channel = 4;
    engine.SetConfiguration(stamped(config));
    ASSERT_TRUE(engine.Start());
    // Nobody calls Stop here: the loop has to end by itself on the error.
    EXPECT_TRUE(wait_until([&] { return !engine.IsLoopAlive(); }, 5000ms));
    EXPECT_EQ(engine.GetMessage(), L"error get modul");
    EXPECT_TRUE(Logged("KpEngine error: error get modul"));

    config.meas.board.channel = 0;
    config.output.unit = L"m/s2";  // no relation to the sensor's mV
    engine.SetConfiguration(stamped(config));
    ASSERT_TRUE(engine.Start());
    EXPECT_TRUE(wait_until([&] { return !engine.IsLoopAlive(); }, 5000ms));
    // The second failure reaches the log, while GetMessage still returns the text of the first
    // run.
    EXPECT_TRUE(Logged("KpEngine error: Error unit relation"));
    EXPECT_EQ(engine.GetMessage(), L"error get modul");
}

TEST_F(KpEngineTest, ProcessingChangesStayInThePassBoardChangesRestartIt) {
    ObservedEngine engine;
    KpConfig config;
    config.meas.proc.settlingLen = 8192;
    config.meas.proc.measLen = 8192;
    config.meas.proc.measCnt = 2;
    engine.SetConfiguration(stamped(config));
    ASSERT_TRUE(engine.Start());
    KpResults results;
    ASSERT_TRUE(WaitForValues(engine, 2, results));

    // The count rises from 2 to 4 on the running engine; the two further values must come without
    // a second pass.
    config.meas.proc.measCnt = 4;
    engine.SetConfiguration(stamped(config));
    ASSERT_TRUE(WaitForValues(engine, 4, results));
    EXPECT_EQ(engine.passes.load(), 1);

    config.meas.board.channel = 1;
    engine.SetConfiguration(stamped(config));
    // The new pass is awaited before the values, because the four values of the first pass would
    // satisfy the next wait at once.
    EXPECT_TRUE(wait_until([&] { return engine.passes.load() >= 2; }, 5000ms));
    ASSERT_TRUE(WaitForValues(engine, 4, results));
    EXPECT_EQ(engine.passes.load(), 2);
    // Having delivered all its values does not end the run; that takes the Stop below.
    EXPECT_TRUE(engine.IsRunning());
    engine.Stop();
    EXPECT_TRUE(wait_until([&] { return !engine.IsLoopAlive(); }, 5000ms));
    EXPECT_TRUE(engine.GetMessage().empty());
}

}  // namespace
