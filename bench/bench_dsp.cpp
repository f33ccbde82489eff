// Transforms of the DSP layer against bare FFTW plans of the same sizes, on the same
// aligned arrays, and the cost of the first transform of a new length (planning included).
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdint>
#include <random>

#include "dsp/transforms.h"
#include "platform/dsp/aligned_buffer.h"

namespace {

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
        out.ReserveDoubles(n + 2);
        fill_noise(in.Doubles(), n);
    }
    platform::AlignedBuffer in, out;
};

void set_samples_per_second(benchmark::State& state, int64_t n) {
    state.counters["samples/s"] = benchmark::Counter(static_cast<double>(state.iterations() * n),
                                                     benchmark::Counter::kIsRate);
}

void BM_RealTransformForward(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    RealArrays a(n);
    RealTransform t;
    t.SetLength(n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.Forward(a.in.Doubles(), a.out.Doubles(), n));
        benchmark::ClobberMemory();
    }
    set_samples_per_second(state, n);
}

void BM_BareFftwR2c(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    RealArrays a(n);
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
    for (int64_t n : {1024, 3072, 16384, 49152, 1048576, 8388608})
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

void complex_lengths(benchmark::internal::Benchmark* b) {
    for (int64_t n : {1024, 16384, 1048576, 8388608})
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_RealTransformForward)->Apply(real_lengths);
BENCHMARK(BM_BareFftwR2c)->Apply(real_lengths);
BENCHMARK(BM_RealTransformFirstCall)->Apply(real_lengths);
BENCHMARK(BM_ComplexTransformForward)->Apply(complex_lengths);
BENCHMARK(BM_BareFftwSplit)->Apply(complex_lengths);
BENCHMARK(BM_ComplexTransformFirstCall)->Apply(complex_lengths);

}  // namespace
