/*
 * Runs split-array complex Fourier transforms through FFTW and, for checking, by direct summation.
 * A length must be set first, since both transforms refuse to run while it is 0. Each call then
 * asks the plan set for a plan matching its arrays and executes it on them. Both directions use
 * one kind of plan, with sign -1, and only the forward one scales.
 */
#include "platform/dsp/complex_transform_kernel.h"

#include <fftw3.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/dsp/dsp_vector.h"
#include "platform/dsp/plan_set.h"

namespace platform {

using detail::PlanArrays;
using detail::PlanKind;

bool ComplexSplitTransform::Prepare(std::size_t n) {
    if (n == n_ && n != 0)
        return true;
    // A refused length therefore also drops the previous length and its plans.
    Reset();
    if (n == 0 || n > static_cast<std::size_t>(INT_MAX))
        return false;
    n_ = n;
    return true;
}

void ComplexSplitTransform::Reset() {
    n_ = 0;
    plans_.Clear();
}

bool ComplexSplitTransform::Forward(const double* re, const double* im, double* dst_re,
                                    double* dst_im, bool conjugate) {
    if (n_ == 0)
        return false;
    // Planned to preserve its input.
    PlanArrays arrays{const_cast<double*>(re), const_cast<double*>(im), dst_re, dst_im};
    fftw_plan plan = plans_.Get(PlanKind::ComplexSplit, n_, arrays);
    if (plan == nullptr)
        return false;
    fftw_execute_split_dft(plan, arrays.in_re, arrays.in_im, dst_re, dst_im);
    const double re_scale = 1.0 / static_cast<double>(n_);
    multiply_constant(dst_re, re_scale, dst_re, n_);
    // Conjugation costs no extra pass: it rides on the sign of the scale, so for n = 4 the
    // imaginary parts are multiplied by -0.25 instead of 0.25.
    multiply_constant(dst_im, conjugate ? -re_scale : re_scale, dst_im, n_);
    return true;
}

bool ComplexSplitTransform::Inverse(const double* re, const double* im, double* dst_re,
                                    double* dst_im) {
    if (n_ == 0)
        return false;
    // The split plan computes sign -1; with real and imaginary parts exchanged on both
    // sides it computes sign +1.
    PlanArrays arrays{const_cast<double*>(im), const_cast<double*>(re), dst_im, dst_re};
    fftw_plan plan = plans_.Get(PlanKind::ComplexSplit, n_, arrays);
    if (plan == nullptr)
        return false;
    // Exchanging the parts turns z into j conj(z); doing so before and after a sign -1 transform
    // cancels the conjugations except in the exponent, which becomes +1.
    fftw_execute_split_dft(plan, arrays.in_re, arrays.in_im, arrays.out_re, arrays.out_im);
    return true;
}

namespace {

void dft_reference(const double* re, const double* im, double* dst_re, double* dst_im,
                   std::size_t n, long double sign, long double scale) {
    // Every output needs all inputs, so results wait here and dst may be the input arrays.
    std::vector<long double> out_re(n), out_im(n);
    const long double two_pi = 2.0L * std::numbers::pi_v<long double>;
    for (std::size_t k = 0; k < n; ++k) {
        long double sr = 0.0L, si = 0.0L;
        for (std::size_t m = 0; m < n; ++m) {
            // Whole turns are removed in integers, in 128 bits so k m cannot wrap: n = 8, k = 3, m
            // = 5 gives 15 % 8 = 7, an angle of 7/8 turn.
            const std::size_t r =
                static_cast<std::size_t>((static_cast<unsigned __int128>(k) * m) % n);
            const long double angle = two_pi * static_cast<long double>(r) / n;
            const long double c = std::cos(angle);
            const long double s = sign * std::sin(angle);
            sr += re[m] * c - im[m] * s;
            si += re[m] * s + im[m] * c;
        }
        out_re[k] = sr * scale;
        out_im[k] = si * scale;
    }
    for (std::size_t k = 0; k < n; ++k) {
        dst_re[k] = static_cast<double>(out_re[k]);
        dst_im[k] = static_cast<double>(out_im[k]);
    }
}

}  // namespace

void complex_forward_reference(const double* re, const double* im, double* dst_re, double* dst_im,
                               std::size_t n, bool conjugate) {
    if (n == 0)
        return;
    dft_reference(re, im, dst_re, dst_im, n, -1.0L, 1.0L / n);
    if (conjugate)
        for (std::size_t k = 0; k < n; ++k)
            dst_im[k] = -dst_im[k];
}

void complex_inverse_reference(const double* re, const double* im, double* dst_re, double* dst_im,
                               std::size_t n) {
    if (n > 0)
        dft_reference(re, im, dst_re, dst_im, n, 1.0L, 1.0L);
}

}  // namespace platform
