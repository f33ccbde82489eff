/*
 * Computes the figures of the spectrum graph's tables from plain arrays. FindPeaks scans the lines
 * once and keeps the highest local maxima in a fixed number of slots. ComputeSynchEnergies sorts
 * each line's squared amplitude into bands around multiples of the speed and the utility
 * frequency, using a tolerance in lines that synch_half_band can derive from the settings.
 */
#include "graphs/spectrum_tables.h"

#include <algorithm>
#include <cmath>

#include "value_display/transform.h"

void FindPeaks(const double* values, int32_t n, std::vector<SpectrumPeak>& list, int32_t k) {
    list.assign(size_t(std::max(k, 0)), SpectrumPeak{});
    if (k <= 0 || values == nullptr || n < 2)
        return;
    int32_t held = 0;
    int32_t smallestAt = 0;
    double smallest = INVALID_VALUE;
    // Rescans the filled slots after each change; among equal smallest values the lowest slot is
    // the next to be replaced.
    auto find_smallest = [&] {
        smallestAt = 0;
        smallest = list[0].value;
        for (int32_t e = 1; e < held; ++e)
            if (list[size_t(e)].value < smallest) {
                smallest = list[size_t(e)].value;
                smallestAt = e;
            }
    };
    auto keep = [&](int32_t line) {
        const double v = values[line];
        if (held < k) {
            list[size_t(held)] = {line, v};
            ++held;
            // Once the list is full, a peak equal to the smallest does not displace it, because
            // the test below is strict.
            find_smallest();
        } else if (v > smallest) {
            list[size_t(smallestAt)] = {line, v};
            find_smallest();
        }
    };
    if (values[0] >= values[1])
        keep(0);
    for (int32_t j = 1; j <= n - 2; ++j)
        if (values[j] >= values[j - 1] && values[j] >= values[j + 1])
            keep(j);
    const double last = values[n - 1];
    // For 3, 1, 5, 2, 4 and k = 2 the slots hold 3 and 5 here; the last value 4 replaces the 3,
    // and sorting gives 5, 4.
    if (last >= smallest && last >= values[n - 2]) {
        if (held < k) {
            list[size_t(held)] = {n - 1, last};
            ++held;
        } else {
            list[size_t(smallestAt)] = {n - 1, last};
        }
    }
    std::stable_sort(list.begin(), list.end(), [](const SpectrumPeak& a, const SpectrumPeak& b) {
        return a.value > b.value;
    });
}

namespace {

// Whether frequency f lies within tolerance of a multiple k x base with k >= 1.
bool near_multiple(double f, double base, double tolerance) {
    // The lower limit of 1 keeps lines near 0 Hz from matching a zeroth multiple. With base 25 and
    // tolerance 1.5, f = 74 rounds to k = 3 and lies 1 from 75, so it matches.
    const double k = std::max(1.0, std::round(f / base));
    return std::fabs(f - k * base) <= tolerance;
}

}  // namespace

bool ComputeSynchEnergies(const SynchInputs& in, SynchEnergy (&rows)[kSynchRows]) {
    // Written as a negated comparison so that NaN is rejected as well.
    if (!(in.speedHz > 0.0) || !(in.hzPerLine > 0.0))
        return false;
    const double nbw = in.noiseBandwidth > 0.0 ? in.noiseBandwidth : 1.0;
    const double tolerance = in.halfBand * in.hzPerLine;
    double synch = 0.0, subSynch = 0.0, elect = 0.0;
    for (int32_t i = 0; i < in.count; ++i) {
        const double f = in.startHz + i * in.hzPerLine;
        const double sq = in.values[i] * in.values[i];
        if (near_multiple(f, in.speedHz, tolerance))
            synch += sq;
        else if (f < in.speedHz - tolerance)
            subSynch += sq;
        // Tested apart from the synch split, so one line can count in both; the electrical share
        // overlaps the other three rows.
        if (in.utilityHz > 0.0 && near_multiple(f, in.utilityHz, tolerance))
            elect += sq;
    }
    const double total2 = in.total * in.total;
    const double synchE2 = synch / nbw;
    const double subE2 = subSynch / nbw;
    // The difference is held at 0 so that the square root below stays defined. With total 4, synch
    // 8 and sub-synch 2 it is 16 - 10 = 6, or 37.5 percent.
    const double nonE2 = std::max(0.0, total2 - synchE2 - subE2);
    const double electE2 = elect / nbw;
    const double energies2[kSynchRows] = {subE2, synchE2, nonE2, electE2};
    for (int r = 0; r < kSynchRows; ++r) {
        rows[r].value = std::sqrt(energies2[r]);
        rows[r].percent = total2 > 0.0 ? energies2[r] / total2 * 100.0 : 0.0;
    }
    return true;
}

int32_t synch_half_band(int32_t bandLines, double bandHz, double hzPerLine) {
    int32_t fromHz = 1;
    if (hzPerLine > 0.0)
        fromHz = int32_t(std::trunc(bandHz / hzPerLine + 0.5)) + 1;
    return std::max(bandLines, fromHz) / 2;
}
