#include "dsp/window_weights.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/dsp/dsp_vector.h"
#include "platform/dsp/window_shapes.h"

namespace {

enum class Shape { Hanning, FlatTop };

// The Hanning and flat-top weights of the lengths filled last, one copy per process: they
// depend on the length alone, and a run's set-up copies them where it would take one to
// five cosines per weight again (for four 65536-point spectra that was the longest part of
// starting a measurement).
class ShapeCache {
  public:
    // The weights of shape and n into dst, from the cache or made by `fill` (then kept).
    template <typename Make>
    void Fill(Shape shape, int32_t n, double* dst, Make fill) {
        if (std::shared_ptr<const std::vector<double>> kept = Find(shape, n)) {
            std::copy(kept->begin(), kept->end(), dst);
            return;
        }
        fill(dst, static_cast<size_t>(n));
        if (n > kLongest)
            return;
        try {
            Keep(shape, n, std::make_shared<const std::vector<double>>(dst, dst + n));
        } catch (const std::bad_alloc&) {
            // Not kept: the next fill makes them again.
        }
    }

  private:
    struct Entry {
        Shape shape;
        int32_t n;
        std::shared_ptr<const std::vector<double>> weights;
    };
    static constexpr size_t kEntries = 4;
    // Longer windows are made each time rather than kept (4 x 1 MiB at the most).
    static constexpr int32_t kLongest = 131072;

    std::shared_ptr<const std::vector<double>> Find(Shape shape, int32_t n) {
        std::lock_guard<std::mutex> guard(lock_);
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].shape == shape && entries_[i].n == n) {
                // The newest first: the one used longest ago goes when room is needed.
                std::rotate(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(i),
                            entries_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                return entries_.front().weights;
            }
        }
        return nullptr;
    }
    void Keep(Shape shape, int32_t n, std::shared_ptr<const std::vector<double>> weights) {
        std::lock_guard<std::mutex> guard(lock_);
        if (entries_.size() == kEntries)
            entries_.pop_back();
        entries_.insert(entries_.begin(), Entry{shape, n, std::move(weights)});
    }

    std::mutex lock_;
    std::vector<Entry> entries_;
};

ShapeCache& shape_cache() {
    // Never destroyed: a processor destroyed late (a static) may still fill.
    static ShapeCache* cache = new ShapeCache;
    return *cache;
}

}  // namespace

bool WindowWeights::Size(int32_t n) {
    count_ = 0;
    if (n <= 0)
        return false;
    if (!weights_.ReserveDoubles(static_cast<size_t>(n))) {
        capacity_ = 0;
        return false;
    }
    capacity_ = static_cast<int32_t>(
        weights_.DoubleCapacity() > INT32_MAX ? INT32_MAX : weights_.DoubleCapacity());
    count_ = n;
    return true;
}

bool WindowWeights::FillTransient(int32_t n, int32_t start, int32_t length) {
    if (!Size(n))
        return n <= 0;
    platform::fill_transient(weights_.Doubles(), static_cast<size_t>(n), start, length);
    return true;
}

bool WindowWeights::FillExponential(int32_t n, int32_t start, double factor) {
    if (!Size(n))
        return n <= 0;
    platform::fill_exponential(weights_.Doubles(), static_cast<size_t>(n), start, factor);
    return true;
}

bool WindowWeights::FillFlatTop(int32_t n) {
    if (!Size(n))
        return n <= 0;
    shape_cache().Fill(Shape::FlatTop, n, weights_.Doubles(), platform::fill_flat_top);
    return true;
}

bool WindowWeights::FillHanning(int32_t n) {
    if (!Size(n))
        return n <= 0;
    shape_cache().Fill(Shape::Hanning, n, weights_.Doubles(), platform::fill_hanning);
    return true;
}

bool WindowWeights::Apply(const double* src, double* dst, int32_t n) const {
    if (count_ == 0) {
        if (n > 0)
            platform::copy_values(src, dst, static_cast<size_t>(n));
        return true;
    }
    if (n != count_)
        return false;
    platform::multiply(src, weights_.Doubles(), dst, static_cast<size_t>(n));
    return true;
}

bool WindowWeights::ApplyScaled(const double* src, double* dst, int32_t n, double k) const {
    if (count_ == 0) {
        if (n > 0)
            platform::multiply_constant(src, k, dst, static_cast<size_t>(n));
        return true;
    }
    if (n != count_)
        return false;
    platform::multiply_scaled(src, weights_.Doubles(), k, dst, static_cast<size_t>(n));
    return true;
}

bool WindowWeights::ApplyScaled(const double* src, double* dst, int32_t n, double k, double* copy,
                                double f) const {
    if (n <= 0 || (count_ != 0 && n != count_))
        return ApplyScaled(src, dst, n, k);
    platform::multiply_scaled_and_scale(src, count_ == 0 ? nullptr : weights_.Doubles(), k, dst, f,
                                        copy, static_cast<size_t>(n));
    return true;
}

bool WindowWeights::ApplyInPlace(double* x, int32_t n) const {
    if (count_ == 0)
        return true;
    if (n != count_)
        return false;
    platform::multiply(x, weights_.Doubles(), x, static_cast<size_t>(n));
    return true;
}
