/*
 * Turns raw axis limits, tick steps and band values into round ones. The step, maximum and
 * preferred-number functions split a positive value into its decade and a mantissa, choose a round
 * mantissa and multiply the decade back in. The two table functions call each other for negative
 * values, because rounding up below zero means rounding the magnitude down. The ten and dB steps
 * count multiples of a whole step instead.
 */
#include "graphs/axis_rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "texts/printf_number.h"

namespace {

// x must be above 0, since log10 has no finite result otherwise; callers deal with zero and
// negative values first. 250 gives 100, 0.02 gives 0.01.
double decade_of(double x) {
    return std::pow(10.0, std::floor(std::log10(x)));
}

// The largest double, with either sign, counts as no number too.
bool has_number(double x) {
    return std::isfinite(x) && std::fabs(x) < std::numeric_limits<double>::max();
}

// The preferred numbers of the R80 series (ISO 3), 1 up to 9.75.
constexpr std::array<double, 80> kR80 = {
    1.00, 1.03, 1.06, 1.09, 1.12, 1.15, 1.18, 1.22, 1.25, 1.28, 1.32, 1.36, 1.40, 1.45, 1.50, 1.55,
    1.60, 1.65, 1.70, 1.75, 1.80, 1.85, 1.90, 1.95, 2.00, 2.06, 2.12, 2.18, 2.24, 2.30, 2.36, 2.43,
    2.50, 2.58, 2.65, 2.72, 2.80, 2.90, 3.00, 3.07, 3.15, 3.25, 3.35, 3.45, 3.55, 3.65, 3.75, 3.87,
    4.00, 4.12, 4.25, 4.37, 4.50, 4.62, 4.75, 4.87, 5.00, 5.15, 5.30, 5.45, 5.60, 5.80, 6.00, 6.15,
    6.30, 6.50, 6.70, 6.90, 7.10, 7.30, 7.50, 7.75, 8.00, 8.25, 8.50, 8.75, 9.00, 9.25, 9.50, 9.75};

}  // namespace

double round_up_to_step(double x, std::span<const double> table) {
    if (x == 0.0)
        return 0.0;
    if (x < 0.0)
        return -round_down_to_step(-x, table);
    const double p = decade_of(x);
    const double m = x / p;
    for (double e : table) {
        if (m <= e)
            return e * p;
    }
    // Also catches a table whose last entry is below the mantissa.
    return 10.0 * p;
}

double round_down_to_step(double x, std::span<const double> table) {
    if (x == 0.0)
        return 0.0;
    if (x < 0.0)
        return -round_up_to_step(-x, table);
    const double p = decade_of(x);
    const double m = x / p;
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        if (m >= *it)
            return *it * p;
    }
    return 10.0 * p;
}

void expand_and_round_range(double& low, double& high) {
    if (low == 0.0 && high == 0.0) {
        high = 1.0;
        return;
    }
    // The magnitude is used so that a negative end still moves outwards. 12..87 becomes 10.8..95.7
    // and then 10..100; a low of -20 becomes -22 and then -25.
    low -= std::fabs(low) * 0.1;
    high += std::fabs(high) * 0.1;
    low = round_down_to_step(low, kStepTableA);
    high = round_up_to_step(high, kStepTableA);
}

double round_up_125(double x) {
    // The negated test sends NaN here as well.
    if (!(x > 0.0))
        return 0.0;
    const double p = decade_of(x);
    const double m = x / p;
    for (double e : {1.0, 2.0, 5.0}) {
        if (e >= m)
            return e * p;
    }
    return 10.0 * p;
}

double round_up_to_ten(double x) {
    const double n = std::trunc(x);
    // floor, not truncation, keeps negative values right: -15 / 10 floors to -2, and -20 + 10 is
    // -10.
    return std::floor(n / 10.0) * 10.0 + 10.0;
}

double round_degree_step(double x) {
    if (x <= 10.0)
        return 10.0;
    if (x <= 45.0)
        return 45.0;
    if (x <= 90.0)
        return 90.0;
    return 180.0;
}

double round_up_fixed_max(double x) {
    if (!(x > 0.0))
        return 0.0;
    const double p = decade_of(x);
    const double m = x / p;
    // Reached only when rounding in log10 or the division leaves the mantissa just under 1.
    if (m < 1.0)
        return p;
    if (m < 1.5)
        return 1.5 * p;
    return std::ceil(m) * p;
}

double round_db_step(double x, double span) {
    if (!has_number(x))
        return x;
    // Integer parts taken in doubles: a huge value must not pass through an integer type.
    double s = std::trunc(std::trunc(span) / 2.0);
    // Keeps the divisor below from being 0; a NaN span also ends up here.
    if (!(s >= 1.0))
        s = 1.0;
    if (s > 20.0)
        s = 20.0;
    const double n = std::trunc(x);
    return std::floor(n / s) * s + s;
}

int32_t decimals_needed(double x, int32_t n) {
    std::wstring text = texts::printf_fixed(x, n);
    texts::trim_trailing(text, L"0");
    const size_t point = text.rfind(L'.');
    if (point == std::wstring::npos)
        return 0;
    return std::min<int32_t>(static_cast<int32_t>(text.size() - point - 1), n);
}

std::wstring number_text_4(double x) {
    return texts::printf_fixed_trimmed(x, 4);
}

double round_to_preferred_number(double x, int32_t bands_per_octave) {
    if (!(x > 0.0) || !has_number(x))
        return x;
    // 3 bands give every 8th entry, 12 every 2nd; above 24 the division gives 0, which would stop
    // the loop from advancing, hence the minimum of 1.
    const size_t s = bands_per_octave > 2 ? std::max<size_t>(size_t(24 / bands_per_octave), 1) : 8;
    const double p = decade_of(x);
    const double m = x / p;
    double below = kR80[0];
    // Stays 10 when no chosen entry exceeds the mantissa, so 9.5 with 3 bands lies between 8 and
    // 10 and snaps to the next decade.
    double above = 10.0;
    for (size_t i = 0; i < kR80.size(); i += s) {
        if (kR80[i] <= m) {
            below = kR80[i];
        } else {
            above = kR80[i];
            break;
        }
    }
    const double nearer = (m - below < above - m) ? below : above;
    return nearer * p;
}

int32_t next_band_count(int32_t n, int32_t mode) {
    if (n < 1)
        return 1;
    if (n >= 3) {
        // 64 bits, because the doubling can pass the int32 range before the limit is applied.
        int64_t next = 6;
        while (next <= n)
            next *= 2;
        return static_cast<int32_t>(std::min<int64_t>(next, std::numeric_limits<int32_t>::max()));
    }
    return mode == 1 ? n + 1 : 3;
}

void fix_positive_range(double& low, double& high) {
    if (low > high) {
        low = 0.0;
        high = 1.0;
        return;
    }
    if (high == 0.0)
        high = 1.0;
    // 95..100 spans 5, less than 10, and becomes 90..105. low is moved first so that both ends use
    // the same high.
    if (0.1 * high > high - low) {
        low -= 0.05 * high;
        high += 0.05 * high;
    }
    if (low < 0.0)
        low = 0.0;
}
