/*
 * Condenses a spectrum into a short row of bands and compares two such rows for a significant
 * change. Build fills values, over and peak in parallel: single fine lines first, then bands of
 * equal width, then octaves. The borders n1 and n2 divide these three ranges, and BandFrequency,
 * CounterCount and band_change depend on them. A band's place in the row therefore fixes its
 * frequency, which is why even a band without lines of its own gets an entry.
 */
#include "online/regulator_band_view.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace online {

namespace {

constexpr double kFineLimitHz = 10.0;
constexpr double kBandLimitHz = 1600.0;
constexpr double kFirstOctaveEdgeHz = 3200.0;
constexpr double kMinBandWidthHz = 4.0;
constexpr double kPeakToThreshold = 5.0;
constexpr int kLowBandsWithoutPeak = 3;

// Entries a..b of seq keep their bits only when they are not lower than their neighbours
// inside a..b and, for b, than entry b + 1 when seq has it. Bit i belongs to entry i.
void keep_local_maxima(std::span<const double> seq, size_t a, size_t b, std::vector<bool>& over,
                       std::vector<bool>& peak) {
    if (a > b || b >= seq.size())
        return;
    std::vector<bool> fails(b - a + 1, false);
    // Equal neighbours do not cancel each other: of 3, 5, 5, 2 both fives keep their bits and the
    // outer two lose theirs.
    for (size_t i = a; i <= b; ++i) {
        bool keep = true;
        if (i > a && seq[i] < seq[i - 1])
            keep = false;
        if (i < b && seq[i] < seq[i + 1])
            keep = false;
        if (i == b && b + 1 < seq.size() && seq[i] < seq[b + 1])
            keep = false;
        fails[i - a] = !keep;
    }
    for (size_t i = a; i <= b; ++i) {
        if (fails[i - a]) {
            over[i] = false;
            peak[i] = false;
        }
    }
}

// The line index (f / spacing) rounded half away from zero, limited to lo .. hi; computed
// in double so that no value out of range is ever converted.
size_t line_index(double position, size_t lo, size_t hi) {
    const double r = std::round(position);
    // The comparisons are negated so that a NaN, which fails every comparison, ends at lo.
    if (!(r >= static_cast<double>(lo)))
        return lo;
    if (!(r <= static_cast<double>(hi)))
        return hi;
    return static_cast<size_t>(r);
}

// The largest line as max_element finds it, in four lanes.
double largest(std::span<const double> x) {
    // x must not be empty; Build checks this before the call. A NaN in x[0] stays the result, a
    // later one is passed over.
    double m0 = x[0], m1 = x[0], m2 = x[0], m3 = x[0];
    size_t i = 0;
    for (; i + 4 <= x.size(); i += 4) {
        m0 = m0 < x[i] ? x[i] : m0;
        m1 = m1 < x[i + 1] ? x[i + 1] : m1;
        m2 = m2 < x[i + 2] ? x[i + 2] : m2;
        m3 = m3 < x[i + 3] ? x[i + 3] : m3;
    }
    for (; i < x.size(); ++i)
        m0 = m0 < x[i] ? x[i] : m0;
    m0 = m0 < m1 ? m1 : m0;
    m2 = m2 < m3 ? m3 : m2;
    return m0 < m2 ? m2 : m0;
}

}  // namespace

void RegulatorBandView::Clear() {
    inUse = 0;
    values.clear();
    over.clear();
    peak.clear();
    n1 = 0;
    w1 = 0.0;
    n2 = 0;
    w2 = 0.0;
}

bool RegulatorBandView::Build(std::span<const double> x, double s, double t, bool demodulated,
                              bool suppress, double noiseBandwidth) {
    // Clearing comes first, so a refused spacing leaves an empty view with inUse at 0.
    Clear();
    // A malformed definition may give any spacing: without a finite one above 0 no band
    // edge can be computed.
    if (!(std::isfinite(s) && s > 0.0))
        return false;
    const size_t m = x.size();
    w1 = s;
    w2 = std::max(s, kMinBandWidthHz);
    // A strong peak doubles the threshold for the whole view. With t = 2, a largest line of 11
    // gives 5.5 and t becomes 4; a line of 10 gives exactly 5 and t stays.
    if (m > 0 && largest(x) / t > kPeakToThreshold)
        t *= 2.0;
    const double noiseRoot = std::sqrt(noiseBandwidth);

    // Fine lines.
    size_t i = 0;
    for (; i < m && static_cast<double>(i) * s <= kFineLimitHz; ++i) {
        const double value = suppress ? 0.0 : x[i];
        values.push_back(value);
        const bool bit = (i < kLowBandsWithoutPeak && !demodulated && suppress) ? false
                                                                               : value >= t;
        over.push_back(bit);
        peak.push_back(bit);
    }
    n1 = static_cast<int32_t>(i);
    // The raw lines are compared, not the stored values, so the last fine line is also measured
    // against the first line above the limit.
    if (i > 0)
        keep_local_maxima(x, 0, i - 1, over, peak);

    auto add_band = [&](size_t first, size_t end, bool lowBand) {
        // Four partial sums break the chain of additions (the order differs from one sum
        // by rounding only).
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        int hit = 0;
        size_t l = first;
        for (; l + 4 <= end; l += 4) {
            s0 += x[l] * x[l];
            s1 += x[l + 1] * x[l + 1];
            s2 += x[l + 2] * x[l + 2];
            s3 += x[l + 3] * x[l + 3];
            hit |= (x[l] >= t) | (x[l + 1] >= t) | (x[l + 2] >= t) | (x[l + 3] >= t);
        }
        for (; l < end; ++l) {
            s0 += x[l] * x[l];
            hit |= x[l] >= t;
        }
        const double sum = (s0 + s1) + (s2 + s3);
        const bool any = hit != 0;
        double value = std::sqrt(sum);
        if (end - first > 1)
            value /= noiseRoot;
        values.push_back(value);
        over.push_back(any);
        peak.push_back(any && (!lowBand || demodulated));
    };

    // Bands up to 1600 Hz.
    size_t v = i;
    for (int k = 0; static_cast<double>(k) * w2 <= kBandLimitHz && v < m; ++k) {
        const size_t e = line_index((k * w2 + w2 / 2.0) / s, v, m);
        // An empty range holds line v alone and leaves v where it is.
        add_band(v, e > v ? e : v + 1, k < kLowBandsWithoutPeak);
        v = e;
    }
    n2 = static_cast<int32_t>(values.size());
    if (values.size() > static_cast<size_t>(n1))
        keep_local_maxima(values, static_cast<size_t>(n1), values.size() - 1, over, peak);

    // Octave bands.
    for (double f = kFirstOctaveEdgeHz; v < m; f *= 2.0) {
        const size_t e = line_index(f / s, v, m - 1);
        add_band(v, e + 1, false);
        v = e + 1;
    }
    // Repeated over all bands, so the last band of equal width now has to hold against the first
    // octave too. The size test keeps the range from being empty.
    if (values.size() > static_cast<size_t>(n1))
        keep_local_maxima(values, static_cast<size_t>(n1), values.size() - 1, over, peak);
    inUse = 1;
    return true;
}

double RegulatorBandView::BandFrequency(int32_t i) const {
    if (i < n1)
        return i * w1;
    if (i < n2)
        return (i - n1) * w2;
    // An octave band is named by its lower edge: entry n2 gives 1600 Hz, the next 3200 Hz.
    return kBandLimitHz * std::exp2(static_cast<double>(i - n2));
}

size_t RegulatorBandView::CounterCount() const {
    if (values.empty())
        return 0;
    // All bands below n2 share one counter and each octave has its own, so 3 octaves need 4.
    // band_change computes its index by the same layout.
    return values.size() - static_cast<size_t>(n2) + 1;
}

bool RegulatorBandCounters::Fit(const RegulatorBandView& view) {
    const size_t n = view.CounterCount();
    if (n == perBand.size())
        return false;
    // Counts already collected stay in place when the row grows; added ones start at 0. The result
    // tells the caller that the number of counters changed.
    perBand.resize(n, 0);
    return true;
}

bool band_change(const RegulatorBandView& r, const RegulatorBandView& c, double a, double q,
                 RegulatorBandCounters& counters, RegulatorBandChange& result) {
    // Bands are compared by position, so both views need the same number of them.
    if (r.values.empty() || c.values.empty() || r.values.size() != c.values.size())
        return false;
    for (size_t i = 0; i < c.values.size(); ++i) {
        if (!c.over[i])
            continue;
        const double d = std::fabs(c.values[i] - r.values[i]);
        const double smaller = std::fabs(c.values[i]) < std::fabs(r.values[i])
                                   ? std::fabs(c.values[i])
                                   : std::fabs(r.values[i]);
        // A change must reach a in absolute terms and q relative to the smaller value: 2 against 3
        // gives d = 1 and a ratio of 0.5. If just one value is 0 the ratio is infinite and a alone
        // decides.
        if (d < a || d / smaller < q)
            continue;
        if (r.over[i]) {
            // With n2 = 410, band 412 falls on counter 3. A band beyond the fitted counters is
            // still reported but not counted.
            const size_t index =
                i < static_cast<size_t>(r.n2) ? 0 : i - static_cast<size_t>(r.n2) + 1;
            if (index < counters.perBand.size())
                ++counters.perBand[index];
        } else if (c.peak[i]) {
            ++counters.peakAppearance;
        } else {
            // A band newly over the threshold that is no peak is passed over, and the search goes
            // on. The first band that qualifies ends it, so a call raises at most one counter.
            continue;
        }
        result.band = static_cast<int32_t>(i);
        result.frequency = r.BandFrequency(static_cast<int32_t>(i));
        result.refValue = r.values[i];
        result.value = c.values[i];
        result.refOver = r.over[i];
        result.over = c.over[i];
        return true;
    }
    return false;
}

std::wstring band_summary_header(size_t counters) {
    std::wstring text =
        L"date/time;checked;saved;start;system time change;head status change;significant "
        L"change;spectrum significant change;";
    double f = kBandLimitHz;
    // The columns follow the counter layout and carry upper edges: three counters are labelled
    // 1600, 3200 and 6400, the first being the shared one.
    for (size_t i = 0; i < counters; ++i, f *= 2.0)
        text += fmt::format(L"nA{};", f);
    text += L"nC;last;time interval;all readings;one reading";
    return text;
}

}  // namespace online
