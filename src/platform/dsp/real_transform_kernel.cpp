#include "platform/dsp/real_transform_kernel.h"

#include <fftw3.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/dsp/plan_set.h"

namespace platform {

using detail::PlanArrays;
using detail::PlanKind;

bool RealForwardTransform::Prepare(std::size_t n) {
    if (n == n_ && n != 0)
        return true;
    Reset();
    if (n == 0)
        return false;
    n_ = n;
    // FFTW_ESTIMATE leaves the arrays alone, so they need no contents.
    double* in = fftw_alloc_real(n);
    double* out = fftw_alloc_real(OutputCount(n));
    bool planned = false;
    if (in != nullptr && out != nullptr) {
        PlanArrays arrays;
        arrays.in_re = in;
        arrays.out_re = out;
        planned = plans_.Get(PlanKind::RealForward, n, arrays) != nullptr;
    }
    fftw_free(in);
    fftw_free(out);
    return planned;
}

void RealForwardTransform::Reset() {
    n_ = 0;
    plans_.Clear();
}

bool RealForwardTransform::Forward(const double* src, double* dst, bool conjugate) {
    if (n_ == 0)
        return false;
    PlanArrays arrays;
    arrays.in_re = const_cast<double*>(src);  // planned to preserve its input
    arrays.out_re = dst;
    fftw_plan plan = plans_.Get(PlanKind::RealForward, n_, arrays);
    if (plan == nullptr)
        return false;
    fftw_execute_dft_r2c(plan, arrays.in_re, reinterpret_cast<fftw_complex*>(dst));

    // One pass: scale every pair, negating the imaginary parts when conjugating.
    const std::size_t pairs = OutputCount(n_) / 2;
    const double re_scale = 1.0 / static_cast<double>(n_);
    const double im_scale = conjugate ? -re_scale : re_scale;
    for (std::size_t i = 0; i < pairs; ++i) {
        dst[2 * i] *= re_scale;
        dst[2 * i + 1] *= im_scale;
    }
    // The lines that are real by definition: exact zeros, the Nyquist line never negated.
    dst[1] = conjugate ? -0.0 : 0.0;
    if (n_ % 2 == 0)
        dst[n_ + 1] = 0.0;
    return true;
}

void real_forward_reference(const double* src, double* dst, std::size_t n, bool conjugate) {
    if (n == 0)
        return;
    const std::size_t pairs = RealForwardTransform::OutputCount(n) / 2;
    std::vector<long double> re(pairs), im(pairs);
    const long double two_pi = 2.0L * std::numbers::pi_v<long double>;
    for (std::size_t k = 0; k < pairs; ++k) {
        long double sr = 0.0L, si = 0.0L;
        for (std::size_t m = 0; m < n; ++m) {
            // k m reduced modulo n keeps the angle exact for large products.
            const std::size_t r =
                static_cast<std::size_t>((static_cast<unsigned __int128>(k) * m) % n);
            const long double angle = two_pi * static_cast<long double>(r) / n;
            sr += src[m] * std::cos(angle);
            si -= src[m] * std::sin(angle);
        }
        re[k] = sr / n;
        im[k] = si / n;
    }
    for (std::size_t k = 0; k < pairs; ++k) {
        const bool nyquist = n % 2 == 0 && k == n / 2;
        dst[2 * k] = static_cast<double>(re[k]);
        double imag = k == 0 || nyquist ? 0.0 : static_cast<double>(im[k]);
        if (conjugate && !nyquist)
            imag = -imag;
        dst[2 * k + 1] = imag;
    }
}

}  // namespace platform
