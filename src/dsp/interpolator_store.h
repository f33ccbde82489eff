#pragma once
// InterpolatorStore: the interpolating stages that hang below one source stage, shared by
// every request that needs them. An interpolator is identified by its source stage and its
// factor; one is created only when no equal one exists, and all live until the store is
// cleared.
//
// Threads: the measurement-loop thread of the device that owns the chain.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/filter_interpolator.h"

class InterpolatorStore {
  public:
    explicit InterpolatorStore(FilterForm form = FilterForm::Fast) : form_(form) {}
    InterpolatorStore(const InterpolatorStore&) = delete;
    InterpolatorStore& operator=(const InterpolatorStore&) = delete;

    // Clears the store and sets its source (not owned).
    void Setup(const FilterStageInfo* source);
    void Clear() { interpolators_.clear(); }
    const FilterStageInfo* Source() const { return source_; }

    // The stage at the given rate above the source: the source itself at its own selected
    // rate, else interpolators for the factors of rate / source rate, all 2s first, then
    // all 3s, each from GetOrAdd on the previous stage. False (out unchanged) for a rate
    // that no chain of 2s and 3s reaches or an interpolator that cannot be set up.
    bool GetChain(int32_t rate, const FilterStageInfo*& out);
    // The output of the interpolator with this source and factor, a new one (set up and
    // appended) when there is none; null when a new one cannot be set up.
    FirStage* GetOrAdd(const FilterStageInfo& source, int32_t factor);
    // Every interpolator in creation order; false when one of them refused its block.
    bool ProcessAll();

    const std::vector<std::shared_ptr<FilterInterpolator>>& Interpolators() const {
        return interpolators_;
    }

  private:
    FilterForm form_;
    const FilterStageInfo* source_ = nullptr;
    std::vector<std::shared_ptr<FilterInterpolator>> interpolators_;
};
