#pragma once
// Centred running median, and selection by rank.
//
// dst[i] = the median of src[i - h .. i + h], h = (window - 1) / 2, where the block is
// extended at both ends by repeating its first and its last value. An even window counts
// as the next smaller odd one; a window of 1 or less copies. NaN ranks above every number.
// dst must not overlap src. Units: those of the samples.
//
// The fast kernel ranks the block once and slides the window over a counting tree of
// ranks: O(n log n) whatever the window, in caller-owned work memory
// (running_median_work_count(n) values), so it allocates nothing. Stateless; any thread.

#include <cstddef>
#include <cstdint>

namespace platform {

// uint32 values of work memory that running_median needs for n samples.
constexpr std::size_t running_median_work_count(std::size_t n) {
    return 3 * n;
}

// False, with dst untouched, for a block of 2^32 samples or more or a window of 2^32 or
// more.
bool running_median(const double* src, double* dst, std::size_t n, std::size_t window,
                    uint32_t* work);

// The value of rank k (0 = smallest; NaN above every number) of values[0 .. n), found by
// partial selection, which reorders the array. n > 0 and k < n.
double select_rank_in_place(double* values, std::size_t n, std::size_t k);

// The same by sorting every window: the oracle.
void running_median_reference(const double* src, double* dst, std::size_t n, std::size_t window);

}  // namespace platform
