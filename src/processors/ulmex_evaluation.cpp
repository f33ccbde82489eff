#include "processors/ulmex_evaluation.h"

#include <cmath>

#include "core/definitions.h"
#include "platform/dsp/median.h"

double unbalance_factor(double ratio) {
    if (ratio < 0.2)
        return 1.0;
    if (ratio < 0.4)
        return 1.8 - 4.0 * ratio;
    return 0.2;
}

double looseness_factor(double ratio) {
    if (ratio < 0.1)
        return 0.0;
    if (ratio < 0.2)
        return 10.0 * ratio - 1.0;
    return 1.0;
}

int32_t median_half_lines(double halfSizeHz, double lineStep) {
    if (!(lineStep > 0.0) || !std::isfinite(halfSizeHz / lineStep))
        return 0;
    return static_cast<int32_t>(std::round(halfSizeHz / lineStep));
}

double bearing_value(std::span<const double> amplitude, int32_t w, double noiseBandwidth,
                     std::vector<double>& work, std::vector<uint32_t>& ranks) {
    const std::size_t lines = amplitude.size();
    if (w < 0 || lines <= 2 * static_cast<std::size_t>(w) || !(noiseBandwidth > 0.0))
        return r6600::invalid_double();
    work.resize(lines, 0.0);
    ranks.resize(platform::running_median_work_count(lines));
    if (!platform::running_median(amplitude.data(), work.data(), lines,
                                  2 * static_cast<std::size_t>(w) + 1, ranks.data()))
        return r6600::invalid_double();
    double e = 0.0;
    for (std::size_t i = static_cast<std::size_t>(w); i < lines - static_cast<std::size_t>(w); ++i)
        e += work[i] * work[i];
    return std::sqrt(e / noiseBandwidth);
}
