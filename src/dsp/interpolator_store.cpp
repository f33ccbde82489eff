#include "dsp/interpolator_store.h"

#include "dsp/rate_stage_list.h"
#include "params/standard_ranges.h"

void InterpolatorStore::Setup(const FilterStageInfo* source) {
    Clear();
    source_ = source;
}

bool InterpolatorStore::GetChain(int32_t rate, const FilterStageInfo*& out) {
    if (source_ == nullptr)
        return false;
    std::vector<int32_t> factors;  // 3s, then 2s: applied the other way round
    if (!r6600::decimation_factors(rate, source_->SelectedRate(), factors))
        return false;
    const FilterStageInfo* stage = source_;
    for (auto it = factors.rbegin(); it != factors.rend(); ++it) {
        stage = GetOrAdd(*stage, *it);
        if (stage == nullptr)
            return false;
    }
    out = stage;
    return true;
}

FirStage* InterpolatorStore::GetOrAdd(const FilterStageInfo& source, int32_t factor) {
    return get_or_add_rate_stage(interpolators_, source, factor, form_);
}

bool InterpolatorStore::ProcessAll() {
    return process_rate_stages(interpolators_);
}
