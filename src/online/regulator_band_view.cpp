#include "online/regulator_band_view.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "platform/dsp/vector_unit.h"

namespace online {

namespace {

constexpr double kFineLimitHz = 10.0;
constexpr double kBandLimitHz = 1600.0;
constexpr double kFirstOctaveEdgeHz = 3200.0;
constexpr double kMinBandWidthHz = 4.0;
constexpr double kPeakToThreshold = 5.0;
constexpr size_t kLowBandsWithoutPeak = 3;

constexpr uint8_t kOverBit = 1;
constexpr uint8_t kPeakBit = 2;

// Entries a..b of seq keep their bits only when they are not lower than their neighbours
// inside a..b and, for b, than entry b + 1 when seq has it. Bits i belong to entry i. The
// test reads seq only, so bits can be cleared as soon as their entry fails.
void keep_local_maxima(std::span<const double> seq, size_t a, size_t b, std::span<uint8_t> bits) {
    if (a > b || b >= seq.size())
        return;
    const size_t last = b + 1 < seq.size() ? b + 1 : b;
    for (size_t i = a; i <= b; ++i) {
        if ((i > a && seq[i] < seq[i - 1]) || (i < last && seq[i] < seq[i + 1]))
            bits[i] = 0;
    }
}

// The line index (f / spacing) rounded half away from zero, limited to lo .. hi; computed
// in double so that no value out of range is ever converted.
size_t line_index(double position, size_t lo, size_t hi) {
    double r;
    if (position >= 0.0 && position < 0x1p52) {
        // std::round without the library call: the truncation is exact in this range, and
        // so is the fraction left.
        r = static_cast<double>(static_cast<int64_t>(position));
        if (position - r >= 0.5)
            r += 1.0;
    } else {
        r = std::round(position);
    }
    if (!(r >= static_cast<double>(lo)))
        return lo;
    if (!(r <= static_cast<double>(hi)))
        return hi;
    return static_cast<size_t>(r);
}

// The larger of two as max_element keeps it: one that is not a number never replaces.
double larger(double kept, double next) {
    return kept < next ? next : kept;
}

struct BandSum {
    double squares = 0.0;
    double top = -HUGE_VAL;  // the largest line that is a number
};

// The sum of squares of lines first .. end - 1 in four partial sums, one per line index
// modulo 4 from first, added as (s0 + s1) + (s2 + s3): four chains of additions run side by
// side, and every form below gives the same result to the last bit (no fused
// multiply-adds). The largest line comes from the same pass, so the lines are read once per
// reading.
BandSum band_sum_tail(const double* x, size_t l, size_t end, double s0, double s1, double s2,
                      double s3, double top) {
    for (; l < end; ++l) {
        s0 += x[l] * x[l];
        top = larger(top, x[l]);
    }
    return {(s0 + s1) + (s2 + s3), top};
}

BandSum band_sum_portable(const double* x, size_t first, size_t end) {
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    double top = -HUGE_VAL;
    size_t l = first;
#if defined(__SSE2__)
    __m128d a01 = _mm_setzero_pd(), a23 = _mm_setzero_pd();
    // max_pd(v, m) is (m < v ? v : m) lane by lane, as larger() is.
    __m128d t01 = _mm_set1_pd(-HUGE_VAL), t23 = t01;
    for (; l + 4 <= end; l += 4) {
        const __m128d x01 = _mm_loadu_pd(x + l);
        const __m128d x23 = _mm_loadu_pd(x + l + 2);
        a01 = _mm_add_pd(a01, _mm_mul_pd(x01, x01));
        a23 = _mm_add_pd(a23, _mm_mul_pd(x23, x23));
        t01 = _mm_max_pd(x01, t01);
        t23 = _mm_max_pd(x23, t23);
    }
    s0 = _mm_cvtsd_f64(a01);
    s1 = _mm_cvtsd_f64(_mm_unpackhi_pd(a01, a01));
    s2 = _mm_cvtsd_f64(a23);
    s3 = _mm_cvtsd_f64(_mm_unpackhi_pd(a23, a23));
    t01 = _mm_max_pd(t23, t01);
    top = larger(_mm_cvtsd_f64(t01), _mm_cvtsd_f64(_mm_unpackhi_pd(t01, t01)));
#else
    for (; l + 4 <= end; l += 4) {
        s0 += x[l] * x[l];
        s1 += x[l + 1] * x[l + 1];
        s2 += x[l + 2] * x[l + 2];
        s3 += x[l + 3] * x[l + 3];
        top = larger(larger(larger(larger(top, x[l]), x[l + 1]), x[l + 2]), x[l + 3]);
    }
#endif
    return band_sum_tail(x, l, end, s0, s1, s2, s3, top);
}

#if defined(__x86_64__)
// The four partial sums in one register: half the instructions of the portable form.
__attribute__((target("avx2"))) BandSum band_sum_avx2(const double* x, size_t first, size_t end) {
    __m256d sums = _mm256_setzero_pd();
    __m256d top0 = _mm256_set1_pd(-HUGE_VAL), top1 = top0;
    size_t l = first;
    for (; l + 8 <= end; l += 8) {
        const __m256d a = _mm256_loadu_pd(x + l);
        const __m256d b = _mm256_loadu_pd(x + l + 4);
        sums = _mm256_add_pd(sums, _mm256_mul_pd(a, a));
        sums = _mm256_add_pd(sums, _mm256_mul_pd(b, b));
        top0 = _mm256_max_pd(a, top0);
        top1 = _mm256_max_pd(b, top1);
    }
    if (l + 4 <= end) {
        const __m256d a = _mm256_loadu_pd(x + l);
        sums = _mm256_add_pd(sums, _mm256_mul_pd(a, a));
        top0 = _mm256_max_pd(a, top0);
        l += 4;
    }
    alignas(32) double s[4];
    alignas(32) double t[4];
    _mm256_store_pd(s, sums);
    _mm256_store_pd(t, _mm256_max_pd(top1, top0));
    const double top = larger(larger(t[0], t[1]), larger(t[2], t[3]));
    return band_sum_tail(x, l, end, s[0], s[1], s[2], s[3], top);
}
#endif

using BandSumFn = BandSum (*)(const double*, size_t, size_t);

BandSumFn band_sum_for_this_cpu() {
#if defined(__x86_64__)
    if (platform::widest_vector_unit() != platform::VectorUnit::Baseline)
        return band_sum_avx2;
#endif
    return band_sum_portable;
}

// One band's lines (first .. end - 1) and its largest line.
struct BandLines {
    size_t first = 0;
    size_t end = 0;
    double top = 0.0;
};

// The scratch of the builds on this thread: reused, so that a reading allocates nothing once
// the first one has sized it.
struct BandScratch {
    std::vector<BandLines> bands;
    std::vector<uint8_t> bits;  // kOverBit, kPeakBit per view entry
};

BandScratch& band_scratch() {
    thread_local BandScratch scratch;
    return scratch;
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
    Clear();
    // A malformed definition may give any spacing: without a finite one above 0 no band
    // edge can be computed.
    if (!(std::isfinite(s) && s > 0.0))
        return false;
    const size_t m = x.size();
    w1 = s;
    w2 = std::max(s, kMinBandWidthHz);
    const double noiseRoot = std::sqrt(noiseBandwidth);
    BandScratch& work = band_scratch();
    work.bands.clear();

    // Fine lines.
    size_t i = 0;
    for (; i < m && static_cast<double>(i) * s <= kFineLimitHz; ++i)
        values.push_back(suppress ? 0.0 : x[i]);
    n1 = static_cast<int32_t>(i);

    // The bands' lines: up to 1600 Hz, then the octave bands.
    size_t v = i;
    for (int k = 0; static_cast<double>(k) * w2 <= kBandLimitHz && v < m; ++k) {
        const size_t e = line_index((k * w2 + w2 / 2.0) / s, v, m);
        // An empty range holds line v alone and leaves v where it is.
        work.bands.push_back({v, e > v ? e : v + 1, 0.0});
        v = e;
    }
    n2 = n1 + static_cast<int32_t>(work.bands.size());
    for (double f = kFirstOctaveEdgeHz; v < m; f *= 2.0) {
        const size_t e = line_index(f / s, v, m - 1);
        work.bands.push_back({v, e + 1, 0.0});
        v = e + 1;
    }

    // Band values and the largest line (the first line when it is not a number).
    double top = m > 0 ? x[0] : 0.0;
    for (size_t j = 1; j < i; ++j)
        top = larger(top, x[j]);
    static const BandSumFn band_sum = band_sum_for_this_cpu();
    for (BandLines& band : work.bands) {
        const BandSum sum = band_sum(x.data(), band.first, band.end);
        double value = std::sqrt(sum.squares);
        if (band.end - band.first > 1)
            value /= noiseRoot;
        values.push_back(value);
        band.top = sum.top;
        top = larger(top, sum.top);
    }
    if (m > 0 && top / t > kPeakToThreshold)
        t *= 2.0;

    // Over and peak bits.
    std::vector<uint8_t>& bits = work.bits;
    bits.assign(values.size(), 0);
    for (size_t j = 0; j < i; ++j) {
        const bool bit =
            (j < kLowBandsWithoutPeak && !demodulated && suppress) ? false : values[j] >= t;
        bits[j] = bit ? kOverBit | kPeakBit : 0;
    }
    if (i > 0)
        keep_local_maxima(x, 0, i - 1, bits);
    for (size_t j = 0; j < work.bands.size(); ++j) {
        const BandLines& band = work.bands[j];
        // The largest line answers "any line at or above t" except for t = -inf, which every
        // line that is a number reaches.
        bool any = band.top >= t;
        if (t == -HUGE_VAL)
            any = std::any_of(x.begin() + static_cast<std::ptrdiff_t>(band.first),
                              x.begin() + static_cast<std::ptrdiff_t>(band.end),
                              [t](double line) { return line >= t; });
        const bool lowBand = static_cast<int32_t>(j) < n2 - n1 && j < kLowBandsWithoutPeak;
        bits[i + j] = any ? (kOverBit | (!lowBand || demodulated ? kPeakBit : 0)) : 0;
    }
    // The bands up to 1600 Hz are first tested without the octave bands beside them, then
    // all bands together.
    const std::span<const double> all(values);
    if (n2 > n1)
        keep_local_maxima(all.first(static_cast<size_t>(n2)), i, static_cast<size_t>(n2) - 1, bits);
    if (values.size() > i)
        keep_local_maxima(all, i, values.size() - 1, bits);

    over.resize(values.size());
    peak.resize(values.size());
    for (size_t j = 0; j < values.size(); ++j) {
        over[j] = (bits[j] & kOverBit) != 0;
        peak[j] = (bits[j] & kPeakBit) != 0;
    }
    inUse = 1;
    return true;
}

double RegulatorBandView::BandFrequency(int32_t i) const {
    if (i < n1)
        return i * w1;
    if (i < n2)
        return (i - n1) * w2;
    return kBandLimitHz * std::exp2(static_cast<double>(i - n2));
}

size_t RegulatorBandView::CounterCount() const {
    if (values.empty())
        return 0;
    return values.size() - static_cast<size_t>(n2) + 1;
}

bool RegulatorBandCounters::Fit(const RegulatorBandView& view) {
    const size_t n = view.CounterCount();
    if (n == perBand.size())
        return false;
    perBand.resize(n, 0);
    return true;
}

bool band_change(const RegulatorBandView& r, const RegulatorBandView& c, double a, double q,
                 RegulatorBandCounters& counters, RegulatorBandChange& result) {
    if (r.values.empty() || c.values.empty() || r.values.size() != c.values.size())
        return false;
    for (size_t i = 0; i < c.values.size(); ++i) {
        if (!c.over[i])
            continue;
        const double d = std::fabs(c.values[i] - r.values[i]);
        const double smaller = std::fabs(c.values[i]) < std::fabs(r.values[i])
                                   ? std::fabs(c.values[i])
                                   : std::fabs(r.values[i]);
        if (d < a || d / smaller < q)
            continue;
        if (r.over[i]) {
            const size_t index =
                i < static_cast<size_t>(r.n2) ? 0 : i - static_cast<size_t>(r.n2) + 1;
            if (index < counters.perBand.size())
                ++counters.perBand[index];
        } else if (c.peak[i]) {
            ++counters.peakAppearance;
        } else {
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
    for (size_t i = 0; i < counters; ++i, f *= 2.0)
        text += fmt::format(L"nA{};", f);
    text += L"nC;last;time interval;all readings;one reading";
    return text;
}

}  // namespace online
