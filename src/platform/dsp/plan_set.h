#pragma once
// Private to the DSP layer: FFTW plans shared through one process-wide cache, and the small
// set of plans that one transform object holds.
//
// FFTW's planner is not thread-safe, so every plan of the program is made (and destroyed)
// in plan_cache.cpp under one lock; executing a plan needs no lock. Plans are made with
// FFTW_ESTIMATE, which neither measures nor touches the arrays, and run with FFTW's
// new-array functions on any arrays that match the plan's layout: a plan is keyed by its
// kind, its length and the layout of the arrays it was made on (aligned for FFTW's SIMD
// codes or not, in place or not, and for split arrays the distances between the real and
// imaginary arrays, which FFTW requires to stay the same). Unaligned layouts are planned
// with FFTW_UNALIGNED. A plan is counted by its holders; when the last one lets it go it
// stays in the cache, unheld, for the next transform of its layout. Unheld plans are kept
// up to eight and 524,288 points together, those let go last (older ones are destroyed; a
// longer plan is destroyed when let go: the tables of unused plans would take too much
// memory).

#include <cstddef>
#include <cstdint>

struct fftw_plan_s;

namespace platform::detail {

enum class PlanKind : uint8_t {
    RealForward,   // r2c of n real samples into n / 2 + 1 interleaved complex values
    ComplexSplit,  // c2c of n complex values in split arrays, sign -1
};

// Arrays of one transform: the real kind uses in_re (n samples) and out_re (the complex
// output, interleaved); the split kind all four. Outputs either are the inputs (in place)
// or do not overlap them.
struct PlanArrays {
    double* in_re = nullptr;
    double* in_im = nullptr;
    double* out_re = nullptr;
    double* out_im = nullptr;
};

struct PlanKey {
    PlanKind kind = PlanKind::RealForward;
    std::size_t n = 0;
    bool aligned = false;       // every array aligned for FFTW's SIMD codes
    bool in_place = false;      // outputs are the inputs
    std::intptr_t in_gap = 0;   // split kind: address of in_im minus that of in_re, bytes
    std::intptr_t out_gap = 0;  // split kind: the same for the outputs

    bool operator==(const PlanKey&) const = default;
    bool operator<(const PlanKey& other) const;
};

PlanKey plan_key(PlanKind kind, std::size_t n, const PlanArrays& arrays);

// The plan for the key, made on the arrays (which have the key's layout) when nobody holds
// one; counts one more holder. Null when n is 0, too large for FFTW, or FFTW makes none.
fftw_plan_s* acquire_plan(const PlanKey& key, const PlanArrays& arrays);
// One holder fewer; with none left the plan is kept unheld (destroyed at once when longer
// than 524,288 points), and the oldest unheld plans beyond eight, or beyond 524,288 points
// together, are destroyed.
void release_plan(const PlanKey& key);
// The plans the cache keeps that nobody holds: how many, and their points together.
struct IdlePlans {
    std::size_t count = 0;
    std::size_t points = 0;
};
IdlePlans idle_plans();

// The plans of one transform object: a few layouts, each acquired once and kept, so the
// per-block path neither plans nor locks while the arrays keep their layout. A fifth
// layout replaces the oldest. One thread at a time.
class PlanSet {
  public:
    PlanSet() = default;
    ~PlanSet() { Clear(); }
    PlanSet(const PlanSet&) = delete;
    PlanSet& operator=(const PlanSet&) = delete;

    // The plan for these arrays; null as acquire_plan.
    fftw_plan_s* Get(PlanKind kind, std::size_t n, const PlanArrays& arrays);
    // Lets every plan go.
    void Clear();

  private:
    static constexpr int kSlots = 4;
    PlanKey keys_[kSlots];
    fftw_plan_s* plans_[kSlots] = {};
    int next_ = 0;  // the slot to replace next
};

}  // namespace platform::detail
