#pragma once
// DecimatorStore: the decimating stages that hang below one stage (a channel chain's root,
// an envelope head, a zoom mixer's I or Q head), shared by every request that needs them.
// A decimator is identified by its source stage and its factor; one is created only when
// no equal one exists, and all live until the store is cleared.
//
// Threads: the measurement-loop thread of the device that owns the chain.

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/filter_decimator.h"

class DecimatorStore {
  public:
    explicit DecimatorStore(FilterForm form = FilterForm::Fast) : form_(form) {}
    DecimatorStore(const DecimatorStore&) = delete;
    DecimatorStore& operator=(const DecimatorStore&) = delete;

    // Clears the store and sets its root (not owned).
    void Setup(const FilterStageInfo* root);
    void Clear() { decimators_.clear(); }

    // The stage at the given rate below the root: the root itself at its own selected rate,
    // else the decimators for the factors of root rate / rate (all 3s, then all 2s), each
    // from GetOrAdd on the previous stage. False (out unchanged) for a rate that no chain
    // of 2s and 3s reaches or a decimator that cannot be set up.
    bool GetChain(int32_t rate, const FilterStageInfo*& out);
    // The output of the decimator with this source and factor, a new one (set up and
    // appended) when there is none; null when a new one cannot be set up.
    DecimationStage* GetOrAdd(const FilterStageInfo& source, int32_t factor);
    // Every decimator, in creation order (so each finds its source's block computed).
    // False when one of them refused its block.
    bool ProcessAll();

    const std::vector<std::shared_ptr<FilterDecimator>>& Decimators() const { return decimators_; }

  private:
    FilterForm form_;
    const FilterStageInfo* root_ = nullptr;
    std::vector<std::shared_ptr<FilterDecimator>> decimators_;
};
