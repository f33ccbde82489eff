#include "platform/dsp/goertzel.h"

#include <cmath>
#include <numbers>

#include "platform/dsp/cycle_fraction.h"

namespace platform {
namespace {

constexpr std::size_t kExactEvery = 64;

}  // namespace

void goertzel(const double* src, std::size_t n, double rel_freq, double& re, double& im) {
    constexpr double two_pi = 2.0 * std::numbers::pi;
    const double step = -two_pi * detail::cycle_fraction(rel_freq, 1);
    const double step_re = std::cos(step);
    const double step_im = std::sin(step);
    double sum_re = 0.0, sum_im = 0.0;
    for (std::size_t start = 0; start < n; start += kExactEvery) {
        const double angle = -two_pi * detail::cycle_fraction(rel_freq, start);
        double p_re = std::cos(angle);
        double p_im = std::sin(angle);
        const std::size_t end = start + kExactEvery < n ? start + kExactEvery : n;
        for (std::size_t m = start; m < end; ++m) {
            sum_re += src[m] * p_re;
            sum_im += src[m] * p_im;
            const double t = p_re * step_re - p_im * step_im;
            p_im = p_re * step_im + p_im * step_re;
            p_re = t;
        }
    }
    re = sum_re;
    im = sum_im;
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
