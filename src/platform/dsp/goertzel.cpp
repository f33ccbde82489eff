#include "platform/dsp/goertzel.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/dsp/cycle_fraction.h"

namespace platform {
namespace {

// Interleaved phasors: stream r takes the samples m = r (mod kStreams) and turns by
// kStreams steps at a time. One phasor's turn is a chain of a multiply and an add per
// sample; the streams side by side in vector registers make those chains overlap. Lane by
// lane the same operations in every clone (the file is built without contraction into
// fused multiply-adds), so every clone gives the same bits.
constexpr std::size_t kStreams = 8;
// Each phasor is set exactly every 64 of its turns.
constexpr std::size_t kExactEvery = 64 * kStreams;
using Streams = double __attribute__((vector_size(kStreams * sizeof(double))));

}  // namespace

__attribute__((target_clones("avx512f", "avx2", "default"))) void goertzel(
    const double* src, std::size_t n, double rel_freq, double& re, double& im) {
    constexpr double two_pi = 2.0 * std::numbers::pi;
    // The streams' offsets from a block's first sample, and their common step.
    Streams offset_re, offset_im;
    for (std::size_t r = 0; r < kStreams; ++r) {
        const double angle = -two_pi * detail::cycle_fraction(rel_freq, r);
        offset_re[r] = std::cos(angle);
        offset_im[r] = std::sin(angle);
    }
    const double step = -two_pi * detail::cycle_fraction(rel_freq, kStreams);
    const double step_re = std::cos(step);
    const double step_im = std::sin(step);
    Streams sum_re = {}, sum_im = {};
    for (std::size_t start = 0; start < n; start += kExactEvery) {
        const double angle = -two_pi * detail::cycle_fraction(rel_freq, start);
        const double start_re = std::cos(angle);
        const double start_im = std::sin(angle);
        Streams p_re = start_re * offset_re - start_im * offset_im;
        Streams p_im = start_re * offset_im + start_im * offset_re;
        const std::size_t end = start + kExactEvery < n ? start + kExactEvery : n;
        std::size_t m = start;
        for (; m + kStreams <= end; m += kStreams) {
            Streams x;
            std::memcpy(&x, src + m, sizeof x);
            sum_re += x * p_re;
            sum_im += x * p_im;
            const Streams t = p_re * step_re - p_im * step_im;
            p_im = p_re * step_im + p_im * step_re;
            p_re = t;
        }
        // The block's last samples: stream r's phasor stands at sample m + r.
        for (std::size_t r = 0; m < end; ++m, ++r) {
            sum_re[r] += src[m] * p_re[r];
            sum_im[r] += src[m] * p_im[r];
        }
    }
    re = ((sum_re[0] + sum_re[1]) + (sum_re[2] + sum_re[3])) +
         ((sum_re[4] + sum_re[5]) + (sum_re[6] + sum_re[7]));
    im = ((sum_im[0] + sum_im[1]) + (sum_im[2] + sum_im[3])) +
         ((sum_im[4] + sum_im[5]) + (sum_im[6] + sum_im[7]));
}

void goertzel_reference(const double* src, std::size_t n, double rel_freq, double& re, double& im) {
    const long double two_pi = 2.0L * std::numbers::pi_v<long double>;
    long double sum_re = 0.0L, sum_im = 0.0L;
    for (std::size_t m = 0; m < n; ++m) {
        const long double cycles = static_cast<long double>(rel_freq) * m;
        const long double angle = -two_pi * (cycles - std::floor(cycles));
        sum_re += src[m] * std::cos(angle);
        sum_im += src[m] * std::sin(angle);
    }
    re = static_cast<double>(sum_re);
    im = static_cast<double>(sum_im);
}

}  // namespace platform
