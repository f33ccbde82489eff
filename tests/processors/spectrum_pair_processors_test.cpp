// The two-channel spectrum processors on the measuring road: the two-sided spectrum of a
// probe pair against numpy's rotation and transform, and the frequency response against
// scipy's cross spectra over the blocks the processor took.

#include <gtest/gtest.h>

#include <fmt/printf.h>
#include <cmath>
#include <cstring>

#include "instrument/instrument_globals.h"
#include "core/definitions.h"
#include "processors/data_processor_fresp.h"
#include "processors/data_processor_full_spec.h"
#include "storage/data_buffer_fresp.h"
#include "storage/data_buffer_pas.h"
#include "storage/data_buffer_spec.h"
#include "waveform_road.h"

namespace {

using test::WaveformRoad;

// A two-sided spectrum of inputs 0 and 1 in g: 400 lines over 25600 Hz (N = 1024 at
// 65536 Hz), Hanning on both, no high-pass (the low-pass at the range).
r6600::DataCellTypeParam full_definition(uint32_t averages) {
    // The line spacing is 25600 / 400 = 64 Hz, so one block needs 65536 / 64 = 1024 samples.
    // Two-sided, the 400 lines become 400 backward, one centre and 400 forward, the 801 values
    // that the tests check.
    auto d = test::definition_of(r6600::DataTypeSpec);
    auto* s = d.GetSettings<r6600::SpectrumSettings>();
    s->fullSpectrum = true;
    s->lines = 400;
    s->range = 25600.0f;
    s->highpass = 0.0f;
    s->channel = 0;
    s->channel2 = 1;
    s->numAvg = averages;
    s->unit = r6600::kUnitGAcceleration;
    // The numpy scripts build the same window as 1 - cos(2 pi n / (N - 1)), so a change of window
    // here has to be made in both scripts as well.
    s->window.type = r6600::WindowHann;
    s->window2.type = r6600::WindowHann;
    return d;
}

// Writes raw doubles at the end of the file at this path. A second call with the same path
// lengthens the file, so callers either guard against repeats with a flag or rely on the growth to
// join blocks together.
void dump(const test::fs::path& path, const std::vector<double>& values) {
    test::append_doubles(path, values.data(), values.size());
}

TEST_F(WaveformRoad, FullSpectrumMatchesNumpysRotationAndTransform) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    test::TempDir dir;
    // Forward whirl A at 640 Hz and backward whirl B at 1280 Hz, in codes of 100 mV/g.
    const auto written = test::python_output(R"PY(
import sys
import numpy as np
n = np.arange(65536)
t = n / 65536.0
A, B = 1.5, 0.6
g = 6900 / 2**22 / 100
x = A * np.cos(2 * np.pi * 640 * t) + B * np.cos(2 * np.pi * 1280 * t)
y = A * np.sin(2 * np.pi * 640 * t) - B * np.sin(2 * np.pi * 1280 * t)
codes = np.zeros((65536, 4), dtype="<i4")
codes[:, 0] = np.round(x / g)
codes[:, 1] = np.round(y / g)
codes.tofile(sys.argv[1] + "/codes.bin")
)PY",
                                             test::quoted(dir.path()));
    ASSERT_TRUE(written.has_value());
    // The script prints nothing when it succeeds, so an empty answer is the sign that codes.bin
    // was written before Load looks in the directory. An amplitude of 1.5 g comes to about 91180
    // codes.
    ASSERT_EQ(*written, "");
    const test::PlayedSignal signal = test::PlayedSignal::Load(dir.path());
    // Probe angles in degrees. The check script repeats them in radians as a1 = 0 and a2 = pi / 2,
    // so the two places must change together.
    SetSensors(0.0f, 90.0f);
    auto buffer = test::item_buffer(1, full_definition(4));
    auto& spec = static_cast<r6600::DataBufferSpec&>(*buffer);
    DataProcessorFullSpec processor;
    Attach(processor, buffer.get());
    bool dumped = false;
    // The callback is added before the source starts, so the first final reading can't be missed.
    // The flag keeps that one reading only: a later one would append another 801 values to both
    // files and shift what python reads.
    processor.AddReadingCallback([&](DataProcessor& p) {
        if (!dumped && buffer->IsFinal()) {
            dumped = true;
            EXPECT_EQ(p.GetHeader().GetAverages(), 4);
            dump(dir / "amplitude.bin", spec.amplitude);
            dump(dir / "phase.bin", spec.phase);
        }
        return true;
    });
    Play(signal, {1, 1, 0, 0});
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(processor.BlockLength(), 1024u);
    // Index 400 is zero frequency, and index 400 + k stands for k times 64 Hz, with negative k for
    // backward whirl.
    EXPECT_EQ(processor.CentreLine(), 400u);
    EXPECT_TRUE(processor.RotationUsable());
    rig.Run(8);
    // Without a final reading the two files would not exist, so the test stops here before it asks
    // python to read them.
    ASSERT_TRUE(dumped);
    ASSERT_EQ(spec.amplitude.size(), 801u);
    // The centre line is stored as exactly zero. The script agrees because it fills only the
    // indices below mid and above it, so p[mid] keeps its initial 0.
    EXPECT_EQ(spec.amplitude[400], 0.0);

    // The signal repeats every 1024 samples; python finds the start of the four blocks
    // whose phases match: their mean power and the phase of their summed lines (the low-pass
    // starts from rest, so the first block may differ from the others).
    const auto out = test::python_output(
        test::python_shipped_low_pass() + R"PY(
import sys
import numpy as np
d = sys.argv[1]; f1 = float(sys.argv[2]); f2 = float(sys.argv[3])
codes = np.fromfile(d + "/codes.bin", dtype="<i4").reshape(-1, 4)
amp = np.fromfile(d + "/amplitude.bin", dtype="<f8")
ph = np.fromfile(d + "/phase.bin", dtype="<f8")
N, L = 1024, 801; mid = L // 2; K = min(N // 2 - 1, mid)
w = 1 - np.cos(2 * np.pi * np.arange(N) / (N - 1))
a1, a2 = 0.0, np.pi / 2; dd = np.sin(a1 - a2)
xs = shipped_low_pass(codes[:5 * N, 0] * f1, 25600.0, 65536.0)
ys = shipped_low_pass(codes[:5 * N, 1] * f2, 25600.0, 65536.0)
best = None
for start in range(0, N, 1):
    p = np.zeros(L); S = np.zeros(L, dtype=complex)
    for b in range(4):
        X = xs[start + b * N:start + (b + 1) * N]; Y = ys[start + b * N:start + (b + 1) * N]
        u = (Y * np.cos(a1) - X * np.cos(a2)) / dd
        v = (X * np.sin(a2) - Y * np.sin(a1)) / dd
        F = np.fft.fft(u * w + 1j * v * w) / N
        p[mid + 1:mid + K + 1] += np.abs(F[1:K + 1])**2 / 4; p[:K] += np.abs(F[N - K:])**2 / 4
        S[mid + 1:mid + K + 1] += F[1:K + 1]; S[:K] += F[N - K:]
    q = np.degrees(np.angle(S))
    p = p[::-1]; q = q[::-1]
    a = np.sqrt(p) * 0.7071067811865476
    big = a > 1e-3 * a.max()
    e = np.abs((ph[big] - q[big] + 180) % 360 - 180).max()
    if best is None or e < best[0]:
        best = (e, a)
e, a = best
print("amp_ok" if np.abs(a - amp).max() <= 1e-9 * a.max() else "amp_bad %g" % np.abs(a - amp).max(),
      "phase_ok" if e < 1e-6 else "phase_bad %g" % e, int(np.argmax(amp)),
      int(np.argmax(np.where(np.arange(L) < mid, amp, 0))))
)PY",
        test::quoted(dir.path()) + " " + fmt::sprintf("%.17g %.17g", Factor(0), Factor(1)));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, "amp_ok phase_ok 410 380\n");
}

// Time-synchronous averaging: the spectrum of the running mean of the blocks (not the mean
// of their spectra), and the reading ends at the eighth block. The noise shows which: it
// falls by the square root of the count only in the mean of the blocks.
TEST_F(WaveformRoad, FullSpectrumOfTimeSynchronousMeanOfEightBlocks) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    test::TempDir dir;
    const auto written = test::python_output(R"PY(
import sys
import numpy as np
rng = np.random.default_rng(11)
n = np.arange(65536)
t = n / 65536.0
g = 6900 / 2**22 / 100
x = 1.5 * np.cos(2 * np.pi * 640 * t) + rng.normal(0, 0.5, n.size)
y = 1.5 * np.sin(2 * np.pi * 640 * t) + rng.normal(0, 0.5, n.size)
codes = np.zeros((65536, 4), dtype="<i4")
codes[:, 0] = np.round(x / g)
codes[:, 1] = np.round(y / g)
codes.tofile(sys.argv[1] + "/codes.bin")
)PY",
                                             test::quoted(dir.path()));
    ASSERT_TRUE(written.has_value());
    ASSERT_EQ(*written, "");
    const test::PlayedSignal signal = test::PlayedSignal::Load(dir.path());
    SetSensors(0.0f, 90.0f);
    auto definition = full_definition(8);
    // This setting switches from averaging the powers of the blocks to averaging their samples
    // before the transform.
    definition.GetSettings<r6600::SpectrumSettings>()->specAvgEx = r6600::SpecAvgExTimeSynchro;
    // An overlap is requested on purpose although the mode must ignore it. At 50 percent the
    // blocks would begin 512 samples apart, and the noise in them would no longer match the
    // script's blocks, which begin 1024 apart.
    definition.GetSettings<r6600::SpectrumSettings>()->overlap = 50;
    auto buffer = test::item_buffer(2, definition);
    auto& spec = static_cast<r6600::DataBufferSpec&>(*buffer);
    DataProcessorFullSpec processor;
    Attach(processor, buffer.get());
    std::vector<int32_t> averages;
    bool dumped = false;
    processor.AddReadingCallback([&](DataProcessor& p) {
        // Readings after the final one are left out, so the list of counts can be compared
        // exactly, whatever the run delivers afterwards.
        if (dumped)
            return true;
        averages.push_back(p.GetHeader().GetAverages());
        if (buffer->IsFinal()) {
            dumped = true;
            // Only the amplitude is saved. The noise differs from sample to sample, so amplitude
            // alone is enough for the script to pick out the right start among its 4096
            // candidates.
            dump(dir / "amplitude.bin", spec.amplitude);
        }
        return true;
    });
    Play(signal, {1, 1, 0, 0});
    ASSERT_TRUE(Prepare());
    rig.Run(16);
    ASSERT_TRUE(dumped);
    // One stored reading per block, counting 1 to 8, final at the eighth.
    EXPECT_EQ(averages, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));

    // The time-synchronous mode takes its blocks without overlap: python finds the start of
    // eight consecutive blocks whose mean gives the stored spectrum.
    const auto out = test::python_output(
        test::python_shipped_low_pass() + R"PY(
import sys
import numpy as np
d = sys.argv[1]; f1 = float(sys.argv[2]); f2 = float(sys.argv[3])
codes = np.fromfile(d + "/codes.bin", dtype="<i4").reshape(-1, 4)
amp = np.fromfile(d + "/amplitude.bin", dtype="<f8")
N, L = 1024, 801; mid = L // 2; K = min(N // 2 - 1, mid)
xs = shipped_low_pass(codes[:13 * N, 0] * f1, 25600.0, 65536.0)
ys = shipped_low_pass(codes[:13 * N, 1] * f2, 25600.0, 65536.0)
w = 1 - np.cos(2 * np.pi * np.arange(N) / (N - 1))
a1, a2 = 0.0, np.pi / 2; dd = np.sin(a1 - a2)
def spectrum(X, Y):
    u = (Y * np.cos(a1) - X * np.cos(a2)) / dd
    v = (X * np.sin(a2) - Y * np.sin(a1)) / dd
    F = np.fft.fft(u * w + 1j * v * w) / N
    p = np.zeros(L)
    p[mid + 1:mid + K + 1] = np.abs(F[1:K + 1])**2; p[:K] = np.abs(F[N - K:])**2
    return np.sqrt(p[::-1]) * 0.7071067811865476
def blocks(start):
    X = np.array([xs[start + b * N:start + (b + 1) * N] for b in range(8)])
    Y = np.array([ys[start + b * N:start + (b + 1) * N] for b in range(8)])
    return X, Y
best = None
for start in range(0, 4 * N):
    X, Y = blocks(start)
    a = spectrum(X.mean(axis=0), Y.mean(axis=0))
    e = np.abs(a - amp).max()
    if best is None or e < best[0]:
        best = (e, start)
e, start = best
X, Y = blocks(start)
spectra_mean = np.sqrt(np.mean([spectrum(X[b], Y[b])**2 for b in range(8)], axis=0))
floor = lambda a: np.median(np.delete(a, [mid]))
print("mean_ok" if e <= 1e-9 * amp.max() else "mean_bad %g" % e,
      "noise_lower" if floor(amp) < 0.5 * floor(spectra_mean) else "noise_same")
)PY",
        test::quoted(dir.path()) + " " + fmt::sprintf("%.17g %.17g", Factor(0), Factor(1)));
    ASSERT_TRUE(out.has_value());
    // For eight blocks the noise in the averaged samples should fall to 1 / sqrt(8), about 0.35 of
    // its level in the averaged spectra, so a limit of one half separates the two methods. The
    // floor is a median, which the single strong line hardly moves, and the zero centre line is
    // removed first.
    EXPECT_EQ(*out, "mean_ok noise_lower\n");
}

TEST_F(WaveformRoad, FullSpectrumNeedsProbesThirtyDegreesApart) {
    struct Case {
        float angle2;
        bool usable;
    };
    // The first probe is at 0 degrees, so 29 and 31 lie on either side of the limit. An angle of
    // 400 would be 40 degrees after taking off a full turn and would then pass; the expected
    // refusal shows that it isn't wrapped.
    const Case cases[] = {{29.0f, false}, {31.0f, true}, {0.0f, false}, {400.0f, false}};
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle2);
        // The pass before this one left its own second angle set, so 90 degrees has to be restored
        // before the next Attach.
        SetSensors(0.0f, 90.0f);
        auto buffer = test::item_buffer(id++, full_definition(1));
        auto& spec = static_cast<r6600::DataBufferSpec&>(*buffer);
        DataProcessorFullSpec processor;
        Attach(processor, buffer.get());  // the orbit check passes at 90 degrees
        SetSensors(0.0f, c.angle2);       // the angles the run takes
        std::vector<double> amplitude, minimum;
        // No reading carries a count of -1, so the later comparison with 1 also proves that the
        // callback ran.
        int32_t averages = -1;
        processor.AddReadingCallback([&](DataProcessor& p) {
            // The vectors are copied inside the callback, so the checks after the run look at the
            // last reading delivered and not at whatever the buffer holds by then.
            amplitude = spec.amplitude;
            minimum = spec.minSpectrum;
            averages = p.GetHeader().GetAverages();
            return true;
        });
        // The channel number is added to the phase in radians, so the second probe runs one radian
        // ahead of the first and the pair traces an ellipse. No reference values are needed, so
        // this test runs without python.
        StartSource(
            [](int64_t n, int32_t ch) {
                return static_cast<int32_t>(100000 * std::cos(0.3 * static_cast<double>(n) + ch));
            },
            {}, {1, 1, 0, 0});
        ASSERT_TRUE(Prepare());
        EXPECT_EQ(processor.RotationUsable(), c.usable);
        // The run goes ahead for unusable angles too. The processor must still deliver a reading
        // with one average and 801 lines rather than stay silent.
        rig.Run(3);
        ASSERT_EQ(amplitude.size(), 801u);
        EXPECT_EQ(averages, 1);
        std::size_t missing = 0;
        for (double a : amplitude)
            missing += r6600::is_invalid(a) ? 1 : 0;
        // It is all or nothing: with unusable angles the whole spectrum is marked invalid, and
        // with usable ones no line is.
        EXPECT_EQ(missing, c.usable ? 0u : 801u);
        if (!c.usable) {
            // The minimum spectrum must have its full length even when there was nothing valid to
            // put in it.
            EXPECT_EQ(minimum.size(), 801u);
        }
        // This covers the invalid lines as well, so the marker that is_invalid recognises has to
        // be an ordinary finite number and not NaN or infinity.
        for (double a : amplitude)
            EXPECT_FALSE(std::isnan(a) || std::isinf(a));
        // The processor and buffer are locals of this pass and are destroyed at its end, so the
        // rig's list is emptied and the source disconnected before that. The next pass then starts
        // with an empty hub and no source.
        rig.processors.clear();
        source->Disconnect();
        rig.hub.Clear();
        source.reset();
    }
}

// --- Frequency response -------------------------------------------------------------------

r6600::DataCellTypeParam fresp_definition(uint32_t averages, r6600::FrespResult kind) {
    auto d = test::definition_of(r6600::DataTypeFresp);
    auto* s = d.GetSettings<r6600::FrespSettings>();
    s->channel = 0;
    s->channel2 = 1;
    s->range = 25600.0f;
    s->lines = 400;
    s->numAvg = averages;
    // The kind selects more than the formula: it also decides which buffer class item_buffer
    // creates, as the power spectrum test below checks.
    s->frespResult = kind;
    // Rectangular windows leave the samples unweighted, which is what the boxcar window in the
    // scipy comparison assumes.
    s->window.type = r6600::WindowRectangular;
    s->window2.type = r6600::WindowRectangular;
    return d;
}

class FrespRoad : public WaveformRoad {
  protected:
    void TearDown() override {
        // The threshold is a global that outlives the test which raises it. Resetting it here
        // works even when an ASSERT ends the test early, because gtest still calls TearDown.
        instrument_globals().minimalCoherence = 0.0;
        WaveformRoad::TearDown();
    }
    // python: seeded white noise X on input 0 and Y = gain x X + noise x E on input 1, as
    // codes; E is independent noise of X's power, rising with frequency (a first
    // difference), so that the coherence falls from near 1 to below one half.
    bool WriteNoise(const test::fs::path& dir, double gain, double noise) {
        // Both noises are rounded before they are combined, so with the whole-number gains used
        // here Y is exact: storing it as an integer cuts nothing off. With gain 2 and noise 0, Y
        // is precisely twice X.
        const auto out =
            test::python_output(R"PY(
import sys
import numpy as np
d = sys.argv[1]; gain = float(sys.argv[2]); noise = float(sys.argv[3])
rng = np.random.default_rng(11)
x = np.round(rng.normal(0, 100000, 1 << 16))
e = rng.normal(0, 100000, (1 << 16) + 1)
e = np.diff(e); e = np.round(e * 100000 / e.std())
codes = np.zeros((1 << 16, 4), dtype="<i4")
codes[:, 0] = x
codes[:, 1] = gain * x + noise * e
codes.tofile(d + "/codes.bin")
)PY",
                                test::quoted(dir) + fmt::sprintf(" %g %g", gain, noise));
        // The script is silent on success, so any printed text counts as a failure.
        return out.has_value() && out->empty();
    }
};

TEST_F(FrespRoad, DoubledResponseGivesTwoOnEveryLine) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    test::TempDir dir;
    ASSERT_TRUE(WriteNoise(dir.path(), 2.0, 0.0));
    const test::PlayedSignal signal = test::PlayedSignal::Load(dir.path());
    // With Y = 2X and no noise the estimators agree: for a power P, H1 gives 2P / P = 2 and H2
    // gives 4P / 2P = 2. H3 is held to the same result.
    const r6600::FrespResult kinds[] = {r6600::FrespResultH1, r6600::FrespResultH2,
                                        r6600::FrespResultH3};
    int32_t id = 1;
    for (r6600::FrespResult kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        SetSensors();
        auto buffer = test::item_buffer(id++, fresp_definition(4, kind));
        auto& fresp = static_cast<r6600::DataBufferFresp&>(*buffer);
        DataProcessorFresp processor;
        Attach(processor, buffer.get());
        std::vector<double> re, im, coh;
        processor.AddReadingCallback([&](DataProcessor&) {
            // The empty check keeps the first final reading and ignores later ones.
            if (buffer->IsFinal() && re.empty()) {
                re = fresp.GetReGroup().GetPacketSamples(0);
                im = fresp.GetImGroup().GetPacketSamples(0);
                coh = fresp.GetCohGroup().GetPacketSamples(0);
            }
            return true;
        });
        Play(signal, {1, 1, 0, 0});
        ASSERT_TRUE(Prepare());
        rig.Run(4);
        ASSERT_EQ(re.size(), processor.LineCount());
        // A guard for the loop below, which would pass without checking anything if the vectors
        // were empty.
        ASSERT_GT(re.size(), 100u);
        for (std::size_t i = 1; i < re.size(); ++i) {
            ASSERT_NEAR(std::hypot(re[i], im[i]), 2.0, 1e-9) << i;
            ASSERT_NEAR(std::atan2(im[i], re[i]), 0.0, 1e-9) << i;
            ASSERT_NEAR(coh[i], 1.0, 1e-9) << i;
        }
        EXPECT_EQ(re[0], 0.0);
        rig.processors.clear();
        source->Disconnect();
        rig.hub.Clear();
        source.reset();
    }
}

TEST_F(FrespRoad, NoisyResponseMatchesScipyAndMinimalCoherenceZeroesWeakLines) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    test::TempDir dir;
    ASSERT_TRUE(WriteNoise(dir.path(), 1.0, 1.0));
    const test::PlayedSignal signal = test::PlayedSignal::Load(dir.path());
    // Must equal the 0.8 that the script uses to sort lines into weak and strong. With equal
    // powers the expected coherence is 1 / (2 - cos w), which drops below 0.8 at about 0.115 of
    // the sampling rate, so the range holds plenty of both sorts.
    instrument_globals().minimalCoherence = 0.8;
    struct Run {
        r6600::FrespResult kind;
        const char* name;
    };
    int32_t id = 1;
    // On noisy data the two kinds differ, so a mix-up would show: with gain 1, H1 stays near 1
    // while H2 is near 1 / coherence, about 1.25 where the coherence is 0.8.
    for (const Run run : {Run{r6600::FrespResultH1, "h1"}, Run{r6600::FrespResultH2, "h2"}}) {
        SCOPED_TRACE(run.name);
        // A new directory for each kind, because the time blocks are appended and would otherwise
        // follow those of the previous pass.
        test::TempDir out;
        SetSensors();
        auto buffer = test::item_buffer(id++, fresp_definition(32, run.kind));
        auto& fresp = static_cast<r6600::DataBufferFresp&>(*buffer);
        DataProcessorFresp processor;
        Attach(processor, buffer.get());
        bool done = false;
        processor.AddReadingCallback([&](DataProcessor&) {
            if (done)
                return true;
            // The time blocks are saved before the test for the final reading, so the last block
            // is included. The script insists on 32 * N samples, which holds only if there was one
            // reading per block.
            dump(out / "x.bin", fresp.GetTimeInGroup()->GetPacketSamples(0));
            dump(out / "y.bin", fresp.GetTimeOutGroup()->GetPacketSamples(0));
            if (buffer->IsFinal()) {
                done = true;
                dump(out / "re.bin", fresp.GetReGroup().GetPacketSamples(0));
                dump(out / "im.bin", fresp.GetImGroup().GetPacketSamples(0));
                dump(out / "coh.bin", fresp.GetCohGroup().GetPacketSamples(0));
            }
            return true;
        });
        Play(signal, {1, 1, 0, 0});
        ASSERT_TRUE(Prepare());
        rig.Run(20);
        ASSERT_TRUE(done);
        // Scipy works on the very blocks the processor took, so there is no block start to search
        // for. Its scaling factors cancel because only ratios of spectra are compared.
        const auto answer = test::python_output(R"PY(
import sys
import numpy as np
from scipy import signal as sg
d = sys.argv[1]; kind = sys.argv[2]; N = int(sys.argv[3])
x = np.fromfile(d + "/x.bin", dtype="<f8"); y = np.fromfile(d + "/y.bin", dtype="<f8")
re = np.fromfile(d + "/re.bin", dtype="<f8"); im = np.fromfile(d + "/im.bin", dtype="<f8")
coh = np.fromfile(d + "/coh.bin", dtype="<f8")
assert len(x) == 32 * N, len(x)
kw = dict(window="boxcar", nperseg=N, noverlap=0, detrend=False)
_, pxy = sg.csd(x, y, **kw); _, pxx = sg.welch(x, **kw); _, pyy = sg.welch(y, **kw)
_, c = sg.coherence(x, y, **kw)
L = len(re); s = slice(1, L)
h = np.abs(pxy) / pxx if kind == "h1" else pyy / np.abs(pxy)
weak = c[s] < 0.8
mag = np.hypot(re, im)[s]
rel = lambda a, b: np.max(np.abs(a - b) / np.abs(b))
print("coh_ok" if rel(coh[s], c[s]) <= 1e-9 else "coh_bad %g" % rel(coh[s], c[s]),
      "h_ok" if (~weak).sum() > 20 and rel(mag[~weak], h[s][~weak]) <= 1e-9 else "h_bad",
      "zero_ok" if weak.sum() > 20 and np.all(mag[weak] == 0) else "zero_bad")
)PY",
                                                test::quoted(out.path()) + " " + run.name + " " +
                                                    std::to_string(processor.BlockLength()));
        ASSERT_TRUE(answer.has_value());
        // The coherence is compared on weak lines too, so the threshold may zero the response but
        // must leave the coherence as measured. More than 20 lines are required on each side, so
        // neither check can pass on an almost empty set.
        EXPECT_EQ(*answer, "coh_ok h_ok zero_ok\n");
        rig.processors.clear();
        source->Disconnect();
        rig.hub.Clear();
        source.reset();
    }
}

TEST_F(FrespRoad, PowerSpectrumKindStoresIntoItsOwnBuffer) {
    SetSensors();
    auto buffer = test::item_buffer(1, fresp_definition(2, r6600::FrespResultPAS));
    // The kind alone makes item_buffer return a DataBufferPas. The cast that follows views the
    // same object as a DataBufferFresp, which is how its real part is read.
    ASSERT_NE(dynamic_cast<r6600::DataBufferPas*>(buffer.get()), nullptr);
    auto& fresp = static_cast<r6600::DataBufferFresp&>(*buffer);
    DataProcessorFresp processor;
    Attach(processor, buffer.get());
    int readings = 0;
    std::vector<double> re;
    processor.AddReadingCallback([&](DataProcessor&) {
        ++readings;
        re = fresp.GetReGroup().GetPacketSamples(0);
        return true;
    });
    StartSource(
        [](int64_t n, int32_t ch) {
            // Input 1 runs at twice the frequency of input 0, 0.10 against 0.05 radians per
            // sample, so the two channels carry different lines.
            return static_cast<int32_t>(50000 * std::sin(0.05 * static_cast<double>(n) * (ch + 1)));
        },
        {}, {1, 1, 0, 0});
    ASSERT_TRUE(Prepare());
    rig.Run(3);
    // A lower bound only, since the run may deliver more blocks than the two averages asked for.
    EXPECT_GE(readings, 2);
    ASSERT_EQ(re.size(), processor.LineCount());
    double largest = 0.0;
    for (double v : re)
        largest = std::max(largest, std::fabs(v));
    // Only the length and the presence of some signal are checked here, not the values: one
    // non-zero line is enough to show that the result reached this buffer.
    EXPECT_GT(largest, 0.0);
}

}  // namespace
