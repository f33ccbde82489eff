/*
 * Reads powers, ratios, ranks and peak positions out of lines that belong to the owner. An
 * abscissa goes through IndexOf to a line index, CheckRange limits an index pair to the window,
 * and PowerInRange sums the squares between them. PowerAround lets the range error through, which
 * the harmonic loops use as their end, while the OrZero form and TotalPower turn it into 0.
 * Indices count from values_[0], not from the first visible line. Nothing is cached, so a window
 * changed between two calls takes effect at the next one.
 */
#include "dsp/band_evaluator.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "core/definitions.h"
#include "dsp/signal_statistics.h"
#include "dsp/spectrum_peaks.h"
#include "platform/dsp/dsp_vector.h"

BandEvaluator::BandEvaluator(const double* values, const r6600::SampleWindow* window,
                             double divisor)
    : values_(values), window_(window), divisor_(divisor) {}

int32_t BandEvaluator::IndexOf(double x) const {
    return index_of_value(x, window_->offset, window_->step);
}

// With a window of 10 .. 99, the pair (5, 120) becomes (10, 99); (120, 130) throws with lo = 99,
// and (3, 5) throws with hi = 10. The limits are applied before the empty test, so the arguments
// may have moved even when "zero length" is thrown.
void BandEvaluator::CheckRange(int32_t& lo, int32_t& hi) const {
    const int32_t first = window_->first;
    const int32_t last = window_->last;
    if (lo < first)
        lo = first;
    if (hi > last)
        hi = last;
    if (window_->count == 0)
        throw std::out_of_range("Signal: zero length");
    if (lo > last) {
        lo = last;
        throw std::out_of_range("Signal: index is greater than max");
    }
    if (hi < first) {
        hi = first;
        throw std::out_of_range("Signal: index is less than min");
    }
    if (lo > hi) {
        lo = hi;
        throw std::out_of_range("Signal: lower index is greater than upper");
    }
}

double BandEvaluator::ValueAt(double x) const {
    if (window_->count == 0)
        throw std::out_of_range("Signal: zero length");
    // Unlike CheckRange nothing is moved into the window here: an index one line outside already
    // throws.
    const int32_t i = IndexOf(x);
    if (i < window_->first)
        throw std::out_of_range("Signal: index is less than min");
    if (i > window_->last)
        throw std::out_of_range("Signal: index is greater than max");
    return values_[i];
}

double BandEvaluator::PowerInRange(int32_t lo, int32_t hi) const {
    CheckRange(lo, hi);
    const double* v = values_ + lo;
    return platform::dot(v, v, static_cast<size_t>(hi - lo) + 1) / divisor_;
}

double BandEvaluator::PowerAround(double x, int32_t k) const {
    int32_t lo = 0, hi = 0;
    index_range_around(IndexOf(x), k, lo, hi);
    return PowerInRange(lo, hi);
}

double BandEvaluator::PowerAroundOrZero(double x, int32_t k) const {
    try {
        return PowerAround(x, k);
    } catch (const std::out_of_range&) {
        return 0.0;
    }
}

double BandEvaluator::TotalPower() const {
    try {
        // Called with the window's own limits, this can throw only for an empty window or one
        // whose last index lies below its first.
        return PowerInRange(window_->first, window_->last);
    } catch (const std::out_of_range&) {
        return 0.0;
    }
}

double BandEvaluator::TotalRms() const {
    return std::sqrt(TotalPower());
}

void BandEvaluator::Harmonics(double f, double out[7], int32_t n) const {
    const double total = TotalPower();
    const double p1 = PowerAroundOrZero(f, 1);
    const double p2 = PowerAroundOrZero(2 * f, 1);
    const double p3 = PowerAroundOrZero(3 * f, 1);
    double s = p2 + p3;
    try {
        // The bound differs from HarmonicDistortion: n = 5 adds just the 4th harmonic here, but
        // the 2nd to 5th there. The 2nd and 3rd are in s whatever n is. A throw leaves s with the
        // terms added so far.
        for (int32_t i = 4; i <= n - 1; ++i)
            s += PowerAround(i * f, 1);
    } catch (const std::out_of_range&) {
        // The first harmonic beyond the window ends the sum.
    }
    const double rest = total - s - p1;
    out[0] = std::sqrt(total);
    out[1] = std::sqrt(p1);
    out[2] = std::sqrt(p2);
    out[3] = std::sqrt(p3);
    out[4] = std::sqrt(s + p1);
    out[5] = std::sqrt(s);
    out[6] = rest >= 0.0 ? std::sqrt(rest) : r6600::invalid_double();
}

double BandEvaluator::HarmonicDistortion(double f, int32_t n) const {
    const double p1 = PowerAroundOrZero(f, 1);
    double s = 0.0;
    try {
        for (int32_t i = 2; i <= n; ++i)
            s += PowerAround(i * f, 1);
    } catch (const std::out_of_range&) {
        // The first harmonic beyond the window ends the sum.
    }
    // Written as a negated comparison so that a NaN power also gives the missing value; it keeps
    // the division below away from 0.
    if (!(p1 > 0.0))
        return r6600::invalid_double();
    return std::sqrt(s) / std::sqrt(p1);
}

bool BandEvaluator::DropsBelow(int32_t lo, int32_t hi, double ratio) const {
    try {
        CheckRange(lo, hi);
    } catch (const std::out_of_range&) {
        return false;
    }
    const double s = values_[lo];
    for (int32_t i = lo; i < hi; ++i) {
        // With a first line of 8 and ratio 4, a line of 2 does not count but 1.9 does (4.2). A
        // line of 0 after a positive first line divides to infinity and counts. The scan starts at
        // lo itself, where the quotient is 1, so a ratio below 1 is met at once.
        if (s / values_[i] > ratio)
            return true;
    }
    return false;
}

bool BandEvaluator::DropsBelowAt(double x1, double x2, double ratio) const {
    return DropsBelow(IndexOf(x1), IndexOf(x2), ratio);
}

double BandEvaluator::PeakFrequencyNear(double centre, double half_width, int32_t width) const {
    // Over every line, on the buffer's own x axis (a zoom spectrum starts above 0 Hz).
    const SpectrumPeaks peaks(
        values_, window_->count,
        std::make_shared<SignalAnalysis::AbscissaForPeakByParams>(window_->offset, window_->step));
    PeakCandidate best;
    peaks.BestPeakAround(best, width, 0.0, centre, half_width);
    // The search reports its failure through the candidate, so this test has to come before the
    // abscissa is read from it.
    if (!peaks.IsPeak(best))
        throw std::runtime_error("not a peak");
    return peaks.PeakAbscissa(best);
}

double BandEvaluator::PeakFrequencyNear(const r6600::Mark& marker, int32_t width) const {
    return PeakFrequencyNear(marker.x, marker.width, width);
}

double BandEvaluator::Max() const {
    double highest = 0.0;
    if (window_->count <= 0 ||
        !platform::max_value(values_, static_cast<size_t>(window_->count), highest))
        return 0.0;
    return highest;
}

double BandEvaluator::Percentile(int32_t num, int32_t den, double x1, double x2) const {
    int32_t lo = IndexOf(x1);
    int32_t hi = IndexOf(x2);
    CheckRange(lo, hi);
    // 64 bits keep m * num from overflowing for long ranges.
    const int64_t m = int64_t{hi} - lo + 1;
    // For 10 lines, 1 / 2 gives rank 5, the sixth smallest; 1 / 1 would give rank 10, which the
    // minimum brings back to 9, the largest.
    const int64_t k = std::min<int64_t>(hi - lo, m * num / den);
    return select_rank(values_ + lo, static_cast<int32_t>(m), static_cast<int32_t>(k));
}

void BandEvaluator::MirrorPair(r6600::Mark& a, r6600::Mark& b) const {
    r6600::Mark* lower = &a;
    r6600::Mark* upper = &b;
    if (b.xInitial < a.xInitial)
        std::swap(lower, upper);
    // The middle comes from the nominals, which are not changed here, so repeated calls mirror
    // about the same point.
    const double middle = (lower->xInitial + upper->xInitial) / 2;
    double at_lower = 0.0, at_upper = 0.0;
    // Both lines are read before either marker moves, so an error cannot leave the pair half
    // changed.
    try {
        at_lower = ValueAt(lower->x);
        at_upper = ValueAt(upper->x);
    } catch (const std::out_of_range&) {
        return;
    }
    // Nominals 45 and 55 give the middle 50; if a.x = 44.8 has the larger line, b.x becomes 100 -
    // 44.8 = 55.2. Equal lines move the lower marker.
    if (at_lower > at_upper)
        upper->x = 2 * middle - lower->x;
    else
        lower->x = 2 * middle - upper->x;
}

void BandEvaluator::MirrorPairs(std::vector<r6600::Mark>& marks,
                                const std::vector<std::pair<int32_t, int32_t>>& pairs) const {
    const auto named = [&marks](int32_t i) {
        return i >= 0 && static_cast<size_t>(i) < marks.size();
    };
    // Pairs are handled in list order, so a marker named twice enters its later pair with the x
    // the earlier one gave it.
    for (const auto& [i, j] : pairs) {
        if (named(i) && named(j))
            MirrorPair(marks[static_cast<size_t>(i)], marks[static_cast<size_t>(j)]);
    }
}
