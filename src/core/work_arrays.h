#pragma once
// A reusable pair of scratch arrays for a processing step: count elements in use out of
// capacity. Resize grows only (contents are not kept when it grows); Release frees both.
// The first array holds doubles; the second doubles (WorkArrayPair) or bytes
// (WorkArrayPairBytes). Owned by one processing step, used by one thread.

#include <cstdint>
#include <memory>

namespace r6600 {

template <typename Second>
struct WorkArrays {
    int32_t count = 0;
    int32_t capacity = 0;
    std::unique_ptr<double[]> first;
    std::unique_ptr<Second[]> second;

    // count := n; when n exceeds the capacity both arrays are replaced by new ones of n
    // elements (old contents dropped). A negative n counts as 0.
    void Resize(int32_t n) {
        if (n < 0)
            n = 0;
        count = n;
        if (n <= capacity)
            return;
        first.reset();
        second.reset();
        capacity = 0;
        first = std::make_unique<double[]>(static_cast<size_t>(n));
        second = std::make_unique<Second[]>(static_cast<size_t>(n));
        capacity = n;
    }
    // Frees both arrays; count and capacity 0.
    void Release() {
        first.reset();
        second.reset();
        count = 0;
        capacity = 0;
    }
};

using WorkArrayPair = WorkArrays<double>;
using WorkArrayPairBytes = WorkArrays<uint8_t>;

}  // namespace r6600
