#include "platform/dsp/real_transform_kernel.h"

#include <fftw3.h>

#include <vector>

#include "platform/dsp/complex_transform_kernel.h"
#include "platform/dsp/plan_set.h"

namespace platform {

using detail::PlanArrays;
using detail::PlanKind;

namespace {

// d[2i] x= re_scale, d[2i + 1] x= im_scale. Compiled for the widest vector unit found at
// run time: this pass is all the transform adds to FFTW's own work.
__attribute__((target_clones("avx512f", "avx2", "default"))) void scale_pairs(
    double* d, std::size_t pairs, double re_scale, double im_scale) {
    for (std::size_t i = 0; i < pairs; ++i) {
        d[2 * i] *= re_scale;
        d[2 * i + 1] *= im_scale;
    }
}

}  // namespace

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

bool RealForwardTransform::ForwardUnscaled(const double* src, double* dst) {
    if (n_ == 0)
        return false;
    PlanArrays arrays;
    arrays.in_re = const_cast<double*>(src);  // planned to preserve its input
    arrays.out_re = dst;
    fftw_plan plan = plans_.Get(PlanKind::RealForward, n_, arrays);
    if (plan == nullptr)
        return false;
    fftw_execute_dft_r2c(plan, arrays.in_re, reinterpret_cast<fftw_complex*>(dst));
    dst[1] = 0.0;
    if (n_ % 2 == 0)
        dst[n_ + 1] = 0.0;
    return true;
}

bool RealForwardTransform::Forward(const double* src, double* dst, bool conjugate) {
    if (!ForwardUnscaled(src, dst))
        return false;
    // One pass: scale every pair, negating the imaginary parts when conjugating.
    const double re_scale = 1.0 / static_cast<double>(n_);
    scale_pairs(dst, OutputCount(n_) / 2, re_scale, conjugate ? -re_scale : re_scale);
    // The lines that are real by definition: exact zeros, the Nyquist line never negated.
    dst[1] = conjugate ? -0.0 : 0.0;
    if (n_ % 2 == 0)
        dst[n_ + 1] = 0.0;
    return true;
}

void real_forward_reference(const double* src, double* dst, std::size_t n, bool conjugate) {
    if (n == 0)
        return;
    // The complex definition on the samples with zero imaginary parts, of which the lines
    // of non-negative frequency are kept.
    const std::vector<double> re(src, src + n), im(n, 0.0);
    std::vector<double> out_re(n), out_im(n);
    complex_forward_reference(re.data(), im.data(), out_re.data(), out_im.data(), n, false);
    const std::size_t pairs = RealForwardTransform::OutputCount(n) / 2;
    for (std::size_t k = 0; k < pairs; ++k) {
        const bool nyquist = n % 2 == 0 && k == n / 2;
        dst[2 * k] = out_re[k];
        double imag = k == 0 || nyquist ? 0.0 : out_im[k];
        if (conjugate && !nyquist)
            imag = -imag;
        dst[2 * k + 1] = imag;
    }
}

}  // namespace platform
