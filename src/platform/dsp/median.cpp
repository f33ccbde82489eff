#include "platform/dsp/median.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace platform {
namespace {

// Total order of samples: numbers ascending, NaN after them.
bool sample_less(double a, double b) {
    if (std::isnan(a))
        return false;
    return std::isnan(b) || a < b;
}

std::size_t half_window(std::size_t window) {
    if (window <= 1)
        return 0;
    const std::size_t odd = window % 2 == 1 ? window : window - 1;
    return (odd - 1) / 2;
}

// The sample that window position j (which may lie outside the block) repeats.
std::size_t clamp_index(std::ptrdiff_t j, std::size_t n) {
    if (j < 0)
        return 0;
    return static_cast<std::size_t>(j) >= n ? n - 1 : static_cast<std::size_t>(j);
}

// Counts per rank (1-based Fenwick tree over n ranks).
class RankCounts {
  public:
    RankCounts(uint32_t* tree, std::size_t n) : tree_(tree), n_(n) {
        std::fill(tree_, tree_ + n_, 0u);
        top_ = 1;
        while (top_ * 2 <= n_)
            top_ *= 2;
    }
    // Counts stay below 2^32; a removal wraps the unsigned sums back.
    void Add(std::size_t rank, uint32_t delta) {
        for (std::size_t i = rank + 1; i <= n_; i += i & (~i + 1))
            tree_[i - 1] += delta;
    }
    // The rank of the k-th smallest counted sample (k from 1).
    std::size_t Kth(std::size_t k) const {
        std::size_t pos = 0;
        for (std::size_t step = top_; step > 0; step /= 2) {
            if (pos + step <= n_ && tree_[pos + step - 1] < k) {
                pos += step;
                k -= tree_[pos - 1];
            }
        }
        return pos;  // 0-based rank of the answer
    }

  private:
    uint32_t* tree_;
    std::size_t n_;
    std::size_t top_;
};

}  // namespace

bool running_median(const double* src, double* dst, std::size_t n, std::size_t window,
                    uint32_t* work) {
    const std::size_t h = half_window(window);
    if (n >= (std::size_t{1} << 32) || h >= (std::size_t{1} << 31))
        return false;
    if (h == 0) {
        std::copy(src, src + n, dst);
        return true;
    }
    uint32_t* order = work;         // sample indices by rank
    uint32_t* rank = work + n;      // rank of each sample
    uint32_t* tree = work + 2 * n;  // counts per rank
    std::iota(order, order + n, 0u);
    // Ties keep the index order, so every sample has its own rank.
    std::sort(order, order + n, [src](uint32_t a, uint32_t b) {
        if (sample_less(src[a], src[b]))
            return true;
        if (sample_less(src[b], src[a]))
            return false;
        return a < b;
    });
    for (std::size_t r = 0; r < n; ++r)
        rank[order[r]] = static_cast<uint32_t>(r);

    // The first window, positions -h .. h, counted per sample (a window wider than the
    // block repeats the edges many times).
    RankCounts counts(tree, n);
    if (n == 1) {
        counts.Add(rank[0], static_cast<uint32_t>(2 * h + 1));
    } else {
        counts.Add(rank[0], static_cast<uint32_t>(h + 1));
        for (std::size_t k = 1; k + 1 < n && k <= h; ++k)
            counts.Add(rank[k], 1);
        if (h >= n - 1)
            counts.Add(rank[n - 1], static_cast<uint32_t>(h - (n - 1) + 1));
    }
    const uint32_t leave = ~uint32_t{0};  // -1 in the counts' modular sums
    const auto sh = static_cast<std::ptrdiff_t>(h);
    dst[0] = src[order[counts.Kth(h + 1)]];
    for (std::size_t i = 1; i < n; ++i) {
        const auto si = static_cast<std::ptrdiff_t>(i);
        counts.Add(rank[clamp_index(si - 1 - sh, n)], leave);
        counts.Add(rank[clamp_index(si + sh, n)], 1);
        dst[i] = src[order[counts.Kth(h + 1)]];
    }
    return true;
}

double select_rank_in_place(double* values, std::size_t n, std::size_t k) {
    std::nth_element(values, values + k, values + n, sample_less);
    return values[k];
}

void running_median_reference(const double* src, double* dst, std::size_t n, std::size_t window) {
    const std::size_t h = half_window(window);
    if (h == 0) {
        std::copy(src, src + n, dst);
        return;
    }
    std::vector<double> values(2 * h + 1);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < values.size(); ++k) {
            const auto j = static_cast<std::ptrdiff_t>(i + k) - static_cast<std::ptrdiff_t>(h);
            values[k] = src[clamp_index(j, n)];
        }
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(h),
                         values.end(), sample_less);
        dst[i] = values[h];
    }
}

}  // namespace platform
