/*
 * Turns a sample rate and a band count into centre frequencies, then turns those into linear
 * weighting factors, and sums band levels by energy. band_weighting_factors first has
 * octave_band_centres fill the caller's array and then overwrites that same array with factors, so
 * it needs no second buffer. Nothing is kept between calls: the only shared data are the constant
 * centre tables.
 */
#include "dsp/octave_bands.h"

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "core/signal_vector.h"

namespace {

using r6600::square;

// The nominal centres of the top octave at 65536 Hz, highest first (rounded values, as the
// instrument labels its bands; not recomputed from the design formula).
constexpr double kCentres1[] = {16000.0};
constexpr double kCentres3[] = {20158.7, 16000.0, 12699.2};
constexpr double kCentres12[] = {21983.3, 20749.4, 19584.9, 18485.6, 17448.1, 16468.8,
                                 15544.5, 14672.1, 13848.6, 13071.3, 12337.7, 11645.2};
constexpr double kCentres24[] = {22303.0, 21668.1, 21051.2, 20452.0, 19869.7, 19304.1,
                                 18754.5, 18220.6, 17701.9, 17198.0, 16708.4, 16232.7,
                                 15770.6, 15321.7, 14885.5, 14461.7, 14050.0, 13650.0,
                                 13261.5, 12883.9, 12517.1, 12160.8, 11814.6, 11478.3};

// The returned span views a constant table with static lifetime, so it stays valid after the call;
// a caller that scales the values must copy them first.
std::span<const double> top_octave(int32_t bands_per_octave) {
    switch (bands_per_octave) {
        case 3:
            return kCentres3;
        case 12:
            return kCentres12;
        case 24:
            return kCentres24;
        default:
            return kCentres1;
    }
}

// The weighting curve's response R(f) and its offset in dB.
double a_response(double f) {
    const double f2 = f * f;
    return square(12200.0) * f2 * f2 /
           ((f2 + square(20.6)) * std::sqrt((f2 + square(107.7)) * (f2 + square(737.9))) *
            (f2 + square(12200.0)));
}

double b_response(double f) {
    const double f2 = f * f;
    return square(12200.0) * f2 * f /
           ((f2 + square(20.6)) * std::sqrt(f2 + square(158.5)) * (f2 + square(12200.0)));
}

double c_response(double f) {
    const double f2 = f * f;
    return square(12200.0) * f2 / ((f2 + square(20.6)) * (f2 + square(12200.0)));
}

double d_response(double f) {
    const double f2 = f * f;
    const double h =
        (square(1037918.48 - f2) + 1080768.16 * f2) / (square(9837328.0 - f2) + 11723776.0 * f2);
    // The divisor already brings the curve to about 1 at 1000 Hz, which is why weighting 4 gets no
    // offset in band_weighting_factors.
    return f / 6.8966888496476e-5 * std::sqrt(h / ((f2 + 79919.29) * (f2 + 1345600.0)));
}

}  // namespace

bool octave_band_centres(double rate, int32_t bands_per_octave, double* out, int32_t total) {
    // Written as a negated comparison so that a NaN rate is refused too.
    if (!(rate > 0.0))
        return false;
    const std::span<const double> top = top_octave(bands_per_octave);
    // A copy, because the halvings below change the values in place. At 32768 Hz one halving turns
    // 16000 into 8000 before the first octave is written.
    std::vector<double> list(top.begin(), top.end());
    // A finite loop also for an infinite rate: the comparison fails at once.
    for (; rate < 65536.0; rate *= 2.0) {
        for (double& f : list)
            f /= 2.0;
    }
    int32_t i = total - 1;
    while (i >= 0) {
        // The test on i also stops inside an octave: with 3 bands per octave and a total of 4 at
        // 65536 Hz, out[3] to out[1] take the top octave and out[0] gets 20158.7 / 2 = 10079.35. A
        // total of 0 or less writes nothing and still returns true.
        for (size_t k = 0; k < list.size() && i >= 0; ++k, --i)
            out[i] = list[k];
        for (double& f : list)
            f /= 2.0;
    }
    return true;
}

bool band_weighting_factors(int32_t weighting, double rate, int32_t bands_per_octave, double* out,
                            int32_t count) {
    if (!octave_band_centres(rate, bands_per_octave, out, count))
        return false;
    double (*response)(double) = nullptr;
    double offset_db = 0.0;
    switch (weighting) {
        case 1:
            response = a_response;
            offset_db = 2.0;
            break;
        case 2:
            response = b_response;
            offset_db = 0.17;
            break;
        case 3:
            response = c_response;
            offset_db = 0.06;
            break;
        case 4:
            response = d_response;
            break;
        default:
            break;
    }
    for (int32_t i = 0; i < count; ++i) {
        // out[i] still holds the centre when it is read here. For A at 1000 Hz the response is
        // about -2.0 dB, so the offset of 2.0 brings the factor to about 1.
        out[i] = response == nullptr
                     ? 1.0
                     : std::pow(10.0, (20.0 * std::log10(response(out[i])) + offset_db) / 20.0);
    }
    return true;
}

// Levels add as squares: 3 and 4 give a total of 5, and with weights 1 and 0.5 the weighted total
// is sqrt(9 + 4), about 3.61. A count of 0 gives 0 for both.
void overall_levels(const double* levels, const double* weights, int32_t count, double& total,
                    double& weighted_total) {
    double sum = 0.0;
    double weighted = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        sum += square(levels[i]);
        if (weights != nullptr)
            weighted += square(weights[i] * levels[i]);
    }
    total = std::sqrt(sum);
    weighted_total = weights != nullptr ? std::sqrt(weighted) : 0.0;
}
