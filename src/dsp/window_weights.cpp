#include "dsp/window_weights.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/dsp/dsp_vector.h"
#include "platform/dsp/window_shapes.h"

namespace {

enum class Shape { Hanning, FlatTop };

// The Hanning and flat-top weights, one array per shape and length for the process: they
// depend on the length alone. The four used last stay here between runs, so a run's start
// takes no cosines for them (four 65536-point spectra took 262,144), and the processors of a
// run share one array, which keeps it in the cache between them (four 65536-point spectra
// read 512 KB of weights in place of 2 MB).
class ShapeCache {
  public:
    // The array of shape and n, made by `fill` when none is kept; null when memory ran out.
    template <typename Make>
    std::shared_ptr<const platform::AlignedBuffer> Get(Shape shape, int32_t n, Make fill) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            for (size_t i = 0; i < entries_.size(); ++i) {
                if (entries_[i].shape == shape && entries_[i].n == n) {
                    // The newest first: the one used longest ago goes when room is needed.
                    std::rotate(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(i),
                                entries_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                    return entries_.front().weights;
                }
            }
        }
        std::shared_ptr<platform::AlignedBuffer> made;
        try {
            made = std::make_shared<platform::AlignedBuffer>();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        if (!made->ReserveDoubles(static_cast<size_t>(n)))
            return nullptr;
        fill(made->Doubles(), static_cast<size_t>(n));
        if (n <= kLongest) {
            std::lock_guard<std::mutex> guard(lock_);
            try {
                if (entries_.size() == kEntries)
                    entries_.pop_back();
                entries_.insert(entries_.begin(), Entry{shape, n, made});
            } catch (const std::bad_alloc&) {
                // Not kept: the next run makes them again.
            }
        }
        return made;
    }

  private:
    struct Entry {
        Shape shape;
        int32_t n;
        std::shared_ptr<const platform::AlignedBuffer> weights;
    };
    static constexpr size_t kEntries = 4;
    // Longer windows belong to their holders alone (4 x 1 MiB kept at the most).
    static constexpr int32_t kLongest = 131072;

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
    shared_.reset();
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

bool WindowWeights::UseShared(int32_t n, std::shared_ptr<const platform::AlignedBuffer> weights) {
    count_ = 0;
    shared_ = std::move(weights);
    if (n <= 0)
        return true;
    if (shared_ == nullptr)
        return false;
    count_ = n;
    return true;
}

bool WindowWeights::FillFlatTop(int32_t n) {
    return UseShared(
        n, n > 0 ? shape_cache().Get(Shape::FlatTop, n, platform::fill_flat_top) : nullptr);
}

bool WindowWeights::FillHanning(int32_t n) {
    return UseShared(
        n, n > 0 ? shape_cache().Get(Shape::Hanning, n, platform::fill_hanning) : nullptr);
}

bool WindowWeights::Apply(const double* src, double* dst, int32_t n) const {
    if (count_ == 0) {
        if (n > 0)
            platform::copy_values(src, dst, static_cast<size_t>(n));
        return true;
    }
    if (n != count_)
        return false;
    platform::multiply(src, Weights(), dst, static_cast<size_t>(n));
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
    platform::multiply_scaled(src, Weights(), k, dst, static_cast<size_t>(n));
    return true;
}

bool WindowWeights::ApplyScaled(const double* src, double* dst, int32_t n, double k, double* copy,
                                double f) const {
    if (n <= 0 || (count_ != 0 && n != count_))
        return ApplyScaled(src, dst, n, k);
    platform::multiply_scaled_and_scale(src, count_ == 0 ? nullptr : Weights(), k, dst, f, copy,
                                        static_cast<size_t>(n));
    return true;
}

bool WindowWeights::ApplyInPlace(double* x, int32_t n) const {
    if (count_ == 0)
        return true;
    if (n != count_)
        return false;
    platform::multiply(x, Weights(), x, static_cast<size_t>(n));
    return true;
}
