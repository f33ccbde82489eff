// Transforms of the DSP layer against bare FFTW plans of the same sizes, on the same
// aligned arrays, and the cost of the first transform of a new length (planning included);
// the cross-spectrum and cepstrum blocks against the same work on bare plans (goals: within
// 1.5 and 1.3 times), and the order resampler's throughput (goal: 100 signal seconds per
// second).
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "dsp/cepstrum_engine.h"
#include "dsp/frf_estimator.h"
#include "dsp/order_resampler.h"
#include "dsp/signal_statistics.h"
#include "dsp/transforms.h"
#include "platform/dsp/aligned_buffer.h"
#include "platform/dsp/dsp_vector.h"

namespace {

// The generator is seeded anew with 1 on each call, so arrays of equal length get identical noise
// and a block benchmark and its bare counterpart work on the same data.
void fill_noise(double* v, std::size_t n) {
    std::mt19937 gen(1);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = dist(gen);
}

// Input and output arrays of one real transform, 64-byte aligned.
struct RealArrays {
    explicit RealArrays(std::size_t n) {
        in.ReserveDoubles(n);
        // A real transform of even length n gives n / 2 + 1 complex lines, stored as pairs of
        // doubles: n = 1024 gives 513 lines, which need 1026 doubles.
        out.ReserveDoubles(n + 2);
        fill_noise(in.Doubles(), n);
    }
    platform::AlignedBuffer in, out;
};

// Reports the samples of all iterations as a rate; n is the samples handled in one iteration, so
// it must match the block length of the caller.
void set_samples_per_second(benchmark::State& state, int64_t n) {
    state.counters["samples/s"] = benchmark::Counter(static_cast<double>(state.iterations() * n),
                                                     benchmark::Counter::kIsRate);
}

void BM_RealTransformForward(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    RealArrays a(n);
    RealTransform t;
    // The length is set before the timed loop, unlike in the first-call benchmark below, which
    // hands a fresh object its length only through Forward.
    t.SetLength(n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.Forward(a.in.Doubles(), a.out.Doubles(), n));
        // Makes the compiler treat the output array as read, so the stores into it can't be
        // dropped.
        benchmark::ClobberMemory();
    }
    set_samples_per_second(state, n);
}

void BM_BareFftwR2c(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    RealArrays a(n);
    // FFTW_ESTIMATE plans without overwriting the arrays, so the noise filled in earlier survives
    // the planning. FFTW_PRESERVE_INPUT keeps it intact during execution too, so each iteration
    // transforms the same input.
    fftw_plan plan =
        fftw_plan_dft_r2c_1d(n, a.in.Doubles(), reinterpret_cast<fftw_complex*>(a.out.Doubles()),
                             FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
    for (auto _ : state) {
        fftw_execute_dft_r2c(plan, a.in.Doubles(),
                             reinterpret_cast<fftw_complex*>(a.out.Doubles()));
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(plan);
    set_samples_per_second(state, n);
}

// A new holder per iteration: the plan is made again (no other holder keeps it) and the
// first block transformed.
void BM_RealTransformFirstCall(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    RealArrays a(n);
    for (auto _ : state) {
        RealTransform t;
        benchmark::DoNotOptimize(t.Forward(a.in.Doubles(), a.out.Doubles(), n));
        benchmark::ClobberMemory();
    }
}

// Split input and output arrays of one complex transform.
struct SplitArrays {
    explicit SplitArrays(std::size_t n) {
        // A complex transform gives n lines for n samples, so all four arrays have the same length
        // and no n + 2 is needed here.
        for (auto* b : {&re, &im, &out_re, &out_im})
            b->ReserveDoubles(n);
        fill_noise(re.Doubles(), n);
        fill_noise(im.Doubles(), n);
    }
    platform::AlignedBuffer re, im, out_re, out_im;
};

void BM_ComplexTransformForward(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    SplitArrays a(n);
    ComplexTransform t;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            t.Forward(a.re.Doubles(), a.im.Doubles(), a.out_re.Doubles(), a.out_im.Doubles(), n));
        benchmark::ClobberMemory();
    }
    set_samples_per_second(state, n);
}

void BM_BareFftwSplit(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    SplitArrays a(n);
    // One dimension of length n with input and output stride 1. The zero and null pointer in the
    // plan call mean no outer loop, so a single transform is planned.
    fftw_iodim dim{n, 1, 1};
    fftw_plan plan = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, a.re.Doubles(), a.im.Doubles(),
                                              a.out_re.Doubles(), a.out_im.Doubles(),
                                              FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
    for (auto _ : state) {
        fftw_execute_split_dft(plan, a.re.Doubles(), a.im.Doubles(), a.out_re.Doubles(),
                               a.out_im.Doubles());
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(plan);
    set_samples_per_second(state, n);
}

// The transform object lives for one iteration only, so its construction, first call and
// destruction are all timed.
void BM_ComplexTransformFirstCall(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    SplitArrays a(n);
    for (auto _ : state) {
        ComplexTransform t;
        benchmark::DoNotOptimize(
            t.Forward(a.re.Doubles(), a.im.Doubles(), a.out_re.Doubles(), a.out_im.Doubles(), n));
        benchmark::ClobberMemory();
    }
}

void real_lengths(benchmark::internal::Benchmark* b) {
    // 3072 and 49152 are three times a power of two, the others are pure powers of two, so both
    // kinds of length are measured.
    for (int64_t n : {1024, 3072, 16384, 49152, 1048576, 8388608})
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

void complex_lengths(benchmark::internal::Benchmark* b) {
    for (int64_t n : {1024, 16384, 1048576, 8388608})
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

// The wrapper and the bare plan share one length list, so their results can be compared line by
// line at each length.
BENCHMARK(BM_RealTransformForward)->Apply(real_lengths);
BENCHMARK(BM_BareFftwR2c)->Apply(real_lengths);
BENCHMARK(BM_RealTransformFirstCall)->Apply(real_lengths);
BENCHMARK(BM_ComplexTransformForward)->Apply(complex_lengths);
BENCHMARK(BM_BareFftwSplit)->Apply(complex_lengths);
BENCHMARK(BM_ComplexTransformFirstCall)->Apply(complex_lengths);

// --- Analysis blocks against their bare transforms ------------------------------------------

constexpr int kAnalysisLength = 8192;

// FrfEstimator::AddBlock: two weighted real transforms and the power and cross sums of
// n / 2 + 1 lines.
void BM_FrfEstimatorAddBlock(benchmark::State& state) {
    const int32_t n = kAnalysisLength;
    RealArrays x(n), y(n);
    const r6600::TimeWindow hann;
    FrfEstimator e;
    const uint32_t averages = 1000000;
    e.Setup(&averages, n, n / 2 + 1, &hann, &hann, 1.0 / 65536, 0, false);
    for (auto _ : state) {
        e.AddBlock(x.in.Doubles(), y.in.Doubles());
        benchmark::ClobberMemory();
    }
    set_samples_per_second(state, n);
}

// The same work on bare FFTW r2c plans: weighting, two transforms, the scaled sums.
void BM_BareFrfBlock(benchmark::State& state) {
    const int n = kAnalysisLength;
    const int lines = n / 2 + 1;
    RealArrays x(n), y(n);
    platform::AlignedBuffer w, windowed, sx, sy, gxx, gyy, gre, gim, mag;
    // sx and sy each take n / 2 + 1 complex lines: 8192 samples give 4097 lines, or 8194 doubles.
    // The sums below hold one double per line.
    for (auto* b : {&w, &windowed, &sx, &sy})
        b->ReserveDoubles(n + 2);
    for (auto* b : {&gxx, &gyy, &gre, &gim, &mag})
        b->ReserveDoubles(lines);
    // A Hann shape of twice the usual height: 0 at both ends, near 2 in the middle, with a mean of
    // about 1, so the weighting roughly keeps the level of a steady sine.
    for (int i = 0; i < n; ++i)
        w.Doubles()[i] = 1.0 - std::cos(2.0 * 3.141592653589793 * i / (n - 1));
    auto* cx = reinterpret_cast<fftw_complex*>(sx.Doubles());
    auto* cy = reinterpret_cast<fftw_complex*>(sy.Doubles());
    // One plan serves both channels. FFTW allows other arrays at execution if their alignment
    // matches that of the planned ones, which is why sy must be allocated in the same way as sx.
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, windowed.Doubles(), cx, FFTW_ESTIMATE);
    const double scale = 1.0 / n;
    for (auto _ : state) {
        platform::multiply(x.in.Doubles(), w.Doubles(), windowed.Doubles(), n);
        fftw_execute_dft_r2c(plan, windowed.Doubles(), cx);
        // The second channel reuses the weighted buffer, so the first transform must have run
        // before this line.
        platform::multiply(y.in.Doubles(), w.Doubles(), windowed.Doubles(), n);
        fftw_execute_dft_r2c(plan, windowed.Doubles(), cy);
        for (int k = 0; k < lines; ++k) {
            const double xr = cx[k][0] * scale, xi = cx[k][1] * scale;
            const double yr = cy[k][0] * scale, yi = cy[k][1] * scale;
            gxx.Doubles()[k] += xr * xr + xi * xi;
            gyy.Doubles()[k] += yr * yr + yi * yi;
            // The cross sum is the conjugate of x times y. For x = i and y = 1 the real part adds
            // 0 and the imaginary part adds 0 * 0 - 1 * 1 = -1.
            gre.Doubles()[k] += xr * yr + xi * yi;
            gim.Doubles()[k] += xr * yi - xi * yr;
            // Taken from the running sums, not from this block alone, so it is worked out again
            // for all lines in each iteration.
            mag.Doubles()[k] = std::sqrt(gre.Doubles()[k] * gre.Doubles()[k] +
                                         gim.Doubles()[k] * gim.Doubles()[k]);
        }
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(plan);
    set_samples_per_second(state, n);
}

// CepstrumEngine::Compute: forward transform, magnitudes, RMS average, logarithm, inverse.
void BM_CepstrumEngineCompute(benchmark::State& state) {
    // 3200 lines times 2.56 is 8192 samples, which is kAnalysisLength; change the two together.
    const int32_t lines = 3200;  // 8192 samples
    RealArrays x(kAnalysisLength);
    const r6600::TimeWindow hann;
    CepstrumEngine e;
    e.Setup(&lines, &hann, 1.0 / 65536, 0, 1.0, 4);
    for (auto _ : state) {
        e.Compute(x.in.Doubles());
        benchmark::ClobberMemory();
    }
    set_samples_per_second(state, kAnalysisLength);
}

// The same on two bare split FFTW plans with the same magnitude, averaging and logarithm
// loops.
void BM_BareCepstrumBlock(benchmark::State& state) {
    const int n = kAnalysisLength;
    RealArrays x(n);
    platform::AlignedBuffer w, work, zeros, re, im, acc;
    for (auto* b : {&w, &work, &zeros, &re, &im, &acc})
        b->ReserveDoubles(n);
    // Filled once, before the loop. Both plans read this array as the missing part of a real
    // signal, so it has to stay zero; FFTW_PRESERVE_INPUT in both plans ensures that.
    platform::fill_values(0.0, zeros.Doubles(), n);
    for (int i = 0; i < n; ++i)
        w.Doubles()[i] = 1.0 - std::cos(2.0 * 3.141592653589793 * i / (n - 1));
    fftw_iodim dim{n, 1, 1};
    fftw_plan forward =
        fftw_plan_guru_split_dft(1, &dim, 0, nullptr, work.Doubles(), zeros.Doubles(), re.Doubles(),
                                 im.Doubles(), FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
    // The input work + 0i is passed with its parts swapped, and the outputs are swapped as well,
    // so re receives the real part of the unscaled inverse. The arrays match those of the execute
    // call in the loop.
    fftw_plan inverse =
        fftw_plan_guru_split_dft(1, &dim, 0, nullptr, zeros.Doubles(), work.Doubles(), im.Doubles(),
                                 re.Doubles(), FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
    int count = 0;
    for (auto _ : state) {
        platform::multiply(x.in.Doubles(), w.Doubles(), work.Doubles(), n);
        fftw_execute_split_dft(forward, work.Doubles(), zeros.Doubles(), re.Doubles(),
                               im.Doubles());
        // From here work holds magnitudes instead of samples, and the steps below change it in
        // place. re and im are free again afterwards, so the inverse can write its result there.
        platform::magnitude(re.Doubles(), im.Doubles(), work.Doubles(), n);
        platform::multiply_constant(work.Doubles(), 1.0 / n, work.Doubles(), n);
        // Runs 1, 2, 3, 4, 1 and so on, so a new average starts every fourth block.
        count = count % 4 + 1;
        const double k = count;
        for (int i = 0; i < n; ++i) {
            const double v = work.Doubles()[i];
            // A running mean of squares. Magnitudes 2 and then 4 give 4 at count 1 and 4 * 1 / 2 +
            // 16 / 2 = 10 at count 2, so the RMS is about 3.16. At count 1 the old content of acc
            // is not read, so the array needs no initial fill.
            acc.Doubles()[i] = count == 1 ? v * v : acc.Doubles()[i] * (k - 1) / k + v * v / k;
            work.Doubles()[i] = std::sqrt(acc.Doubles()[i]);
        }
        log10_lifted(work.Doubles(), n);
        // The inverse as a forward transform of swapped parts.
        fftw_execute_split_dft(inverse, zeros.Doubles(), work.Doubles(), im.Doubles(),
                               re.Doubles());
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(forward);
    fftw_destroy_plan(inverse);
    set_samples_per_second(state, n);
}

// OrderResampler::Feed at 65536 Hz, R = 8, a steady 25 Hz rotation with one tacho flag per
// revolution; "signal s/s" is signal seconds per second of CPU time.
void BM_OrderResamplerFeed(benchmark::State& state) {
    const double fs = 65536.0;
    // Four seconds hold exactly 100 revolutions at 25 Hz. The sine and the flags therefore join
    // without a step when the next iteration feeds the same block to the same resampler.
    const int64_t samples = 65536 * 4;
    std::vector<double> x(samples);
    std::vector<uint8_t> flags(samples);
    for (int64_t i = 0; i < samples; ++i) {
        x[i] = std::sin(2.0 * 3.141592653589793 * 25.0 * i / fs);
        // Flags the first sample at or after each whole revolution. A revolution takes 2621.44
        // samples, so flags fall at 0, 2622, 5243 and 7865, 2621 or 2622 samples apart. Sample 0
        // has no predecessor to compare with and is flagged directly.
        flags[i] = i == 0 || std::floor(25.0 * i / fs) > std::floor(25.0 * (i - 1) / fs);
    }
    OrderResampler r;
    r.Setup(static_cast<float>(fs), 1000.0f, 8, 1.0, 0.0, 0.0, true, nullptr, false);
    int64_t fed = 0;
    for (auto _ : state) {
        // Samples go in one per call, so the result includes the call overhead of each sample.
        for (int64_t i = 0; i < samples; ++i)
            benchmark::DoNotOptimize(r.Feed(&x[i], 1, flags[i], flags[i]));
        fed += samples;
    }
    // Each iteration adds 4 seconds of signal. The benchmark is registered without UseRealTime, so
    // the rate is taken over CPU time.
    state.counters["signal s/s"] =
        benchmark::Counter(static_cast<double>(fed) / fs, benchmark::Counter::kIsRate);
}

// Each block benchmark is followed by its bare counterpart in the same unit, so the ratio of the
// two times can be read directly.
BENCHMARK(BM_FrfEstimatorAddBlock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFrfBlock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CepstrumEngineCompute)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCepstrumBlock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrderResamplerFeed)->Unit(benchmark::kMillisecond);

}  // namespace
