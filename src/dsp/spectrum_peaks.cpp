/*
 * Slides a window over the spectrum lines and keeps the windows that have the shape of a peak and
 * enough energy. The searches build a fresh candidate with Window, then ask IsPeak, Energy and
 * PeakAbscissa in that order, so the cheap shape test drops most of the work early. The answers
 * are cached in the candidate itself, which is why it is passed by non-const reference while the
 * finder stays const. Bands arrive as abscissas and are turned into line indices before the lines
 * are read.
 */
#include "dsp/spectrum_peaks.h"

#include <algorithm>
#include <limits>

#include "instrument/instrument_globals.h"
#include "platform/dsp/dsp_vector.h"

namespace {

// A real index bound as a whole number inside [lo, hi]; `otherwise` when it is not a number.
// The comparisons come before the conversion, so no value is out of the integer's range.
int64_t bounded_index(double index, int64_t lo, int64_t hi, int64_t otherwise) {
    if (std::isnan(index))
        return otherwise;
    if (index <= static_cast<double>(lo))
        return lo;
    if (index >= static_cast<double>(hi))
        return hi;
    return static_cast<int64_t>(index);
}

}  // namespace

SpectrumPeaks::SpectrumPeaks(const double* values, int32_t count,
                             std::shared_ptr<const SignalAnalysis::AbscissaForPeak> abscissa)
    : values_(values), count_(std::max(count, 0)), abscissa_(std::move(abscissa)) {}

PeakCandidate SpectrumPeaks::Window(int32_t start, int32_t width, double band_low,
                                    double band_high) const {
    PeakCandidate c;
    // start is not checked here: the callers keep start to start + width - 1 within the lines.
    // Energy, abscissa and is_peak keep their not-yet-computed defaults.
    c.data = values_ + start;
    c.start = start;
    c.width = width;
    c.band_low = band_low;
    c.band_high = band_high;
    return c;
}

double SpectrumPeaks::Clamp(double x) const {
    // min and max in this order also when the step is negative or 0.
    const double first = abscissa_->ToValueAt(0);
    const double last = abscissa_->ToValueAt(count_ - 1);
    // A bound that is not a number comes out as first, because both comparisons with it are false.
    // With a negative step first exceeds last and every x becomes first. The caller makes sure
    // there is at least one line.
    return std::max(first, std::min(x, last));
}

bool SpectrumPeaks::IsPeak(PeakCandidate& c) const {
    // The cached answer is not tied to the data: a candidate pointed at other lines must start
    // from a fresh record.
    if (c.is_peak >= 0)
        return c.is_peak == 1;
    bool peak = c.data != nullptr && c.width >= 1;
    if (peak) {
        const double* v = c.data;
        const int32_t m = c.width / 2;
        for (int32_t j = 0; peak && j < m; ++j)
            peak = v[j] <= v[j + 1];
        for (int32_t j = c.width - 1; peak && j > m; --j)
            peak = v[j] <= v[j - 1];
    }
    c.is_peak = peak ? 1 : 0;
    return peak;
}

double SpectrumPeaks::Energy(PeakCandidate& c) const {
    if (std::isnan(c.energy)) {
        c.energy = IsPeak(c) ? platform::sum_of_squares(c.data, static_cast<size_t>(c.width)) : 0.0;
    }
    return c.energy;
}

double SpectrumPeaks::PeakAbscissa(PeakCandidate& c) const {
    if (c.data == nullptr || c.width < 1)
        return 0.0;
    if (!std::isnan(c.abscissa))
        return c.abscissa;
    const double* v = c.data;
    const int32_t m = c.width / 2;
    const double centre = v[m];
    const double left = m == 0 ? 0.0 : v[m - 1];
    const double right = m + 1 >= c.width ? 0.0 : v[m + 1];
    double lo = centre, hi = right;
    int32_t base = m;
    if (left > right) {
        lo = left;
        hi = centre;
        base = m - 1;
    }
    // A window of zeros has no shape to interpolate: its middle line.
    const double offset =
        hi + lo != 0.0 ? (2.0 * hi - lo) / (hi + lo) : static_cast<double>(m - base);
    c.abscissa = abscissa_->ToValue(c.start + base + offset);
    return c.abscissa;
}

double SpectrumPeaks::PeakInBand(double low, double high, double min_energy) const {
    if (count_ <= 0)
        return 0.0;
    low = Clamp(low);
    high = Clamp(high);
    const double first = std::ceil(abscissa_->ToIndex(low));
    const double last = std::floor(abscissa_->ToIndex(high));
    // Not-a-number fails these tests too. A band narrower than one line has first > last:
    // there is nothing to search.
    if (!(first >= 0.0) || !(last < count_) || !(first <= last))
        return 0.0;
    const auto i0 = static_cast<int32_t>(first);
    const auto i1 = static_cast<int32_t>(last);
    double highest = 0.0;
    size_t at = 0;
    if (!platform::max_index(values_ + i0, static_cast<size_t>(i1 - i0 + 1), highest, at))
        return 0.0;
    const int32_t k = i0 + static_cast<int32_t>(at);
    // An end line lacks a neighbour, and the three-line window would read outside the array.
    if (k <= 0 || k >= count_ - 1)
        return 0.0;
    PeakCandidate c = Window(k - 1, 3, low, high);
    if (!IsPeak(c) || !(Energy(c) > min_energy))
        return 0.0;
    const double x = PeakAbscissa(c);
    return x >= low && x <= high ? x : 0.0;
}

void SpectrumPeaks::BestPeak(PeakCandidate& out, int32_t width, double min_energy, double low,
                             double high) const {
    out = PeakCandidate{};
    if (count_ <= 0) {
        out.band_low = low;
        out.band_high = high;
        return;
    }
    low = Clamp(low);
    high = Clamp(high);
    out.band_low = low;
    out.band_high = high;
    if (width < 1)
        return;
    const int64_t last_line = count_ - 1;
    const int64_t i0 = bounded_index(std::floor(abscissa_->ToIndex(low)), -1, count_, 0);
    int64_t i1 = bounded_index(std::ceil(abscissa_->ToIndex(high)), -1, count_, last_line);
    // An unusable upper bound opens the search to the last line. That only costs time, as the
    // abscissa test in the loop still decides.
    if (i1 < 0 || i1 > last_line)
        i1 = last_line;
    // These limits let every line from i0 to i1 be a middle line, as far as the spectrum's ends
    // allow. With width 5, i0 = 10 and i1 = 13, windows start at 8 to 11 and have their middles at
    // 10 to 13. A width above the line count leaves to below from, and the loop does not run.
    const int64_t from = std::max<int64_t>(0, i0 - width / 2);
    const int64_t to = std::min(last_line, i1 + width / 2) - width + 1;
    for (int64_t i = from; i <= to; ++i) {
        PeakCandidate c = Window(static_cast<int32_t>(i), width, low, high);
        if (!IsPeak(c))
            continue;
        const double energy = Energy(c);
        // The data test must come before the comparison with out.energy, which is not-a-number
        // until a first window is stored; comparing with it would reject every window.
        if (!(energy > min_energy) || (out.data != nullptr && !(energy > out.energy)))
            continue;
        // Tested before out is replaced, so a stronger peak outside the band does not displace a
        // weaker one inside. The copy carries the cached energy and abscissa along.
        const double x = PeakAbscissa(c);
        if (x >= low && x <= high)
            out = c;
    }
}

void SpectrumPeaks::BestPeakAround(PeakCandidate& out, int32_t width, double min_energy,
                                   double centre, double half_width) const {
    BestPeak(out, width, min_energy, centre - half_width, centre + half_width);
}

void SpectrumPeaks::AllPeaks(std::vector<PeakCandidate>& out, int32_t width, double min_energy,
                             int32_t first, int32_t last) const {
    if (count_ <= 0 || width < 1)
        return;
    const double band_low = abscissa_->ToValueAt(first);
    const double band_high = abscissa_->ToValueAt(last);
    const int64_t from = std::max<int64_t>(0, int64_t{first} - width / 2);
    const int64_t to = std::min<int64_t>(count_ - 1, int64_t{last} + width / 2) - width + 1;
    for (int64_t i = from; i <= to; ++i) {
        PeakCandidate c = Window(static_cast<int32_t>(i), width, band_low, band_high);
        if (IsPeak(c) && Energy(c) > min_energy)
            out.push_back(c);
    }
}

void list_spectrum_peaks(const double* values, int32_t count, double x_step,
                         std::vector<std::pair<double, double>>& out) {
    if (count <= 0)
        return;
    const SpectrumPeaks peaks(
        values, count, std::make_shared<SignalAnalysis::AbscissaForPeakByParams>(0.0, x_step));
    // For a spectrum of zeros this is 0, and the strict comparison in AllPeaks then lists nothing.
    const double threshold = 0.05 * platform::sum_of_squares(values, static_cast<size_t>(count));
    std::vector<PeakCandidate> found;
    // Over the whole spectrum: the last line is count - 1, so the window arithmetic stays in
    // range.
    peaks.AllPeaks(found, instrument_globals().peakSchema, threshold, 0, count - 1);
    std::vector<std::pair<double, double>> list;
    list.reserve(found.size());
    for (PeakCandidate& c : found)
        list.emplace_back(peaks.PeakAbscissa(c), peaks.Energy(c));
    // Stable, so peaks of equal energy stay in line order. Only the new pairs are sorted; what out
    // already held keeps its place.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    out.insert(out.end(), list.begin(), list.end());
}
