#include "dsp/decimator_store.h"

#include "dsp/rate_stage_list.h"
#include "params/standard_ranges.h"

void DecimatorStore::Setup(const FilterStageInfo* root) {
    Clear();
    root_ = root;
}

bool DecimatorStore::GetChain(int32_t rate, const FilterStageInfo*& out) {
    if (root_ == nullptr)
        return false;
    std::vector<int32_t> factors;
    if (!r6600::decimation_factors(root_->SelectedRate(), rate, factors))
        return false;
    const FilterStageInfo* stage = root_;
    for (int32_t factor : factors) {
        stage = GetOrAdd(*stage, factor);
        if (stage == nullptr)
            return false;
    }
    out = stage;
    return true;
}

DecimationStage* DecimatorStore::GetOrAdd(const FilterStageInfo& source, int32_t factor) {
    return get_or_add_rate_stage(decimators_, source, factor, form_);
}

bool DecimatorStore::ProcessAll() {
    return process_rate_stages(decimators_);
}
