/*
 * Measures how much of a spectrum's power lies around a frequency and its multiples. Sums of
 * squared lines divided by divisor_ are the common measure, and BandPower takes one around a
 * single frequency. HarmonicPowers and HarmonicFamilyPower add such bands up, and
 * EnergyDistribution splits a given overall power into a part below the running speed, its
 * harmonic family and the rest. It first narrows the bands with SeparatedLines, so that
 * neighbouring harmonics do not share lines.
 */
#include "dsp/spectrum_view.h"

#include <algorithm>
#include <cmath>

#include "core/definitions.h"
#include "dsp/signal_statistics.h"

SpectrumView::SpectrumView(const double* values, int32_t count, double divisor, double x_start,
                           double x_step)
    : values_(values), count_(count), divisor_(divisor), x_start_(x_start), x_step_(x_step) {}

int32_t SpectrumView::IndexOf(double x) const {
    return index_of_value(x, x_start_, x_step_);
}

double SpectrumView::BandPower(double x, int32_t k) const {
    int32_t first = 0, last = 0;
    index_range_around(IndexOf(x), k, first, last);
    return sum_of_squares_in_range(values_, count_, first, last) / divisor_;
}

void SpectrumView::HarmonicPowers(double f, double& total, double& first, double& second,
                                  double& higher) const {
    total = sum_of_squares(values_, count_) / divisor_;
    first = second = higher = 0.0;
    // Written as a negation so that not-a-number also returns here, with total set and the other
    // three at 0.
    if (!(x_start_ >= 0.0 && x_step_ > 0.0 && f > 0.0))
        return;
    first = BandPower(f, 2);
    second = BandPower(2 * f, 2);
    for (int32_t i = 3; i <= 7; ++i)
        higher += BandPower(i * f, 2);
}

double SpectrumView::HarmonicFamilyPower(double f, int32_t k) const {
    if (x_start_ < 0.0 || !(x_step_ > 0.0) || !(f > 0.0) || k < 0)
        return 0.0;
    double sum = 0.0;
    const double from = std::trunc(x_start_ / f);
    // Indices saturate at the int32 range, so the walk ends; a harmonic number too large to
    // count on in a double ends it too.
    for (double i = std::max(from, 1.0);;) {
        const int32_t index = IndexOf(i * f);
        if (index >= count_)
            break;
        if (index >= 0)
            sum += BandPower(i * f, k);
        const double next = i + 1.0;
        if (next == i)
            break;
        i = next;
    }
    return sum;
}

int32_t SpectrumView::SeparatedLines(double f, int32_t k) const {
    const int64_t at_f = IndexOf(f);
    const int64_t at_2f = IndexOf(2 * f);
    while (k > 0 && at_f + k >= at_2f - k)
        --k;
    return k;
}

void SpectrumView::EnergyDistribution(const double* values, int32_t count, double overall_rms,
                                      double x_start, double x_step, double running_hz,
                                      double second_hz, double divisor, int32_t lines,
                                      EnergyDistributionRecord& out) {
    const SpectrumView view(values, count, divisor, x_start, x_step);
    const double total = overall_rms * overall_rms;
    const double missing = r6600::invalid_double();
    const auto share = [&](double power) { return total > 0.0 ? 100.0 * power / total : missing; };
    // Set whatever follows: values that cannot be computed are marked one by one with the invalid
    // double.
    out.valid = 1;

    if (running_hz > 4 * x_step) {
        const int32_t k = view.SeparatedLines(running_hz, lines);
        // The lines below the band around the running speed.
        const int64_t below = std::min<int64_t>(int64_t{view.IndexOf(running_hz)} - k, count);
        const double s = std::min(
            below > 0 ? sum_of_squares(values, static_cast<int32_t>(below)) / divisor : 0.0, total);
        const double h = std::min(view.HarmonicFamilyPower(running_hz, k), total);
        // The rest is what s and h leave of the total. An overall RMS of 10 with s = 9 and h = 64
        // leaves n = 27, stored as 3, 9 %, 8, 64 %, 5.2 and 27 %. s and h are capped separately
        // and may together exceed the total, so n stops at 0.
        const double n = std::clamp(total - s - h, 0.0, std::max(total, 0.0));
        const double parts[6] = {std::sqrt(s), share(s),     std::sqrt(h),
                                 share(h),     std::sqrt(n), share(n)};
        std::copy(std::begin(parts), std::end(parts), out.values);
    } else {
        std::fill(out.values, out.values + 6, missing);
    }

    // Independent of the first split: this family is not taken out of n and may share lines with
    // h.
    if (second_hz > 4 * x_step) {
        const int32_t k = view.SeparatedLines(second_hz, lines);
        const double g = std::min(view.HarmonicFamilyPower(second_hz, k), total);
        out.values[6] = std::sqrt(g);
        out.values[7] = share(g);
    } else {
        out.values[6] = out.values[7] = missing;
    }
}
