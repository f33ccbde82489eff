#include "dsp/iir_filter.h"

#include <algorithm>
#include <cmath>

#include "dsp/coefficient_file.h"
#include "platform/dsp/dsp_vector.h"
#include "system/app_paths.h"

namespace {

// The file key: the corner expressed for a 65536 Hz sampling rate, in float as the files'
// keys are compared.
float corner_key(double fs, double fc) {
    return 65536.0f / static_cast<float>(fs) * static_cast<float>(fc);
}

}  // namespace

void IirFilter::Free() {
    state_.Free();
}

bool IirFilter::Load(const std::wstring& path, float key, bool accept_above_last) {
    FilterCoefficients read;
    if (read_filter_coefficients(path, key, accept_above_last, read) != CoefficientReadStatus::Ok)
        return false;
    input_gain = read.input_gain;
    output_gain = read.output_gain;
    taps = read.taps;
    for (std::size_t s = 0; s < 5; ++s) {
        if (taps[6 * s] == 0.0)
            taps[6 * s] = 1.0;
        if (taps[6 * s + 3] == 0.0)
            taps[6 * s + 3] = 1.0;
    }
    return state_.Init(taps.data(), 5);
}

bool IirFilter::LoadHighPass(double fs, double fc, int32_t integration_kind, double single_factor,
                             double double_factor) {
    Free();
    scale_factor = 1.0;
    integration = integration_kind;
    bool read = false;
    if (fs > 0.0 && integration_kind >= 0 && integration_kind <= 2)
        read = Load(app_paths().hp_coef_files[static_cast<std::size_t>(integration_kind)],
                    corner_key(fs, fc), true);
    const double rate_factor = fs > 0.0 ? 65536.0 / fs : 0.0;
    if (integration_kind == 1) {
        scale_factor = single_factor;
        output_gain *= single_factor * rate_factor;
    } else if (integration_kind == 2) {
        scale_factor = double_factor;
        output_gain *= rate_factor * double_factor * rate_factor;
    }
    return read;
}

bool IirFilter::LoadLowPass(double fs, double fc) {
    Free();
    integration = 0;
    scale_factor = 1.0;
    if (!(fc > 0.0) || !(fs / fc > 2.5))
        return false;
    return Load(app_paths().lp_coef_file, corner_key(fs, fc), true);
}

bool IirFilter::LoadFromFile(const std::wstring& path, float key) {
    Free();
    return Load(path, key, false);
}

bool IirFilter::Filter(const double* src, double* dst, int32_t n) {
    if (!state_.IsReady() || n < 0)
        return false;
    const auto count = static_cast<std::size_t>(n);
    platform::multiply_constant(src, input_gain, dst, count);
    state_.FilterInPlace(dst, n);
    platform::multiply_constant(dst, output_gain, dst, count);
    return true;
}

bool IirFilter::FilterInPlace(double* values, int32_t n) {
    return Filter(values, values, n);
}

bool IirFilter::FilterChain(IirFilter& first, IirFilter& second, const double* src, double* dst,
                            int32_t n, platform::BiquadCascade::OutputStats* stats) {
    if (!first.IsReady() || !second.IsReady() || n < 0)
        return false;
    platform::BiquadCascade* cascades[] = {&first.state_.Kernel(), &second.state_.Kernel()};
    const double gains_in[] = {first.input_gain, second.input_gain};
    const double gains_out[] = {first.output_gain, second.output_gain};
    const auto count = static_cast<std::size_t>(n);
    if (platform::BiquadCascade::FilterChain(cascades, gains_in, gains_out, 2, src, dst, count,
                                             stats))
        return true;
    // More biquads than one pipeline takes: one filter after the other.
    first.Filter(src, dst, n);
    second.FilterInPlace(dst, n);
    if (stats != nullptr) {
        stats->sum_of_squares = platform::sum_of_squares(dst, count);
        double lo = 0.0, hi = 0.0;
        stats->peak =
            platform::min_max(dst, count, lo, hi) ? std::max(std::fabs(lo), std::fabs(hi)) : 0.0;
    }
    return true;
}
