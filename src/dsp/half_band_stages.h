#pragma once
// The part the two half-band cascades (HalfBandDecimator, HalfBandInterpolator) share: their
// factor-2 FIR stages over the 87-tap table and their grow-only work array.

#include <cstdint>
#include <vector>

#include "dsp/filter_states.h"

struct HalfBandStages {
    int32_t count = 0;
    std::vector<double> work;
    std::vector<FirState> filters;

    // No stages, no work array.
    void Free();
    // Frees the old stages and builds `stages` new ones (zero history); false (and none)
    // for a negative count.
    bool Init(int32_t stages);
    // Grows the work array to at least n values; false (and no work array) when memory runs
    // out.
    bool GrowWork(int32_t n);
};
