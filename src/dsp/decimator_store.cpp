#include "dsp/decimator_store.h"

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
    for (const auto& decimator : decimators_)
        if (decimator->Source() == &source && decimator->Factor() == factor)
            return &decimator->Output();
    auto decimator = std::make_shared<FilterDecimator>(form_);
    if (!decimator->Setup(source, factor))
        return nullptr;
    decimators_.push_back(decimator);
    return &decimators_.back()->Output();
}

bool DecimatorStore::ProcessAll() {
    bool ok = true;
    for (const auto& decimator : decimators_)
        ok = decimator->Process() && ok;
    return ok;
}
