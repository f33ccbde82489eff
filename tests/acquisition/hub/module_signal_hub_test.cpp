// The channel signal hub over a frame pipeline fed with frames the tests make: the stages
// a request builds and shares against an offline scipy chain, the clamping of integrating
// corners, the sample positions, the data flag, the trigger connector of the record writer,
// octave banks, spectrum monitors and the start-up figures.

#include "acquisition/hub/module_signal_hub.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "acquisition/device/device_frame_pipeline.h"
#include "acquisition/device/device_test_fixture.h"
#include "dsp/dsp_test_support.h"
#include "support/test_device.h"
#include "support/test_support.h"

namespace {

using Script = test::ScriptedSource::Script;

// Frames flow one way here: scripted source, pipeline, hub. The hub hands out pointers into the
// pipeline, so the members stand in that order, which destroys the hub first, and TearDown clears
// it before it stops the source.
class ModuleSignalHubTest : public test::DeviceTest {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // The committed coefficient files: the program's directory is data/.
        init_app_paths(dir_.Wide("work"),
                       test::wide(test::fs::path(R6600_SOURCE_DIR) / "data" / "vantri"));
    }
    void TearDown() override {
        hub.Clear();
        if (source)
            source->Stop();
        DeviceTest::TearDown();
    }

    // A pipeline over a source of the script, and the hub set up on it.
    void Start(Script script, int32_t mode = 0, float single_gain = 1.0f) {
        // The gain goes into the source's format before the pipeline and the hub are set up from
        // that source. The 25 is the trigger parameter: a hub in mode 1 keeps it, one in mode 0
        // has 0 in its place.
        source = std::make_unique<test::ScriptedSource>(std::move(script));
        ASSERT_TRUE(source->Init(module));
        ASSERT_TRUE(source->Setup());
        source->Format().extraFactors = {single_gain, 1.0f};
        pipeline.Setup(*source, options, false);
        hub.Setup(pipeline, source->GetFormat(), mode, 25);
    }
    // Decodes the source's next n frames; after every completed block a hub cycle, then
    // `each`.
    void Run(int n, const std::function<void()>& each = {}) {
        // All blocks are copied into one run of bytes and the source is stopped before decoding
        // begins, so frame borders need not match block borders. AssembleFrame moves `at` and
        // `remaining` on and ends the loop when it can make no further frame.
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(source->StartTransfer(0));
        const uint8_t* block = nullptr;
        uint32_t length = 0;
        for (int i = 0; i < n && source->GetNextBlock(block, length); ++i)
            bytes.insert(bytes.end(), block, block + length);
        source->Stop();
        const uint8_t* at = bytes.data();
        uint32_t remaining = static_cast<uint32_t>(bytes.size());
        while (pipeline.AssembleFrame(at, remaining)) {
            uint8_t counter = 0;
            bool counter_valid = false;
            ASSERT_EQ(pipeline.CheckHeader(false, counter, counter_valid), 0);
            pipeline.DecodeFrame();
            if (!pipeline.IsBlockComplete())
                continue;
            // Cycle works on the block just decoded, so `each` has to read the taps here, before
            // the next block replaces their samples.
            hub.Cycle();
            if (each)
                each();
        }
    }
    // The request is taken by value, so corners the hub writes back are lost with the copy; tests
    // that look at them call GetFilteredSignal themselves.
    const SignalTap* Tap(SignalRequest request) {
        const SignalTap* tap = nullptr;
        EXPECT_TRUE(hub.GetFilteredSignal(&request, nullptr, tap));
        return tap;
    }

    std::unique_ptr<test::ScriptedSource> source;
    PipelineOptions options;
    DeviceFramePipeline pipeline;
    ModuleSignalHub hub;
};

// Noise and tones from python in blocks of 8192 samples at 65536 Hz; a single-integrating
// request at 8192 Hz with f1 = 10 Hz equals three lfilter decimations by the committed
// 87-tap table and sosfilt of the "IHP.txt" section for key 80, times g1 x 8.
TEST_F(ModuleSignalHubTest, ServesAnIntegratingRequestLikeAnOfflineChain) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    constexpr int kFrames = 8;
    test::TempDir dir;
    const std::string made = test::run_python(R"PY(
import sys
import numpy as np
n = np.arange(8 * 8192)
rng = np.random.default_rng(38)
x = rng.standard_normal(len(n)) + 3 * np.sin(2 * np.pi * 50 * n / 65536) + np.sin(2 * np.pi * 700.5 * n / 65536)
x.astype("<f8").tofile(sys.argv[1] + "/x.bin")
print("ok")
)PY",
                                              dir.path());
    ASSERT_EQ(made, "ok");
    const std::string raw = test::read_bytes(dir / "x.bin");
    std::vector<double> x(raw.size() / sizeof(double));
    std::memcpy(x.data(), raw.data(), raw.size());
    ASSERT_EQ(x.size(), static_cast<std::size_t>(kFrames * 8192));

    // Block length is given in groups of eight samples: 1024 groups are 8192 samples. Rounding to
    // whole codes does not disturb the comparison, because the offline chain is fed the samples
    // the pipeline decoded and not x.
    Script script;
    script.blockLength8 = 1024;
    script.frames = kFrames;
    script.code = [&x](int64_t sample, int32_t) {
        return static_cast<int32_t>(std::lround(x[static_cast<std::size_t>(sample)] * 100000.0));
    };
    Start(script, 0, 1.25f);

    // 65536 / 8192 = 8, so three decimators by 2 stand before the high-pass, and a block of 8192
    // samples leaves 1024. Asking again must give the same tap.
    SignalRequest integrating = test::signal_request(8192, 10.0f, 0.0f, 1);
    const SignalTap* tap = Tap(integrating);
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->length, 1024);
    EXPECT_EQ(Tap(integrating), tap);
    // Another f2 shares the decimators and the high-pass; its own low-pass and tap.
    const SignalTap* low_passed = Tap(test::signal_request(8192, 10.0f, 2000.0f, 1));
    EXPECT_NE(low_passed, tap);
    EXPECT_EQ(low_passed->first_stage->source, tap->first_stage);
    // f2 = rate / 2.5 adds nothing.
    EXPECT_EQ(Tap(test::signal_request(8192, 10.0f, 3276.8f, 1)), tap);
    const ChannelChain& chain = hub.Chain(0);
    // Four calls have been served by one set of decimators, one high-pass and one low-pass. They
    // end in two taps, and one position does for both because they run at the same rate.
    EXPECT_EQ(chain.Decimators().Decimators().size(), 3u);
    EXPECT_EQ(chain.HighPasses().Size(), 1u);
    EXPECT_EQ(chain.LowPasses().Size(), 1u);
    EXPECT_EQ(hub.TapCount(), 2u);
    EXPECT_EQ(hub.PositionCount(), 1);

    // Integrating corners below the limit are raised (and written back); plain ones stay.
    SignalRequest low_corner = test::signal_request(8192, 0.5f, 0.0f, 1);
    const SignalTap* raised = nullptr;
    ASSERT_TRUE(hub.GetFilteredSignal(&low_corner, nullptr, raised));
    EXPECT_EQ(low_corner.f1, 1.0f);
    EXPECT_EQ(raised->first_stage->f1, 1.0f);
    SignalRequest plain = test::signal_request(8192, 0.5f);
    const SignalTap* kept = nullptr;
    ASSERT_TRUE(hub.GetFilteredSignal(&plain, nullptr, kept));
    EXPECT_EQ(plain.f1, 0.5f);
    EXPECT_EQ(kept->first_stage->f1, 0.5f);
    // Corners are limited from above as well: 20000 Hz comes back as 12800. The envelope's own
    // integrating corner is raised separately, from 0.25 to 1 Hz.
    SignalRequest high_corner = test::signal_request(65536, 20000.0f, 0.0f, 2);
    high_corner.envelope = true;
    high_corner.env_f1 = 0.25f;
    high_corner.env_integration = 1;
    const SignalTap* lowered = nullptr;
    ASSERT_TRUE(hub.GetFilteredSignal(&high_corner, nullptr, lowered));
    EXPECT_EQ(high_corner.f1, 12800.0f);
    EXPECT_EQ(high_corner.env_f1, 1.0f);

    // Both signals are gathered from the same cycles: 8 x 8192 samples in, 8 x 1024 out. The first
    // block counts too, so the hub's filters have to start from a zero state as scipy's do.
    std::vector<double> root;
    std::vector<double> out;
    Run(kFrames, [&] {
        const double* block = pipeline.GetChannelSamples(0);
        root.insert(root.end(), block, block + 8192);
        out.insert(out.end(), tap->first_samples, tap->first_samples + tap->length);
    });
    ASSERT_EQ(out.size(), static_cast<std::size_t>(kFrames * 1024));
    test::write_bytes(dir / "root.bin", std::string(reinterpret_cast<const char*>(root.data()),
                                                    root.size() * sizeof(double)));
    test::write_bytes(dir / "out.bin", std::string(reinterpret_cast<const char*>(out.data()),
                                                   out.size() * sizeof(double)));
    // The coefficient file has nine lines per section: the key, five rows, a line not used here,
    // and the gains before and after the filter. `pick` takes the first key not below the wanted
    // one, unless the key before it is strictly nearer; beyond the last key the last section
    // serves. Rows are divided by a0 because sosfilt expects 1 there. [::2] keeps samples 0, 2, 4,
    // ..., so a hub that kept the odd ones would miss the tolerance of 1e-9 of the peak.
    const test::CommandOutput checked =
        test::run_python_script(R"PY(
import sys
import numpy as np
from scipy import signal
d, src = sys.argv[1], sys.argv[2]
x = np.fromfile(d + "/root.bin", dtype="<f8")
y = np.fromfile(d + "/out.bin", dtype="<f8")
h = np.array(open(src + "/data/fir/lowpass_by_2.txt").read().split(), dtype=float)
for _ in range(3):
    x = signal.lfilter(h, 1, x)[::2]
lines = [l for l in open(src + "/data/KT7coef/IHP.txt").read().split("\n") if l and not l[0].isspace()]
sections = [(np.float32(float(lines[i])), [[float(v) for v in s.split()] for s in lines[i + 1:i + 6]],
             float(lines[i + 7]), float(lines[i + 8])) for i in range(0, len(lines), 9)]
def pick(key):
    prev = None
    for s in sections:
        if s[0] >= key:
            if s[0] != key and prev is not None and (s[0] - key) > (key - prev[0]):
                return prev
            return s
        prev = s
    return sections[-1]
_, rows, gin, gout = pick(np.float32(80.0))
sos = np.array([[b0 / a0, b1 / a0, b2 / a0, 1.0, a1 / a0, a2 / a0] for b0, b1, b2, a0, a1, a2 in rows])
want = signal.sosfilt(sos, x * gin) * gout * np.float32(1.25) * 8
print("ok" if len(want) == len(y) and np.max(np.abs(y - want)) <= 1e-9 * np.max(np.abs(want)) else
      "differs by %g of %g" % (np.max(np.abs(y - want)), np.max(np.abs(want))))
)PY",
                                test::quoted(dir.path()) + " " + test::quoted(R6600_SOURCE_DIR));
    EXPECT_EQ(checked.output, "ok\n");
}

TEST_F(ModuleSignalHubTest, DecimatesThreesFirstAndRefusesWhatItCannotServe) {
    Script script;
    script.rate = 196608;
    script.blockLength8 = 96;  // 768 samples: divisible by 12
    Start(script);
    EXPECT_EQ(hub.GetSampleRate(), 196608);
    // 196608 / 16384 = 12 = 3 x 2 x 2, with the 3 in front, and 768 / 12 leaves 64 samples in a
    // block.
    const SignalTap* tap = Tap(test::signal_request(16384));
    ASSERT_NE(tap, nullptr);
    const auto& decimators = hub.Chain(0).Decimators().Decimators();
    ASSERT_EQ(decimators.size(), 3u);
    EXPECT_EQ(decimators[0]->Factor(), 3);
    EXPECT_EQ(decimators[1]->Factor(), 2);
    EXPECT_EQ(decimators[2]->Factor(), 2);
    EXPECT_EQ(tap->length, 64);
    EXPECT_EQ(tap->position->down, 12);
    // Delays are counted in base samples: 65 for the decimator by 3, then 43 samples spaced 3
    // apart and 43 spaced 6 apart, 65 + 129 + 258 = 452.
    EXPECT_EQ(hub.TriggerRegistry().MaxDelay(), 65 + 43 * 3 + 43 * 6);

    // 21845 Hz is no whole fraction of 196608 (9 x 21845 = 196605), and channel 4 lies beyond the
    // module's 0 to 3. The count taken here shows afterwards that refusals added no delay line.
    const std::size_t lines = hub.TriggerRegistry().DelayLineCount();
    for (SignalRequest bad : {test::signal_request(21845), test::signal_request(16384)}) {
        if (bad.rate == 16384)
            bad.channel = 4;
        const SignalTap* none = nullptr;
        EXPECT_FALSE(hub.GetFilteredSignal(&bad, nullptr, none));
        EXPECT_EQ(none, nullptr);
    }
    SignalRequest good = test::signal_request(16384);
    SignalRequest second_bad = test::signal_request(16384);
    second_bad.channel = 4;
    const SignalTap* none = nullptr;
    // A pair fails as a whole when its second request cannot be served, and the good first one
    // must leave nothing behind. `decimators` refers to the chain's own list, so its size would
    // show an added stage.
    EXPECT_FALSE(hub.GetFilteredSignal(&good, &second_bad, none));
    EXPECT_FALSE(hub.GetFilteredSignal(nullptr, nullptr, none));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(hub.TapCount(), 1u);
    EXPECT_EQ(hub.PositionCount(), 1);
    EXPECT_EQ(decimators.size(), 3u);
    EXPECT_EQ(hub.TriggerRegistry().DelayLineCount(), lines);

    // The record writer's view of a rate: nothing is kept in the chains.
    std::shared_ptr<const TriggerConnector> connector;
    // Counts are converted by the same factor: 1200 / 12 = 100. A rate that cannot be reached
    // gives 0 and clears the connector left from the call before.
    ASSERT_TRUE(hub.GetTriggerConnectorForRate(16384, connector));
    EXPECT_EQ(connector, tap->connector);
    EXPECT_EQ(hub.ConvertCountToRate(16384, 1200), 100);
    EXPECT_EQ(hub.ConvertCountToRate(196608, 1200), 1200);
    EXPECT_FALSE(hub.GetTriggerConnectorForRate(21845, connector));
    EXPECT_EQ(connector, nullptr);
    EXPECT_EQ(hub.ConvertCountToRate(21845, 1200), 0);
    EXPECT_EQ(decimators.size(), 3u);

    // A two-channel request: the second stage comes from its own chain.
    SignalRequest first = test::signal_request(16384);
    SignalRequest other = test::signal_request(16384);
    other.channel = 2;
    const SignalTap* pair = nullptr;
    // The pair gets a tap of its own but reuses the stage of the first channel and, at the same
    // rate, the position.
    ASSERT_TRUE(hub.GetFilteredSignal(&first, &other, pair));
    EXPECT_NE(pair, tap);
    EXPECT_EQ(pair->first_stage, tap->first_stage);
    EXPECT_EQ(pair->second_stage->channel, 2);
    EXPECT_EQ(pair->position, tap->position);
}

// A stage decimated by 4 is ready at base samples 0, 4, 8, ... with stage indices 0, 1, 2,
// ...; NextSample answers false after exactly one block of calls. A free-running hub flags
// data in every cycle and presents the speed-pulse marks.
TEST_F(ModuleSignalHubTest, PositionsTickAtTheStageRate) {
    Script script;
    script.blockLength8 = 4;  // 32 samples
    Start(script);
    const SignalTap* tap = Tap(test::signal_request(16384));
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->marks, tap->marks_b);
    int cycles = 0;
    Run(2, [&] {
        ++cycles;
        EXPECT_TRUE(hub.data_flag);
        std::vector<int32_t> ready_at;
        std::vector<int32_t> indices;
        std::vector<int32_t> counts;
        int32_t calls = 0;
        // After Cycle the hub already stands on sample 0, so the body comes before NextSample. The
        // call that answers false is the 32nd, one for each sample. Indices and ready counts begin
        // at 0 again in the second block.
        do {
            if (tap->position->ready) {
                ready_at.push_back(hub.SampleIndex());
                indices.push_back(tap->position->stage_index);
                counts.push_back(tap->position->ready_count);
            }
            ++calls;
        } while (hub.NextSample());
        EXPECT_EQ(calls, 32);
        EXPECT_EQ(ready_at, (std::vector<int32_t>{0, 4, 8, 12, 16, 20, 24, 28}));
        EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(counts, indices);
    });
    EXPECT_EQ(cycles, 2);
}

// SeekSample leaves every position where as many NextSample calls would (also one past the
// block), whatever the stage's rate; Cycle counts the cycles.
TEST_F(ModuleSignalHubTest, SeekSampleStandsWhereTheStepsWould) {
    Script script;
    script.blockLength8 = 4;  // 32 samples
    Start(script);
    const std::vector<const SignalTap*> taps = {Tap(test::signal_request(65536)),
                                                Tap(test::signal_request(16384)),
                                                Tap(test::signal_request(8192))};
    for (const SignalTap* tap : taps)
        ASSERT_NE(tap, nullptr);
    using Stand = std::tuple<int32_t, bool, int32_t, int32_t, int32_t>;
    const auto stands = [&] {
        std::vector<Stand> all;
        for (const SignalTap* tap : taps) {
            const SamplePosition& p = *tap->position;
            all.emplace_back(hub.SampleIndex(), p.ready, p.counter, p.stage_index, p.ready_count);
        }
        return all;
    };
    uint32_t cycles = hub.CycleCount();
    Run(1, [&] {
        EXPECT_EQ(hub.CycleCount(), cycles + 1);
        std::vector<std::vector<Stand>> stepped;
        do {
            stepped.push_back(stands());
        } while (hub.NextSample());
        // The last NextSample answered false but still moved on, so this entry is the stand one
        // past the block: 33 entries, 0 to 32.
        stepped.push_back(stands());
        ASSERT_EQ(stepped.size(), 33u);
        // The targets lie on and beside the steps of 4 and 8, reach the end, then go back to 2 and
        // 0: a seek must not depend on where the hub stood before.
        for (int32_t k : {0, 1, 3, 4, 5, 8, 17, 31, 32, 2, 0}) {
            hub.SeekSample(k);
            EXPECT_EQ(stands(), stepped[static_cast<std::size_t>(k)]) << k;
        }
    });
}

// A triggered hub flags data only in cycles whose mark track holds a 1, and its taps
// present the mark track; the DC record follows the flag.
TEST_F(ModuleSignalHubTest, TriggeredHubFlagsCyclesWithAMark) {
    Script script;
    script.blockLength8 = 4;
    // A block has 4 groups of 8 samples, so group 5 falls into the second block, groups 4 to 7,
    // and that cycle alone is flagged. The tachoMarks option has to be set before Start, which
    // passes the options to the pipeline.
    script.tacho = [](int64_t group) { return group == 5 ? uint8_t{1} : uint8_t{0}; };
    options.tachoMarks = true;
    Start(script, 1);
    EXPECT_FALSE(hub.free_running);
    EXPECT_FALSE(hub.mode_above_2);
    EXPECT_EQ(hub.trigger_parameter, 25);
    const SignalTap* tap = Tap(test::signal_request(65536));
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->marks, tap->marks_a);
    EXPECT_EQ(tap->marks_a, pipeline.GetMarkTrack());
    const double* dc = nullptr;
    DcValueRecord* record = nullptr;
    // The value comes as the decoder's own address and not as a copy. The record is read after
    // each cycle below and must carry that cycle's flag.
    ASSERT_TRUE(hub.GetDcValue(2, dc, record));
    EXPECT_EQ(dc, pipeline.GetDecoder().GetDcValueAddress(2));
    EXPECT_FALSE(hub.GetDcValue(4, dc, record));
    std::vector<bool> flags;
    std::vector<bool> record_flags;
    Run(3, [&] {
        flags.push_back(hub.data_flag);
        record_flags.push_back(record->data_flag);
    });
    EXPECT_EQ(flags, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(record_flags, flags);

    ModuleSignalHub free;
    free.Setup(pipeline, source->GetFormat(), 0, 25);
    EXPECT_EQ(free.trigger_parameter, 0);
    ModuleSignalHub repeated;
    repeated.Setup(pipeline, source->GetFormat(), 3, 25);
    EXPECT_TRUE(repeated.mode_above_2);
}

TEST_F(ModuleSignalHubTest, OctaveBanksMonitorsAndZoomAreSharedAndSetTheStartUp) {
    Script script;
    script.blockLength8 = 128;  // 1024 samples
    Start(script);
    EXPECT_EQ(hub.GetSettlingTime(), 1.0f);
    EXPECT_EQ(hub.GetWarmUpSamples(), 0);

    Tap(test::signal_request(65536, 1.0f));
    EXPECT_FLOAT_EQ(hub.GetSettlingTime(), 3.0f);

    SignalRequest request = test::signal_request(2048);
    const OctaveRequest octaves{2, 3, 2048};
    const SignalTap* tap = nullptr;
    OctaveFilterBank* bank = nullptr;
    ASSERT_TRUE(hub.GetOctaveBank(&request, octaves, tap, bank));
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(tap->length, 32);
    OctaveFilterBank* same = nullptr;
    ASSERT_TRUE(hub.GetOctaveBank(&request, octaves, tap, same));
    EXPECT_EQ(same, bank);
    // It starts as the valid bank, so the null afterwards shows that a refusal clears the output.
    OctaveFilterBank* refused = bank;
    EXPECT_FALSE(hub.GetOctaveBank(&request, OctaveRequest{2, 5, 2048}, tap, refused));
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(hub.OctaveBankCount(), 1u);
    EXPECT_FLOAT_EQ(hub.GetSettlingTime(), 10.0f);
    // 65536 / 2048 = 32 takes five halvings, and each one's 43 samples lie twice as far apart as
    // those before: 43 x 31 = 1333 base samples. The warm-up is four times that, 5332.
    const int32_t delay = 43 + 86 + 172 + 344 + 688;  // five decimators by 2
    EXPECT_EQ(hub.TriggerRegistry().MaxDelay(), delay);
    EXPECT_EQ(hub.GetWarmUpSamples(), 4 * delay);

    SpeedCheckSettings settings;
    settings.channel = 5;
    ChannelSpectrumMonitor* monitor = hub.GetSpectrumMonitor(settings);
    EXPECT_EQ(monitor->Channel(), 1);
    EXPECT_EQ(monitor->BlockLength(), 131072);
    EXPECT_EQ(hub.GetSpectrumMonitor(settings), monitor);
    // The whole record tells monitors apart, also the fields the search does not use.
    settings.enabled = 1;
    ChannelSpectrumMonitor* enabled = hub.GetSpectrumMonitor(settings);
    EXPECT_NE(enabled, monitor);
    settings.resolution = 1.0;
    EXPECT_NE(hub.GetSpectrumMonitor(settings), monitor);
    EXPECT_NE(hub.GetSpectrumMonitor(settings), enabled);
    // The larger need decides: a monitor block of 131072 samples exceeds the 5332 asked for by the
    // decimators.
    EXPECT_EQ(hub.GetWarmUpSamples(), 131072);

    SignalRequest zoom = test::signal_request(65536);
    zoom.zoom = true;
    zoom.zoom_centre = 1000.0;
    zoom.zoom_rate = 16384;
    const SignalTap* zoomed = nullptr;
    ASSERT_TRUE(hub.GetZoomSignal(&zoom, zoomed));
    EXPECT_TRUE(zoomed->first_stage->zoom);
    // A zoomed signal has two sample streams, so there is a second stage although one channel was
    // requested. 65536 / 16384 = 4 leaves 1024 / 4 = 256 samples.
    ASSERT_NE(zoomed->second_stage, nullptr);
    EXPECT_NE(zoomed->second_samples, zoomed->first_samples);
    EXPECT_EQ(zoomed->length, 256);
    zoom.channel = 4;
    EXPECT_FALSE(hub.GetZoomSignal(&zoom, zoomed));

    Run(2);
    // Two cycles of 1024 samples collect in the monitor, whose block is 131072 long, while the
    // bank uses up its 32 samples within each cycle.
    EXPECT_EQ(monitor->Fill(), 2048);
    EXPECT_EQ(bank->Fill(), 0);  // a bank block is one cycle of 32 samples
}

}  // namespace
